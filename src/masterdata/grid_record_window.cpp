/*
 * Implements the shared behaviour of grid-backed record windows: a TDataGrid listing the records,
 * a field panel that a subclass fills, and a button column whose enabled state follows a
 * three-value mode. Control passes from the buttons and the grid through LoadCurrentRow,
 * SaveRecord, StoreRecord and DeleteShown, and each of these paths ends in EnterBrowseMode, which
 * disables Save and makes the fields read-only. filling_ is true only inside Fill and keeps the
 * window's own writes from enabling Save. loadingChosenRow_ stops a save started by loading from
 * moving the grid to the stored record. done asks about unsaved changes and saves the grid layout
 * before closing.
 */
#include "masterdata/grid_record_window.h"

#include "config/config.h"
#include "config/localizer.h"
#include "data/data_module.h"
#include "data/lookup_list.h"
#include "masterdata/record_window.h"
#include "platform/data_grid.h"
#include "platform/date_edit.h"
#include "platform/error_handler.h"
#include "platform/form_kit.h"
#include "platform/help.h"
#include "platform/lookup_combo.h"
#include "util/errors.h"
#include "util/messages.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QVBoxLayout>

TGridRecordWindow::TGridRecordWindow(TGridWindowDescriptor descriptor, QWidget* parent)
    : QDialog(parent), descriptor_(std::move(descriptor))
{
    setObjectName(descriptor_.ObjectName);
    setWindowTitle(descriptor_.Caption);
    setModal(true);
    CreateControls();
}

void TGridRecordWindow::CreateControls()
{
    DBGrid1 = new TDataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetKeyColumn(descriptor_.Table.KeyColumn);
    PopupMenu = new QMenu(this);
    LoadAction = PopupMenu->addAction(descriptor_.LoadCaption);
    DeleteAction = PopupMenu->addAction(descriptor_.DeleteCaption);
    DBGrid1->SetPopupMenu(PopupMenu);

    KeyLabel = new QLabel(this);
    KeyLabel->setObjectName(descriptor_.KeyLabelName);
    fieldPanel_ = new QFormLayout;
    // The caption label is named "lbl" plus KeyLabelName from its fourth character on, so
    // "edtEstimateID" gives "lblEstimateID".
    AddRow(KeyLabel, descriptor_.KeyCaption, QStringLiteral("lbl") + descriptor_.KeyLabelName.mid(3));

    const TRecordButtons buttons = NewRecordButtons(this);
    btnNew = buttons.New;
    btnEdit = buttons.Edit;
    btnSave = buttons.Save;
    btnDelete = buttons.Delete;
    btnHelp = buttons.Help;
    btnOK = buttons.OK;
    buttons_ = buttons.Column;
    // Browse mode with nothing loaded yet.
    for (QPushButton* button : {btnEdit, btnSave, btnDelete})
        button->setEnabled(false);

    auto* left = new QVBoxLayout;
    left->addWidget(DBGrid1, 1);
    left->addLayout(fieldPanel_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons_);

    connect(DBGrid1, &TDataGrid::rowDoubleClicked, this, [this] { LoadCurrentRow(); });
    connect(LoadAction, &QAction::triggered, this, [this] { LoadCurrentRow(); });
    connect(DeleteAction, &QAction::triggered, this, [this] { btnDeleteClick(); });
    connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// ---- building a kind's fields ----

QLabel* TGridRecordWindow::AddRow(QWidget* control, const QString& caption, const QString& labelName)
{
    auto* label = new QLabel(caption, this);
    label->setObjectName(labelName);
    label->setBuddy(control);
    fieldPanel_->addRow(label, control);
    return label;
}

QPushButton* TGridRecordWindow::AddButton(const QString& name, const QString& caption)
{
    QPushButton* button = NewRecordButton(this, name, caption);
    // Inserting at Help's current index puts each added button directly before Help, so several
    // added buttons keep the order in which they were added.
    buttons_->insertWidget(buttons_->indexOf(btnHelp), button);
    return button;
}

TLookupCombo* TGridRecordWindow::NewPick(const QString& name)
{
    auto* items = new TLookupList(this);
    SetListColumns(*items);
    auto* pick = new TLookupCombo(this);
    pick->setObjectName(name);
    pick->SetList(items);
    connect(pick, &QComboBox::currentIndexChanged, this, [this] { FieldChanged(); });
    return pick;
}

QLineEdit* TGridRecordWindow::NewEdit(const QString& name, int maxLength)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    connect(edit, &QLineEdit::textChanged, this, [this] { FieldChanged(); });
    return edit;
}

QDateEdit* TGridRecordWindow::NewDate(const QString& name)
{
    auto* picker = new TDateEdit(QDate::currentDate(), this);
    picker->setObjectName(name);
    connect(picker, &QDateEdit::dateChanged, this, [this] { FieldChanged(); });
    return picker;
}

void TGridRecordWindow::Fill(const std::function<void()>& set)
{
    // The rollback restores the earlier value of filling_ when set returns or throws, so a Fill
    // nested in another leaves it true until the outer one ends.
    const QScopedValueRollback filling(filling_, true);
    set();
}

void TGridRecordWindow::FieldChanged()
{
    // Save is never disabled here; it is disabled by EnterBrowseMode or set by btnNewClick.
    if (!filling_ && mode_ != TMode::Browse)
        btnSave->setEnabled(true);
}

void TGridRecordWindow::Warn(const QString& text) const
{
    MsgBox(TranslateMsg(text), mbOK | mbIconWarning);
}

// ---- the grid ----

void TGridRecordWindow::ShowRecordsOf(const QString& employee)
{
    try {
        // The saved layout is restored at most once per window, by the first call that finds a
        // user ini file.
        if (!layoutRestored_ && Config && !Config->UserIniFile.isEmpty()) {
            layoutRestored_ = true;
            DBGrid1->RestoreLayout(Config->UserIniFile);
        }
        // Any failure, including one in the layout restore, is passed to HandleUnexpectedError
        // instead of leaving this method.
        const TSelection selection = RecordsOfEmployee(descriptor_.Table, employee);
        DBGrid1->Open(DM->Connection(), selection.Sql, selection.Params);
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
}

QVariant TGridRecordWindow::ShownKey() const
{
    bool isNumber = false;
    // The key exists only as the label's text: an empty or non-numeric text gives an invalid
    // QVariant, which callers read as "no stored record", while "17" gives 17.
    const qlonglong key = KeyLabel->text().toLongLong(&isNumber);
    return isNumber ? QVariant(key) : QVariant();
}

void TGridRecordWindow::ShowKey(const QVariant& key)
{
    KeyLabel->setText(key.isNull() ? QString() : key.toString());
}

bool TGridRecordWindow::SelectRowWithKey(const QVariant& key)
{
    const int column = DBGrid1->ColumnIndex(descriptor_.Table.KeyColumn);
    if (column < 0)
        return false;
    // A new record is most often the last one: look from the end.
    for (int row = DBGrid1->RowCount() - 1; row >= 0; --row) {
        // Keys are compared as strings, so a number returned by WriteRecord matches the grid's
        // cell whatever its QVariant type; the first match from the bottom decides, and
        // SetCurrentRow's result is returned.
        if (DBGrid1->ValueAt(row, column).toString() == key.toString())
            return DBGrid1->SetCurrentRow(row);
    }
    return false;
}

void TGridRecordWindow::CloseGrid()
{
    try {
        // Only std::exception is caught here, and it is only reported; the grid is closed
        // afterwards in either case.
        if (DBGrid1->IsOpen() && Config && !Config->UserIniFile.isEmpty())
            DBGrid1->SaveLayout(Config->UserIniFile);
    } catch (const std::exception& error) {
        MsgBox(ExceptionText(error), mbOK | mbIconWarning);
    }
    DBGrid1->Close();
}

// ---- the shared operations ----

void TGridRecordWindow::LoadCurrentRow()
{
    // Only Yes saves; No and Cancel both go on to load the chosen row and drop what was typed. A
    // failed save returns before anything is loaded, so the typed values stay.
    if (btnSave->isEnabled() &&
        ConfirmMsg(TranslateMsg(QStringLiteral("Save changes?")), mbYesNoCancel) == idYes) {
        // The row to load is the one the user chose, not the record just stored.
        const QScopedValueRollback keepRow(loadingChosenRow_, true);
        if (!SaveRecord())
            return;
    }
    // A closed grid, or one with no current row, clears the form and disables Edit and Delete.
    if (!DBGrid1->IsOpen() || DBGrid1->CurrentRow() < 0) {
        ClearForm();
        return;
    }
    try {
        // LoadFields runs inside Fill so that loading does not enable Save; if it throws, the
        // error is reported and browse mode and the record buttons are still set below.
        Fill([this] {
            LoadFields();
            ShowKey(DBGrid1->Value(descriptor_.Table.KeyColumn));
        });
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
    EnterBrowseMode();
    SetRecordButtons(true);
}

void TGridRecordWindow::ClearForm()
{
    Fill([this] {
        ClearFields();
        KeyLabel->clear();
    });
    EnterBrowseMode();
    SetRecordButtons(false);
}

void TGridRecordWindow::EnterBrowseMode()
{
    mode_ = TMode::Browse;
    btnSave->setEnabled(false);
    SetReadOnly(true);
}

void TGridRecordWindow::SetRecordButtons(bool recordShown)
{
    btnEdit->setEnabled(recordShown);
    btnDelete->setEnabled(recordShown);
}

bool TGridRecordWindow::SaveRecord()
{
    if (!CheckFields())
        return false;
    // The optional wraps a value even when WriteRecord returns an invalid QVariant, so on this
    // path only an exception counts as a failed store.
    return StoreRecord([this] { return std::optional<QVariant>(WriteRecord()); });
}

bool TGridRecordWindow::StoreRecord(const std::function<std::optional<QVariant>()>& write)
{
    // This must be read before ShowStored writes the new key into the label: an empty label means
    // the record was new.
    const bool creating = !ShownKey().isValid();
    std::optional<QVariant> key;
    try {
        key = write();
    } catch (const EDatabaseError& error) {
        MsgBox(TranslateMsg(QStringLiteral("The record could not be saved:")) + QLatin1Char('\n') +
                   ExceptionText(error),
               mbOK | mbIconWarning);
        return false;
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
        return false;
    }
    // An empty optional means that write refused and has already told the user why; nothing in the
    // window changes.
    if (!key)
        return false;
    ShowStored(creating, *key);
    return true;
}

void TGridRecordWindow::ShowStored(bool created, const QVariant& key)
{
    Fill([&] { ShowKey(key); });
    EnterBrowseMode();
    SetRecordButtons(true);
    try {
        DBGrid1->Refresh();
        // After an edit, or after a save asked for by LoadCurrentRow, the grid keeps its current
        // row after the refresh; only a new record saved directly is looked up.
        if (!created || loadingChosenRow_)
            return;
        const bool keyKnown = key.isValid() && !key.isNull();
        // A usable key selects the row that holds it; without one the grid moves to its last row.
        // Either way, the record is loaded only when a row was found, so the fields show the
        // values as stored.
        if (keyKnown ? SelectRowWithKey(key) : (DBGrid1->MoveLast(), DBGrid1->CurrentRow() >= 0))
            LoadCurrentRow();
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
}

// ---- the handlers ----

void TGridRecordWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // shown_ makes FormShow run on the first show only, so executing the same window again keeps
    // the record it has loaded.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TGridRecordWindow::FormShow()
{
    // The Help button has its own handler; the form kit adds F1.
    PrepareForm(this, {.HelpContext = descriptor_.HelpContext});
    raise();
    activateWindow();
    try {
        Fill([this] { FillLists(); });
        // An open grid with rows loads its current row; otherwise the form is cleared and the
        // subclass presets it, still inside Fill, so the presets do not enable Save.
        if (DBGrid1->IsOpen() && !DBGrid1->IsEmpty()) {
            LoadCurrentRow();
        } else {
            ClearForm();
            Fill([this] { PresetEmptyForm(); });
        }
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
    // These run after the try, so the labels are set and browse mode is entered even when loading
    // threw before reaching its own EnterBrowseMode.
    SetTermLabels();
    EnterBrowseMode();
}

void TGridRecordWindow::done(int result)
{
    // accept, reject and closing the window all arrive here; a false from FormClose (Cancel, or a
    // failed save) keeps the dialog and its grid open.
    if (!FormClose())
        return;
    CloseGrid();
    QDialog::done(result);
}

bool TGridRecordWindow::FormClose()
{
    // A disabled Save means there is nothing unsaved, so the window closes without asking.
    if (!btnSave->isEnabled())
        return true;
    switch (ConfirmMsg(TranslateMsg(QStringLiteral("Save changes?")), mbYesNoCancel)) {
    case idYes:
        return SaveRecord();
    case idNo:
        return true;
    default:
        return false;
    }
}

void TGridRecordWindow::btnNewClick()
{
    // AfterNew runs inside Fill, so defaults set by a kind do not enable Save; after that, Save
    // follows SaveEnabledOnNew.
    mode_ = TMode::New;
    btnEdit->setEnabled(false);
    Fill([this] {
        ClearFields();
        KeyLabel->clear();
        AfterNew();
    });
    SetReadOnly(false);
    btnSave->setEnabled(descriptor_.SaveEnabledOnNew);
}

void TGridRecordWindow::btnEditClick()
{
    mode_ = TMode::Edit;
    // Save stays disabled until the first field change, which FieldChanged now accepts because the
    // mode is Edit.
    btnEdit->setEnabled(false);
    SetReadOnly(false);
    AfterEdit();
}

void TGridRecordWindow::btnSaveClick()
{
    SaveRecord();
}

void TGridRecordWindow::btnDeleteClick()
{
    // The pop-up menu's entry deletes only what the button may.
    if (!btnDelete->isEnabled())
        return;
    const QString noun = TranslateMsg(descriptor_.Noun);
    // With unsaved changes the user is asked twice, and anything but Yes to either question ends
    // the delete.
    if (btnSave->isEnabled() &&
        ConfirmMsg(
            TranslateMsg(
                QStringLiteral("You have not saved changes made to this %1. Do you still want to delete?"))
                .arg(noun),
            mbYesNo) != idYes)
        return;
    if (ConfirmMsg(TranslateMsg(QStringLiteral("Are you sure you want to delete this %1?")).arg(noun),
                   mbYesNo) != idYes)
        return;
    DeleteShown();
}

void TGridRecordWindow::DeleteShown()
{
    const QVariant key = ShownKey();
    try {
        // With no stored key, as for a new record that was never saved, nothing is deleted: the
        // typed values are dropped and the grid's current row is shown again.
        if (key.isValid())
            DeleteStored(key);
        // The user has chosen to drop what was typed: the load below must not ask to save it.
        EnterBrowseMode();
        DBGrid1->Refresh();
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
        return;
    }
    // Shows whichever row the refreshed grid has made current, or clears the form when the grid is
    // now empty.
    LoadCurrentRow();
}

void TGridRecordWindow::DeleteStored(const QVariant& key)
{
    // This is the default delete by the table's key column; a kind may override it.
    DeleteRecord(*DM, descriptor_.Table, key);
}

void TGridRecordWindow::btnHelpClick()
{
    ShowHelpTopic(descriptor_.HelpContext);
}
