#pragma once
// "Expenses Form": the expense items of one employee in one week, listed in a data grid, and a
// panel of fields for the item loaded from the grid or being entered. The key edit shows the item's
// number, or "New" while a new item is entered; the Save button is enabled while there are unsaved
// changes.
//
//     TfrmExpenses window(owner);
//     window.Client = ...; window.Project = ...; window.Task = ...;
//     window.ShowExpensesOf(Config->EmployeeID, weekStart);
//     window.exec();

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QString>
#include <QVariant>

class QAction;
class QCheckBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TDataGrid;
class TLookupCombo;
class TLookupList;
class TNumberEdit;
struct TExpense;

class TfrmExpenses : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmExpenses(QWidget* parent = nullptr);

    // The account of the timesheet row the opener stood on: chosen in the lists of a new item.
    QString Client;
    QString Project;
    QString Task;

    // Opens the grid on the employee's expenses of the seven days from weekStart.
    void ShowExpensesOf(const QString& employee, const QDate& weekStart);
    // Whether the fields hold an item not stored yet.
    bool IsNewRecord() const;

    // The handlers of the window's controls.
    void FormShow();
    // False when the window stays open.
    bool FormClose();
    // Loads the grid's current row (double click, "&Load expense").
    void Loadexpense1Click();
    void Deleteexpense1Click();
    void btnNewClick();
    // True when the item was stored; false when it was not (the fields keep what was typed).
    bool btnSaveClick();
    void btnHelpClick();
    void cboProjectEnter();
    void cboTaskEnter();

    QLineEdit* edtID = nullptr;
    QLineEdit* edtUserID = nullptr;
    QDateEdit* dtpDate = nullptr;
    TLookupCombo* cboClient = nullptr;
    TLookupCombo* cboProject = nullptr;
    TLookupCombo* cboTask = nullptr;
    QLineEdit* edtDescription = nullptr;
    TNumberEdit* edtAmount = nullptr;
    QLineEdit* edtInvoice = nullptr;
    TLookupCombo* cboExpenseType = nullptr;
    QCheckBox* chkNewRecordAfterSave = nullptr;
    QCheckBox* chkClearFieldsOnNewRecord = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnOK = nullptr;
    TDataGrid* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Loadexpense1 = nullptr;
    QAction* Deleteexpense1 = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QLabel* AddRow(QWidget* control, const QString& caption, const QString& labelName);
    TLookupCombo* NewPick(const QString& name);
    QLineEdit* NewEdit(const QString& name, int maxLength);
    void SetTermLabels();
    void FillLists();
    void FillProjects();
    void FillTasks();

    void LoadCurrentRow();
    void ChooseID(TLookupCombo* pick, const QString& id);
    QString ChosenID(TLookupCombo* pick) const;
    void ShowNewRecordOfOpener();
    void ClearFields();
    TExpense ExpenseOfFields() const;
    bool StoreExpense(const TExpense& expense, QVariant& storedID);
    void ShowInsertedRecord(const QVariant& id);
    bool SelectRowWithID(const QVariant& id);
    void DeleteExpenseOfRow(const QVariant& id);
    void StoreOptions();
    void CloseGrid();

    void FieldChanged(QWidget* field);
    void SetUnsaved(bool unsaved);
    void Warn(const QString& text) const;

    bool shown_ = false;
    bool filling_ = false;
    // A save asked for by a load leaves the grid on the row the user chose.
    bool keepChosenRow_ = false;
    // IDs of the loaded item that its list does not offer (an inactive project...): stored again
    // as they were unless the user picks another entry.
    QHash<TLookupCombo*, QString> unlistedIDs_;
    QFormLayout* fieldPanel_ = nullptr;
    QLabel* lblUserID = nullptr;
    QLabel* lblClientID = nullptr;
    QLabel* lblProjectID = nullptr;
    QLabel* lblTaskID = nullptr;
};
