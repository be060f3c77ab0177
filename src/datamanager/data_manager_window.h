#pragma once
// "Data Manager": the administrator's raw view of the database. Any table is browsed and edited row
// by row in the grid of the Detail page or field by field on its own form page; rows are copied and
// pasted as text, searched and replaced; the user's SQL files are opened (a SELECT shown in the grid)
// or executed; the File and Records menus start the exchange files and the archiving of old time
// records. Every change goes to the database when a row is posted; there is no separate save.
//
//     TfrmTables window(owner);
//     window.exec();
//
// File dialogs go through AskFile, which tests replace.

#include <QDialog>
#include <memory>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class QAction;
class QButtonGroup;
class QGroupBox;
class QMenu;
class QMenuBar;
class QTabWidget;
class QToolBar;
class TFindDialog;
class TRecordCursor;
class TReplaceDialog;
class TRequestProcessor;
class TTableFormPage;
class TTableGrid;
struct TTableInfo;

// What a file dialog of the window asks for.
struct TFileQuestion
{
    bool Save = false;
    QString Title{};
    QString Folder{};
    QString FileName{};
    // In the program's own notation: "SQL Files|*.SQL|All Files|*.*".
    QString Filter{};
    QString DefaultExtension{};
};

class TfrmTables : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmTables(QWidget* parent = nullptr);
    ~TfrmTables() override;

    // The file the user chose, or empty for Cancel.
    std::function<QString(const TFileQuestion&)> AskFile;
    // The accounting program's request processor; this platform has none (nullptr).
    std::function<std::unique_ptr<TRequestProcessor>()> RequestProcessor;

    // The table list's entries; the last is the SQL file's result.
    static constexpr int kSqlFileEntry = 21;

    // Opening and closing.
    void FormCreate();
    void FormShow();
    bool FormClose();
    void done(int result) override;

    // Choosing what is shown.
    void rgTableListClick(int index);
    void PageControl1Change(int page);

    // File menu.
    void ExporttoCSV1Click();
    void ExporttoQBXML1Click();
    void ExporttoIIS1Click();
    void ExportProjecttoMSProject1Click();
    void ImportProjectfromMSProject1Click();
    void NewSQLFile1Click();
    void EditSQLFile1Click();
    void OpenSQLFile1Click();
    void ExecuteSQLFile1Click();
    void Close1Click();

    // Search menu and its dialogs.
    void Find1Click();
    void Replace1Click();
    void FindDialog1Find();
    void ReplaceDialog1Find();
    void ReplaceDialog1Replace();
    void ReplaceDialog1ReplaceAll();

    // Records menu.
    void Copy1Click();
    void Paste1Click();
    void Cut1Click();
    void InsertRecord1Click();
    void DeleteSelectedRecords1Click();
    void DeleteAllRecords1Click();
    void ArchiveOldTimeRecords1Click();
    void UnarchiveSelectedTimeRecords1Click();

    // Controls, for the program's other parts and for tests.
    QButtonGroup* rgTableList = nullptr;
    QTabWidget* PageControl1 = nullptr;
    TTableGrid* DBGrid1 = nullptr;
    QToolBar* DBNavigator1 = nullptr;
    TFindDialog* FindDialog1 = nullptr;
    TReplaceDialog* ReplaceDialog1 = nullptr;
    TTableFormPage* FormPage(int tableIndex) const { return formPages_.at(std::size_t(tableIndex)); }
    int TableListIndex() const;
    QAction* Action(const QString& name) const;

    // The next search starts one row further.
    bool bFindNext = false;
    // The row a search that finds nothing returns to.
    int dbBookmark = -1;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Building the window.
    void CreateControls();
    void CreateMenus(QMenuBar* menuBar);
    QGroupBox* CreateTableList();
    void CreateNavigator();
    void ApplyTerms();
    QString AskFileName(const TFileQuestion& question);

    // What is shown.
    bool DetailPageActive() const;
    const TTableInfo* ShownTable() const;
    TRecordCursor* ActiveCursor() const;
    QString ShownTableCaption() const;
    void ShowTable(int index);
    void SaveGridLayout();
    void RestoreGridLayout();
    void UpdateMenuStates();
    void UpdateNavigatorStates();
    void ReportPostFailure(const QString& message);

    // Rows.
    QList<int> CheckedRowsOrWarn();
    QString CopyCheckedRows();
    void DeleteRows(const QList<int>& rows);

    // Searching.
    struct TSearch
    {
        QString Text;
        bool MatchCase = false;
        bool Down = true;
        int Column = -1;
    };
    int SearchedColumn() const;
    QString SearchedColumnName() const;
    int FindRow(const TSearch& search, int startRow);
    bool FindAndShow(const TSearch& search);
    bool ValueContains(int row, const TSearch& search) const;

    // SQL files.
    QString AskSqlFile(const QString& title);
    bool MayRunSqlFiles() const;
    void OpenSqlText(const QString& text);
    void SendQbxmlRequestTo(TRequestProcessor& processor, const QString& request);
    void SaveQbxmlRequest(const QString& request);
    QString AskCompanyFile();
    QString ProjectToExport();
    void RefreshShownRows();

    std::vector<TTableFormPage*> formPages_;
    QList<QAction*> allActions_;
    int shownTable_ = -1;
    bool shown_ = false;
    // The statement of the SQL file shown in the grid.
    QString sqlFileText_;
};
