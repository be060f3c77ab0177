/*
 * Runs the modal expenses dialog. The opener calls ShowExpensesOf to open the grid on one
 * employee's week, then shows the window; the first showEvent fills the pick lists and loads
 * either the grid's current row or a new item that carries the opener's Client, Project and Task.
 * Every edit goes through FieldChanged, which enables Save unless filling_ marks the change as
 * made by the code itself; QScopedValueRollback sets filling_ around each programmatic fill. Load,
 * New, Save and Delete move data between the grid, the field panel and the expenses store. Closing
 * through done asks to save pending changes before the grid layout and the options are written.
 */
#include "billing/expenses_window.h"

#include "config/config.h"
#include "config/localizer.h"
#include "data/data_module.h"
#include "data/expenses_store.h"
#include "data/lookup_list.h"
#include "data/schema_description.h"
#include "data/text_limits.h"
#include "masterdata/record_terms.h"
#include "masterdata/record_window.h"
#include "platform/data_grid.h"
#include "platform/date_edit.h"
#include "platform/error_handler.h"
#include "platform/form_kit.h"
#include "platform/help.h"
#include "platform/lookup_combo.h"
#include "platform/number_edit.h"
#include "util/errors.h"
#include "util/messages.h"
#include "util/quor_strings.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QVBoxLayout>
#include <functional>

namespace {

// Used both by FormShow's PrepareForm call and by btnHelpClick, so the two open the same help
// page.
constexpr int kHelpContext = 180;

// The ID edit's text for an unstored item. IsNewRecord compares against this text, so the same
// translated string must be the one that is written and the one that is tested.
QString NewText()
{
    return TranslateMsg(QStringLiteral("New"));
}

// Fills list through fill with an empty entry first, so that "none" can be chosen.
void FillWithEmptyFirst(TLookupList& list, const std::function<void(TLookupList&)>& fill)
{
    // fill writes into a scratch list with the standard columns; its rows are then copied in
    // behind a blank row, together with its ID layout and column widths.
    TLookupList filled;
    SetListColumns(filled);
    fill(filled);
    list.BeginUpdate();
    list.Clear();
    list.SetIDsInFirstColumn(filled.IDsInFirstColumn());
    // The blank entry comes first: for example, fill adding three clients gives four rows, and row
    // 0 is empty.
    list.AddItem(QString(), QString(), QString());
    for (int row = 0; row < filled.Count(); ++row)
        list.AddItem(filled.Text(row, 0), filled.Text(row, 1), filled.Text(row, 2));
    for (int column = 0; column < TLookupList::kColumnCount; ++column)
        list.SetColumnWidth(column, filled.ColumnWidth(column));
    list.EndUpdate();
}

QDate DateOrToday(const QVariant& value)
{
    // A null or unreadable stored date converts to an invalid QDate, and today's date is shown in
    // its place.
    const QDate date = value.toDate();
    return date.isValid() ? date : QDate::currentDate();
}

} // namespace

TfrmExpenses::TfrmExpenses(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExpenses"));
    setWindowTitle(QStringLiteral("Expenses Form"));
    // Every widget exists once construction ends, so the opener may call ShowExpensesOf before the
    // window is shown.
    setModal(true);
    CreateControls();
}

void TfrmExpenses::CreateControls()
{
    // The grid is keyed on the expenses table's key column, which SelectRowWithID, Load and Delete
    // read back.
    DBGrid1 = new TDataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetKeyColumn(ExpensesTable().KeyColumn);
    PopupMenu1 = new QMenu(this);
    Loadexpense1 = PopupMenu1->addAction(QStringLiteral("&Load expense"));
    Loadexpense1->setObjectName(QStringLiteral("Loadexpense1"));
    Deleteexpense1 = PopupMenu1->addAction(QStringLiteral("&Delete expense"));
    Deleteexpense1->setObjectName(QStringLiteral("Deleteexpense1"));
    DBGrid1->SetPopupMenu(PopupMenu1);

    fieldPanel_ = new QFormLayout;
    edtID = new QLineEdit(this);
    edtID->setObjectName(QStringLiteral("edtID"));
    // Read-only: the edit shows either the stored number or NewText, and IsNewRecord decides from
    // it whether a save inserts or updates.
    edtID->setEnabled(false);
    AddRow(edtID, QStringLiteral("Expense ID:"), QStringLiteral("lblID"));
    edtUserID = new QLineEdit(this);
    edtUserID->setObjectName(QStringLiteral("edtUserID"));
    // Not editable; the value comes from the configured employee for a new item, or from the
    // loaded row.
    edtUserID->setEnabled(false);
    lblUserID = AddRow(edtUserID, QStringLiteral("Employee ID:"), QStringLiteral("lblUserID"));
    dtpDate = new TDateEdit(QDate::currentDate(), this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    // A date change counts as an edit; filling_ suppresses this when the code sets the date.
    connect(dtpDate, &QDateEdit::dateChanged, this, [this] { FieldChanged(dtpDate); });
    AddRow(dtpDate, QStringLiteral("Date:"), QStringLiteral("lblDate"));
    cboClient = NewPick(QStringLiteral("cboClient"));
    lblClientID = AddRow(cboClient, QStringLiteral("Client:"), QStringLiteral("lblClientID"));
    cboProject = NewPick(QStringLiteral("cboProject"));
    lblProjectID = AddRow(cboProject, QStringLiteral("Project:"), QStringLiteral("lblProjectID"));
    cboTask = NewPick(QStringLiteral("cboTask"));
    lblTaskID = AddRow(cboTask, QStringLiteral("Task:"), QStringLiteral("lblTaskID"));
    // Each text edit is capped at the length of its column in the Expenses table.
    const auto length = [](const char* column) {
        return TextColumnLength(QStringLiteral("Expenses"), QLatin1String(column));
    };
    edtDescription = NewEdit(QStringLiteral("edtDescription"), length("Description"));
    AddRow(edtDescription, QStringLiteral("Description:"), QStringLiteral("lblDescription"));
    edtAmount = new TNumberEdit(this);
    edtAmount->setObjectName(QStringLiteral("edtAmount"));
    // Amounts are limited to the range from 0 to kLargestStoredNumber; btnSaveClick checks the
    // edit with CheckShowingProblem before anything is stored.
    edtAmount->SetRange(0, kLargestStoredNumber);
    edtAmount->SetFieldName(QStringLiteral("Amount"));
    connect(edtAmount, &QLineEdit::textChanged, this, [this] { FieldChanged(edtAmount); });
    AddRow(edtAmount, QStringLiteral("Amount:"), QStringLiteral("lblAmount"));
    edtInvoice = NewEdit(QStringLiteral("edtInvoice"), length("Invoice"));
    AddRow(edtInvoice, QStringLiteral("Invoice:"), QStringLiteral("lblInvoice"));
    cboExpenseType = NewPick(QStringLiteral("cboExpenseType"));
    AddRow(cboExpenseType, QStringLiteral("Expense Type:"), QStringLiteral("lblExpenseType"));
    // When focus enters the project or task combo, eventFilter refills its list, so the list
    // follows the client or project chosen in the meantime.
    cboProject->installEventFilter(this);
    cboTask->installEventFilter(this);

    chkNewRecordAfterSave = new QCheckBox(QStringLiteral("New record after save"), this);
    chkNewRecordAfterSave->setObjectName(QStringLiteral("chkNewRecordAfterSave"));
    chkClearFieldsOnNewRecord = new QCheckBox(QStringLiteral("Clear fields on new record"), this);
    chkClearFieldsOnNewRecord->setObjectName(QStringLiteral("chkClearFieldsOnNewRecord"));
    fieldPanel_->addRow(chkNewRecordAfterSave);
    fieldPanel_->addRow(chkClearFieldsOnNewRecord);

    btnNew = NewRecordButton(this, QStringLiteral("btnNew"), QStringLiteral("&New"));
    btnSave = NewRecordButton(this, QStringLiteral("btnSave"), QStringLiteral("&Save"));
    // Save is the default button and starts disabled; SetUnsaved enables it, and Load and close
    // read its enabled state as "there are unsaved changes".
    btnSave->setDefault(true);
    btnSave->setEnabled(false);
    btnHelp = NewRecordButton(this, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
    btnOK = NewRecordButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {btnNew, btnSave, btnHelp})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);

    auto* left = new QVBoxLayout;
    left->addWidget(DBGrid1, 1);
    left->addLayout(fieldPanel_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // A double click and the menu's Load both go through Loadexpense1Click, which offers to save
    // first.
    connect(DBGrid1, &TDataGrid::rowDoubleClicked, this, [this] { Loadexpense1Click(); });
    connect(Loadexpense1, &QAction::triggered, this, [this] { Loadexpense1Click(); });
    connect(Deleteexpense1, &QAction::triggered, this, [this] { Deleteexpense1Click(); });
    connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    // OK is also the cancel button: Escape closes the window through done() as OK does.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// The label is returned so that SetTermLabels can later replace the captions that depend on
// configured terms.
QLabel* TfrmExpenses::AddRow(QWidget* control, const QString& caption, const QString& labelName)
{
    auto* label = new QLabel(caption, this);
    label->setObjectName(labelName);
    label->setBuddy(control);
    fieldPanel_->addRow(label, control);
    return label;
}

TLookupCombo* TfrmExpenses::NewPick(const QString& name)
{
    // Each combo gets its own lookup list, owned by the dialog and set to the standard columns
    // before FillWithEmptyFirst fills it.
    auto* items = new TLookupList(this);
    SetListColumns(*items);
    auto* pick = new TLookupCombo(this);
    pick->setObjectName(name);
    pick->SetList(items);
    // Any selection change counts as an edit; FieldChanged also drops an unlisted ID kept for this
    // combo.
    connect(pick, &QComboBox::currentIndexChanged, this, [this, pick] { FieldChanged(pick); });
    return pick;
}

QLineEdit* TfrmExpenses::NewEdit(const QString& name, int maxLength)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { FieldChanged(edit); });
    return edit;
}

// ---- state ----

bool TfrmExpenses::IsNewRecord() const
{
    // Decided by text alone: the ID edit holds NewText for an unstored item and the stored number
    // otherwise.
    return edtID->text() == NewText();
}

void TfrmExpenses::FieldChanged(QWidget* field)
{
    // Changes made while filling_ is set come from the code (loading, refilling lists), so they
    // neither enable Save nor forget unlisted IDs.
    if (filling_)
        return;
    // The user chose another entry: what the list did not offer is no longer kept.
    if (auto* pick = qobject_cast<TLookupCombo*>(field))
        unlistedIDs_.remove(pick);
    SetUnsaved(true);
}

void TfrmExpenses::SetUnsaved(bool unsaved)
{
    btnSave->setEnabled(unsaved);
    // When marked saved, the modified flags of the three edits are reset as well.
    if (!unsaved) {
        for (QLineEdit* edit : std::initializer_list<QLineEdit*>{edtDescription, edtInvoice, edtAmount})
            edit->setModified(false);
    }
}

void TfrmExpenses::Warn(const QString& text) const
{
    MsgBox(text, mbOK | mbIconWarning);
}

void TfrmExpenses::ChooseID(TLookupCombo* pick, const QString& id)
{
    pick->SetCurrentID(id);
    // If the list lacks the ID, the combo is left without a current entry and the ID is remembered
    // so that ChosenID still returns it. For example, a loaded task ID that is missing from the
    // task list is saved again unchanged. An empty ID, or one the list offers, drops any
    // remembered value.
    if (pick->currentIndex() < 0 && !id.isEmpty())
        unlistedIDs_.insert(pick, id);
    else
        unlistedIDs_.remove(pick);
}

QString TfrmExpenses::ChosenID(TLookupCombo* pick) const
{
    // With no current entry, the remembered unlisted ID is returned, or an empty string when none
    // is kept.
    return pick->currentIndex() >= 0 ? pick->CurrentID() : unlistedIDs_.value(pick);
}

// ---- the grid ----

void TfrmExpenses::ShowExpensesOf(const QString& employee, const QDate& weekStart)
{
    try {
        // The saved column layout is restored before the grid opens, and only when a user options
        // file is configured.
        if (Config && !Config->UserIniFile.isEmpty())
            DBGrid1->RestoreLayout(Config->UserIniFile);
        const TSelection selection = ExpensesOfWeek(employee, weekStart);
        // Failures are passed to the general handler and the grid may stay closed; FormShow then
        // starts a new item instead of loading a row.
        DBGrid1->Open(DM->Connection(), selection.Sql, selection.Params);
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
}

bool TfrmExpenses::SelectRowWithID(const QVariant& id)
{
    // Without the key column or an open grid there is nothing to search, and the caller is told
    // the row was not found.
    const int column = DBGrid1->ColumnIndex(ExpensesTable().KeyColumn);
    if (column < 0 || !DBGrid1->IsOpen())
        return false;
    // A new item is most often the last one: look from the end.
    for (int row = DBGrid1->RowCount() - 1; row >= 0; --row) {
        // IDs are compared as text, so a key read back from the grid matches an ID held in a
        // differently typed QVariant.
        if (DBGrid1->ValueAt(row, column).toString() == id.toString())
            return DBGrid1->SetCurrentRow(row);
    }
    return false;
}

void TfrmExpenses::CloseGrid()
{
    try {
        // The layout is saved only for an open grid; a failure is shown as a warning, and the grid
        // is closed regardless.
        if (DBGrid1->IsOpen() && Config && !Config->UserIniFile.isEmpty())
            DBGrid1->SaveLayout(Config->UserIniFile);
    } catch (const std::exception& error) {
        Warn(ExceptionText(error));
    }
    DBGrid1->Close();
}

// ---- opening ----

void TfrmExpenses::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only; later shows leave the fields as they are.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmExpenses::FormShow()
{
    // The form kit connects the help button and F1 to btnHelpClick's page.
    PrepareForm(this, {.HelpContext = kHelpContext, .HelpButton = btnHelp});
    SetTermLabels();
    {
        // Setting the date and the two options must not count as edits.
        const QScopedValueRollback filling(filling_, true);
        dtpDate->setDate(QDate::currentDate());
        chkNewRecordAfterSave->setChecked(Config->NewExpenseRecordAfterSave);
        chkClearFieldsOnNewRecord->setChecked(Config->ClearFieldsOnNewExpenseRecord);
    }
    try {
        FillLists();
        // A grid that is open and not empty shows its current row; otherwise the fields start as a
        // new item on the opener's account.
        if (DBGrid1->IsOpen() && !DBGrid1->IsEmpty())
            LoadCurrentRow();
        else
            ShowNewRecordOfOpener();
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
    // Whatever was loaded, and even after a failure, the window opens with nothing to save.
    SetUnsaved(false);
}

void TfrmExpenses::SetTermLabels()
{
    // The captions are built from the configured terms and replace those set in CreateControls.
    lblUserID->setText(TermSpaceID(Config->EmployeeTerm));
    lblClientID->setText(TermSpaceID(Config->ClientTerm));
    lblProjectID->setText(TermSpaceID(Config->ProjectTerm));
    lblTaskID->setText(TermSpaceID(Config->TaskTerm));
}

void TfrmExpenses::FillLists()
{
    // The project and task lists start from the opener's Client and Project; filling_ keeps the
    // selection changes made by refilling from enabling Save.
    const QScopedValueRollback filling(filling_, true);
    FillWithEmptyFirst(*cboClient->List(), [](TLookupList& list) { DM->FillClientCombo(list, false, true); });
    FillWithEmptyFirst(*cboProject->List(), [this](TLookupList& list) {
        DM->FillProjectCombo(list, Client, Config->LoginID, true, false);
    });
    FillWithEmptyFirst(*cboTask->List(), [this](TLookupList& list) {
        DM->FillTaskCombo(list, Project, Config->LoginID, true);
    });
    FillWithEmptyFirst(*cboExpenseType->List(), [](TLookupList& list) { DM->FillExpenseTypeCombo(list); });
}

void TfrmExpenses::ShowNewRecordOfOpener()
{
    // The opener's Client, Project and Task go through ChooseID, so an account missing from its
    // list is still saved with the new item.
    const QScopedValueRollback filling(filling_, true);
    edtID->setText(NewText());
    edtUserID->setText(Config->EmployeeID);
    ChooseID(cboClient, Client);
    ChooseID(cboProject, Project);
    ChooseID(cboTask, Task);
}

// ---- the project and task lists follow the client and project chosen ----

bool TfrmExpenses::eventFilter(QObject* watched, QEvent* event)
{
    // Only focus entering the project or task combo triggers a refill; the event is then passed on
    // unchanged.
    if (event->type() == QEvent::FocusIn) {
        if (watched == cboProject)
            cboProjectEnter();
        else if (watched == cboTask)
            cboTaskEnter();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmExpenses::FillProjects()
{
    const QScopedValueRollback filling(filling_, true);
    // The current entry is read before the refill and set again afterwards, so a project the new
    // client still offers stays chosen. The client passed to the fill includes an unlisted client
    // ID kept by ChooseID.
    const QString chosen = cboProject->CurrentID();
    const QString client = ChosenID(cboClient);
    FillWithEmptyFirst(*cboProject->List(), [&](TLookupList& list) {
        DM->FillProjectCombo(list, client, Config->LoginID, true, false);
    });
    cboProject->SetCurrentID(chosen);
}

void TfrmExpenses::FillTasks()
{
    const QScopedValueRollback filling(filling_, true);
    const QString chosen = cboTask->CurrentID();
    // The tasks are filled for the chosen project, which includes an unlisted project ID; the
    // previous task is set again if the new list offers it.
    const QString project = ChosenID(cboProject);
    FillWithEmptyFirst(*cboTask->List(),
                       [&](TLookupList& list) { DM->FillTaskCombo(list, project, Config->LoginID, true); });
    cboTask->SetCurrentID(chosen);
}

void TfrmExpenses::cboProjectEnter()
{
    try {
        // Errors are reported here so that none escapes from the event filter.
        FillProjects();
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
}

void TfrmExpenses::cboTaskEnter()
{
    try {
        FillTasks();
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
}

// ---- loading ----

void TfrmExpenses::Loadexpense1Click()
{
    if (!DBGrid1->IsOpen() || DBGrid1->CurrentRow() < 0)
        return;
    // Only a Yes answer saves before loading. The chosen row's key is read first because saving
    // refreshes the grid and can move its current row.
    if (btnSave->isEnabled() &&
        ConfirmMsg(TranslateMsg(QStringLiteral("Save changes?")), mbYesNoCancel) == idYes) {
        const QVariant chosen = DBGrid1->Value(ExpensesTable().KeyColumn);
        {
            // keepChosenRow_ stops btnSaveClick from moving the grid to a row it just inserted;
            // SelectRowWithID below returns to the user's choice instead.
            const QScopedValueRollback keepRow(keepChosenRow_, true);
            // What was typed stays on screen when it could not be stored.
            if (!btnSaveClick())
                return;
        }
        // If the chosen row cannot be found after the refresh, the fields keep what they show
        // rather than loading some other row.
        if (!SelectRowWithID(chosen))
            return;
    }
    LoadCurrentRow();
}

void TfrmExpenses::LoadCurrentRow()
{
    if (!DBGrid1->IsOpen() || DBGrid1->CurrentRow() < 0)
        return;
    try {
        // Every field is set under filling_, so loading never enables Save; the SetUnsaved(false)
        // below also disables Save when the load fails partway.
        const QScopedValueRollback filling(filling_, true);
        const auto value = [this](const char* column) { return DBGrid1->Value(QLatin1String(column)); };
        edtID->setText(value("ExpenseID").toString());
        edtDescription->setText(value("Description").toString());
        dtpDate->setDate(DateOrToday(value("ExpenseDate")));
        edtUserID->setText(value("EmployeeID").toString());
        ChooseID(cboClient, value("ClientID").toString());
        // The project and task lists offer what belongs to the loaded client and project.
        FillProjects();
        // Chosen only after the refill, so the ID is looked up among the loaded client's projects;
        // an ID not offered there is kept as unlisted.
        ChooseID(cboProject, value("ProjectID").toString());
        FillTasks();
        ChooseID(cboTask, value("TaskID").toString());
        edtInvoice->setText(value("Invoice").toString());
        edtAmount->SetValue(value("Amount"));
        ChooseID(cboExpenseType, value("ExpenseType").toString());
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
    SetUnsaved(false);
}

// ---- new ----

void TfrmExpenses::btnNewClick()
{
    {
        // Once the ID reads NewText, the values still shown are inserted as a new item on save.
        // Save is enabled at once, so an unchanged copy can be stored.
        const QScopedValueRollback filling(filling_, true);
        edtID->setText(NewText());
        if (chkClearFieldsOnNewRecord->isChecked())
            ClearFields();
    }
    SetUnsaved(true);
}

// The date and the employee stay.
void TfrmExpenses::ClearFields()
{
    // Clearing a combo also forgets its unlisted ID, so ChosenID returns nothing for it.
    for (TLookupCombo* pick : {cboClient, cboProject, cboTask, cboExpenseType}) {
        pick->ClearChoice();
        unlistedIDs_.remove(pick);
    }
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{edtDescription, edtInvoice, edtAmount})
        edit->clear();
}

// ---- saving ----

TExpense TfrmExpenses::ExpenseOfFields() const
{
    TExpense expense;
    // A new item carries no ExpenseID; StoreExpense gets the number back from InsertExpense.
    if (!IsNewRecord())
        expense.ExpenseID = edtID->text().toLongLong();
    expense.Description = edtDescription->text();
    expense.ExpenseDate = dtpDate->date();
    expense.EmployeeID = edtUserID->text();
    expense.ClientID = ChosenID(cboClient);
    expense.ProjectID = ChosenID(cboProject);
    expense.TaskID = ChosenID(cboTask);
    expense.Invoice = edtInvoice->text();
    // An amount the edit cannot give as a number is stored as 0.
    expense.Amount = edtAmount->Number().value_or(0);
    expense.ExpenseType = ChosenID(cboExpenseType);
    return expense;
}

// False, with the reason shown, when nothing was stored.
bool TfrmExpenses::StoreExpense(const TExpense& expense, QVariant& storedID)
{
    try {
        if (IsNewRecord()) {
            // The returned ID is handed back through storedID for ShowInsertedRecord.
            storedID = InsertExpense(*DM, expense);
            return true;
        }
        storedID = expense.ExpenseID;
        // UpdateExpense returning false means no row had this ID; the warning below reports it and
        // the function returns false.
        if (UpdateExpense(*DM, expense))
            return true;
        Warn(TranslateMsg(QStringLiteral("Expense record with ID:")) + QLatin1Char(' ') + edtID->text() +
             QLatin1Char(' ') + TranslateMsg(QStringLiteral("could not be found.")));
    } catch (const EDatabaseError& error) {
        // Database errors become a warning and other exceptions go to the general handler; both
        // fall through to return false.
        Warn(TranslateMsg(QStringLiteral("The record could not be saved:")) + QLatin1Char('\n') +
             ExceptionText(error));
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
    return false;
}

bool TfrmExpenses::btnSaveClick()
{
    // An amount the edit rejects stops the save before anything is stored.
    if (!edtAmount->CheckShowingProblem())
        return false;
    // Captured before storing, because the branch below needs to know whether this save inserted.
    const bool inserting = IsNewRecord();
    QVariant storedID;
    if (!StoreExpense(ExpenseOfFields(), storedID))
        return false;
    try {
        // A failed refresh is reported, but the item is already stored, so the save still counts
        // as done.
        DBGrid1->Refresh();
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
    // Marked saved before the follow-up step, which may load other fields.
    SetUnsaved(false);
    // With "New record after save" checked, the fields become a new item; otherwise a fresh insert
    // is shown with its number, except during a save requested by Load.
    if (chkNewRecordAfterSave->isChecked())
        btnNewClick();
    else if (inserting && !keepChosenRow_)
        ShowInsertedRecord(storedID);
    // btnNewClick enables Save again, and this second call disables it, so Save is off after every
    // successful save.
    SetUnsaved(false);
    return true;
}

// Shows the number the database gave the new item, loading it from the grid where the grid lists
// it (an item dated outside the week is not listed: its fields stay as typed).
void TfrmExpenses::ShowInsertedRecord(const QVariant& id)
{
    // An invalid or null ID means the store gave no number back; the grid's last row is then taken
    // as the inserted one.
    const bool idKnown = id.isValid() && !id.isNull();
    if (idKnown ? SelectRowWithID(id) : (DBGrid1->MoveLast(), DBGrid1->CurrentRow() >= 0)) {
        LoadCurrentRow();
        return;
    }
    // Not listed, but numbered: the ID edit gets the number so that IsNewRecord becomes false and
    // a further save updates this item instead of inserting it again.
    if (idKnown) {
        const QScopedValueRollback filling(filling_, true);
        edtID->setText(id.toString());
    }
}

// ---- deleting ----

void TfrmExpenses::Deleteexpense1Click()
{
    // Deleting needs a current row whose key is not null.
    if (!DBGrid1->IsOpen() || DBGrid1->CurrentRow() < 0)
        return;
    const QVariant id = DBGrid1->Value(ExpensesTable().KeyColumn);
    if (!id.isValid() || id.isNull())
        return;
    if (ConfirmMsg(TranslateMsg(QStringLiteral("Are you sure you want to delete record")) + QLatin1Char(' ') +
                       id.toString() + QLatin1Char('?'),
                   mbYesNo) == idYes)
        DeleteExpenseOfRow(id);
}

void TfrmExpenses::DeleteExpenseOfRow(const QVariant& id)
{
    try {
        // Delete and refresh share one handler; on any error the fields are left untouched.
        DeleteExpense(*DM, id);
        DBGrid1->Refresh();
    } catch (const EDatabaseError& error) {
        Warn(ExceptionText(error));
        return;
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
        return;
    }
    // The ID edit holds the loaded item's number, so an equal text means the deleted item is the
    // one on screen.
    if (edtID->text() == id.toString()) {
        // What was typed belongs to the item just deleted: nothing is left to save it to.
        SetUnsaved(false);
        // With the grid now empty there is no row to load, so the fields become a new item to
        // insert.
        if (DBGrid1->IsEmpty()) {
            const QScopedValueRollback filling(filling_, true);
            edtID->setText(NewText());
        }
    }
    // Loads the row the refreshed grid now stands on; the save prompt appears only when a
    // different item still has unsaved changes.
    Loadexpense1Click();
    // Ends with nothing to save, also when Loadexpense1Click returned early without loading.
    SetUnsaved(false);
}

// ---- closing and help ----

void TfrmExpenses::done(int result)
{
    // A refused close (cancel, or a failed save) keeps the window open with the grid still open.
    if (!FormClose())
        return;
    // The grid layout is saved only once the close is settled.
    CloseGrid();
    QDialog::done(result);
}

bool TfrmExpenses::FormClose()
{
    // An enabled Save button is the marker for unsaved changes.
    if (btnSave->isEnabled()) {
        switch (ConfirmMsg(TranslateMsg(QStringLiteral("Save changes?")), mbYesNoCancel)) {
        case idYes:
            if (!btnSaveClick())
                return false;
            break;
        case idNo:
            break;
        default:
            // Any answer other than Yes or No keeps the window open.
            return false;
        }
    }
    // The options are written only when the window actually closes.
    StoreOptions();
    return true;
}

void TfrmExpenses::StoreOptions()
{
    Config->NewExpenseRecordAfterSave = chkNewRecordAfterSave->isChecked();
    Config->ClearFieldsOnNewExpenseRecord = chkClearFieldsOnNewRecord->isChecked();
    // Shows its own warning when the file cannot be written.
    Config->SaveUserOptions();
}

void TfrmExpenses::btnHelpClick()
{
    // Opens the same page that PrepareForm gives to F1.
    ShowHelpTopic(kHelpContext);
}
