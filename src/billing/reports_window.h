#pragma once
// "Time Reporting": the report templates under the reports folder as a tree, a panel of filters, and
// the commands that print, preview or e-mail the chosen report. The billing window keeps a hidden
// one and prints its invoices through PrintReport.

#include "reportengine/prepared_report.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <functional>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TLookupCombo;
class TReportPreviewWindow;
class TReportRun;

class TfrmReports : public QDialog
{
    Q_OBJECT

public:
    enum class TPrintType
    {
        ptPrint,
        ptPreview,
        ptEMail
    };

    explicit TfrmReports(QWidget* parent = nullptr);
    ~TfrmReports() override;

    // Runs the template with the filter panel's choices: prints it, opens its preview, or mails it
    // as PDF. Errors are shown as warnings.
    void PrintReport(const QString& sReportFile, TPrintType PrintType);

    // The invoice the billing window hands in; empty otherwise.
    QString Invoice;
    void SelectClient(const QString& clientID);
    void SetPeriod(const QDate& from, const QDate& to);

    // The file of a report node: its ancestors' texts and its own joined as a path, with ".fr3".
    QString ReportFileOf(const QTreeWidgetItem* node) const;
    QTreeWidgetItem* RootNode() const { return rootNode_; }
    // The preview the last ptPreview opened, while it is open.
    TReportPreviewWindow* Preview() const;

    // Replace the print dialog and the file dialog of the custom reports (tests print to PDF and
    // name the file without a dialog). The printer gets the prepared pages; true when printed.
    using TPagePrinter = std::function<bool(const TPreparedReport& report)>;
    using TReportFileChooser = std::function<QString()>;
    void SetPagePrinter(TPagePrinter printer) { printPages_ = std::move(printer); }
    void SetReportFileChooser(TReportFileChooser chooser) { chooseReportFile_ = std::move(chooser); }

    QTreeWidget* TreeView1 = nullptr;
    QDateEdit* dedtFrom = nullptr;
    QDateEdit* dedtTo = nullptr;
    TLookupCombo* cboDivision = nullptr;
    TLookupCombo* cboEmployee = nullptr;
    TLookupCombo* cboClient = nullptr;
    TLookupCombo* cboProject = nullptr;
    TLookupCombo* cboTask = nullptr;
    TLookupCombo* cboPhase = nullptr;
    TLookupCombo* cboAction = nullptr;
    QComboBox* cboStatus = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnHelp = nullptr;
    QMenu* mnuCustomReports = nullptr;

    // Handlers, named after their components.
    void BuildReportTree();
    void TreeView1Change();
    void TreeView1DblClick();
    void btnOKClick();
    void btnPreviewClick();
    void EMailReport1Click();
    void PrintSetup1Click();
    void NewReport1Click();
    void EditReport1Click();
    void btnEditClick();
    void PrintReport2Click();
    void PreviewReport1Click();
    void Reporting1Click();
    void GettingStarted1Click();
    void Customreporting1Click();
    void ReportDesigner1Click();

protected:
    void done(int result) override;

private:
    void CreateControls();
    void CreateMenus(QMenuBar* menuBar);
    QWidget* CreateFilterPanel();
    TLookupCombo* AddLookup(class QFormLayout* form, const QString& name, const QString& caption);
    void FormCreate();
    void FillLists();
    void SetTermLabels();
    void SetDefaultPeriod();
    bool UseDefaultReportsFolder();
    void AddFolderEntries(QTreeWidgetItem* parent, const QString& folder);
    void EnableListsForStatement(const QString& statement);
    // The selected report's file; empty, after saying why, when there is none to run.
    QString SelectedReportFile();
    void RunSelectedReport(TPrintType type);
    void RunChosenFile(TPrintType type);
    void PrintPages(TReportRun& run, const TPreparedReport& report);
    void ShowPreview(TPreparedReport report, const QString& title);
    void MailReport(const TPreparedReport& report, const QString& reportFile);
    void SayDesignerNotAvailable();
    bool IsAdministrator() const;

    QTreeWidgetItem* rootNode_ = nullptr;
    QPointer<TReportPreviewWindow> preview_;
    TPagePrinter printPages_;
    TReportFileChooser chooseReportFile_;
    QLabel* lblEmployee = nullptr;
    QLabel* lblClient = nullptr;
    QLabel* lblProject = nullptr;
    QLabel* lblTask = nullptr;
    QLabel* lblPhase = nullptr;
    QLabel* lblAction = nullptr;
};
