/*
 * Gives every keyed master-data dialog its shared behaviour: the constructor builds the key row
 * and button column, then a subclass registers fields through the Add functions, each kept as a
 * TField of column, control and kind. Loading, clearing, enabling, reading and comparing all walk
 * that list and switch on the kind. The first show fills the lists and loads a record in browse
 * mode; New and Edit swap the record list for the key edit. Save validates, inserts or updates,
 * then refills and reloads; closing asks to save while Save is enabled, and a refused delete
 * explains which rows refer to the record.
 */
#include "masterdata/record_window.h"

#include "config/localizer.h"
#include "data/data_module.h"
#include "data/lookup_list.h"
#include "data/schema_description.h"
#include "platform/date_edit.h"
#include "platform/error_handler.h"
#include "platform/form_kit.h"
#include "platform/help.h"
#include "platform/lookup_combo.h"
#include "platform/number_edit.h"
#include "util/errors.h"
#include "util/messages.h"
#include "util/quor_strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Longest key the key edit accepts.
constexpr int kKeyLength = 15;
// Pixel widths SetListColumns gives the ID and name columns of every record list, the window's own
// and each pick list.
constexpr int kIdColumnWidth = 75;
constexpr int kNameColumnWidth = 100;

// Shown alone by Warn in a guarded window, or by ExplainRefusedDelete with the referring rows
// appended.
const QString kLinksMessage = QStringLiteral(
    "This record cannot be deleted due to links to other tables. You must delete all records in "
    "the other tables that reference this ID field first.");

// "edtName" → "lblName", "cboManager" → "lblManager".
QString DefaultLabelName(const QString& controlName)
{
    // Drops the first three characters, so it expects a three-letter prefix such as "edt" or
    // "cbo".
    return QStringLiteral("lbl") + controlName.mid(3);
}

} // namespace

void SetListColumns(TLookupList& list)
{
    list.SetColumnWidth(list.IdColumn(), kIdColumnWidth);
    // Column 1 gets one pixel, so only the ID and name columns take real width.
    list.SetColumnWidth(1, 1);
    list.SetColumnWidth(list.NameColumn(), kNameColumnWidth);
}

QPushButton* NewRecordButton(QWidget* owner, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, owner);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

TRecordButtons NewRecordButtons(QWidget* owner)
{
    TRecordButtons buttons;
    buttons.New = NewRecordButton(owner, QStringLiteral("btnNew"), QStringLiteral("&New"));
    buttons.Edit = NewRecordButton(owner, QStringLiteral("btnEdit"), QStringLiteral("&Edit"));
    buttons.Save = NewRecordButton(owner, QStringLiteral("btnSave"), QStringLiteral("&Save"));
    buttons.Delete = NewRecordButton(owner, QStringLiteral("btnDelete"), QStringLiteral("&Delete"));
    buttons.Help = NewRecordButton(owner, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
    buttons.OK = NewRecordButton(owner, QStringLiteral("btnOK"), QStringLiteral("OK"));
    buttons.OK->setDefault(true);
    // The column has no parent yet; CreateControls adds it to the window's layout, which then owns
    // it.
    buttons.Column = new QVBoxLayout;
    for (QPushButton* button : {buttons.New, buttons.Edit, buttons.Save, buttons.Delete, buttons.Help})
        buttons.Column->addWidget(button);
    // The stretch pushes OK to the foot, away from the five action buttons.
    buttons.Column->addStretch();
    buttons.Column->addWidget(buttons.OK);
    return buttons;
}

TRecordWindow::TRecordWindow(TRecordWindowDescriptor descriptor, QWidget* parent)
    : QDialog(parent), descriptor_(std::move(descriptor))
{
    setObjectName(descriptor_.ObjectName);
    setWindowTitle(descriptor_.Caption);
    setModal(true);
    // Runs before a subclass constructor adds its fields, so the key row is always the panel's
    // first row and the fields follow in the order they are added.
    CreateControls();
}

void TRecordWindow::CreateControls()
{
    // The data behind recordList_; FillLists refills it through the descriptor's FillRecordList.
    recordItems_ = new TLookupList(this);
    SetListColumns(*recordItems_);
    recordList_ = new TLookupCombo(this);
    recordList_->setObjectName(descriptor_.ListName);
    recordList_->SetList(recordItems_);
    keyEdit_ = new QLineEdit(this);
    keyEdit_->setObjectName(descriptor_.KeyEditName);
    keyEdit_->setMaxLength(kKeyLength);
    // The key edit shares the key row with the record list and starts hidden; ShowKeyEdit shows
    // one of the two at a time.
    keyEdit_->hide();
    keyLabel_ = new QLabel(descriptor_.KeyCaption, this);
    keyLabel_->setObjectName(descriptor_.KeyLabelName);
    keyLabel_->setBuddy(recordList_);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(recordList_, 1);
    keyRow->addWidget(keyEdit_, 1);
    fieldPanel_ = new QFormLayout;
    fieldPanel_->addRow(keyLabel_, keyRow);

    const TRecordButtons buttons = NewRecordButtons(this);
    btnNew = buttons.New;
    btnEdit = buttons.Edit;
    btnSave = buttons.Save;
    btnDelete = buttons.Delete;
    btnHelp = buttons.Help;
    btnOK = buttons.OK;

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fieldPanel_, 1);
    layout->addLayout(buttons.Column);

    // QComboBox emits activated for the user's choices, so a choice made in the list reloads the
    // fields.
    connect(recordList_, &QComboBox::activated, this, [this] { RecordListClick(); });
    // The filter also reloads on key releases, when incremental search has moved the choice.
    recordList_->installEventFilter(this);
    connect(keyEdit_, &QLineEdit::editingFinished, this, [this] { KeyEditExit(); });
    connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    // OK goes through accept and so through the overridden done, which asks about unsaved changes
    // first.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

// ---- the fields ----

QLabel* TRecordWindow::AddRow(QWidget* control, const QString& caption, const QString& labelName)
{
    // With no caption the row gets no label and null is returned; a check box from AddFlag carries
    // its caption itself.
    if (caption.isEmpty()) {
        fieldPanel_->addRow(QString(), control);
        return nullptr;
    }
    auto* label = new QLabel(caption, this);
    // Without an explicit labelName the label is named from the control, "edtRate" giving
    // "lblRate".
    label->setObjectName(labelName.isEmpty() ? DefaultLabelName(control->objectName()) : labelName);
    label->setBuddy(control);
    fieldPanel_->addRow(label, control);
    return label;
}

template <class T>
T* TRecordWindow::AddField(T* control, const QString& column, TKind kind, const QString& caption,
                           const QString& labelName)
{
    // The field is recorded before its row is added, so fields_ stays in display order; the empty
    // Fill marks it as no pick list.
    fields_.append({column, control, kind, {}});
    AddRow(control, caption, labelName);
    return control;
}

QLineEdit* TRecordWindow::AddText(const QString& column, const QString& controlName, const QString& caption,
                                  int maxLength, const QString& labelName)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(controlName);
    edit->setMaxLength(maxLength);
    return AddField(edit, column, TKind::Text, caption, labelName);
}

TNumberEdit* TRecordWindow::AddRate(const QString& column, const QString& controlName, const QString& caption,
                                    const QString& labelName)
{
    // Rates start at zero; rates and balances are both TKind::Rate, so CheckNumbers validates both
    // and Unchanged compares both to within 0.005.
    return AddNumber(column, controlName, caption, 0, labelName);
}

TNumberEdit* TRecordWindow::AddBalance(const QString& column, const QString& controlName,
                                       const QString& caption, const QString& labelName)
{
    // A balance may go down to the negative of the largest stored number.
    return AddNumber(column, controlName, caption, -kLargestStoredNumber, labelName);
}

TNumberEdit* TRecordWindow::AddNumber(const QString& column, const QString& controlName,
                                      const QString& caption, double minimum, const QString& labelName)
{
    auto* edit = new TNumberEdit(this);
    edit->setObjectName(controlName);
    edit->SetRange(minimum, kLargestStoredNumber);
    return AddField(edit, column, TKind::Rate, caption, labelName);
}

QLineEdit* TRecordWindow::AddWholeNumber(const QString& column, const QString& controlName,
                                         const QString& caption, const QString& labelName)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(controlName);
    edit->setAlignment(Qt::AlignRight);
    return AddField(edit, column, TKind::WholeNumber, caption, labelName);
}

QCheckBox* TRecordWindow::AddFlag(const QString& column, const QString& controlName, const QString& caption)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(controlName);
    // Tristate so a cleared form can show the partial, unset state; ValueOf stores that state as
    // 0.
    box->setTristate(true);
    // A click moves between ticked and not ticked; the third state only marks "not set yet".
    connect(box, &QCheckBox::clicked, box,
            [box](bool checked) { box->setCheckState(checked ? Qt::Checked : Qt::Unchecked); });
    // No caption goes to AddRow, since the box shows its caption beside itself.
    return AddField(box, column, TKind::Flag, QString(), QString());
}

TLookupCombo* TRecordWindow::AddPick(const QString& column, const QString& controlName,
                                     const QString& caption, std::function<void(TLookupList&)> fill,
                                     const QString& labelName)
{
    auto* items = new TLookupList(this);
    SetListColumns(*items);
    auto* pick = new TLookupCombo(this);
    pick->setObjectName(controlName);
    pick->SetList(items);
    // Appended directly rather than through AddField so the fill is kept; FormShow and RefillPick
    // call it with this combo's own list.
    fields_.append({column, pick, TKind::Pick, std::move(fill)});
    AddRow(pick, caption, labelName);
    return pick;
}

QDateEdit* TRecordWindow::AddDate(const QString& column, const QString& controlName, const QString& caption,
                                  const QString& labelName)
{
    // A new date field starts at today, the same date ClearField and a NULL load give it.
    auto* picker = new TDateEdit(QDate::currentDate(), this);
    picker->setObjectName(controlName);
    return AddField(picker, column, TKind::Date, caption, labelName);
}

QComboBox* TRecordWindow::AddItemIndex(const QString& column, const QString& controlName,
                                       const QString& caption, const QStringList& items,
                                       const QString& labelName)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(controlName);
    combo->addItems(items);
    return AddField(combo, column, TKind::ItemIndex, caption, labelName);
}

QComboBox* TRecordWindow::AddItemText(const QString& column, const QString& controlName,
                                      const QString& caption, const QStringList& items, int maxLength,
                                      const QString& labelName)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(controlName);
    combo->setEditable(true);
    // NoInsert keeps typed text out of the item list; the text is only stored, and maxLength
    // limits what can be typed.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    combo->lineEdit()->setMaxLength(maxLength);
    return AddField(combo, column, TKind::ItemText, caption, labelName);
}

void TRecordWindow::AddOwnField(QWidget* control, const QString& caption, const QString& labelName)
{
    // An empty column and TKind::Own make LoadField, ValueOf and AddValuesToSave skip the control,
    // while ClearField and SetReadOnly still treat it like every other field.
    AddField(control, QString(), TKind::Own, caption, labelName);
}

void TRecordWindow::SetTermLabel(QLabel* label, std::function<QString()> text)
{
    // Kept until SetTermLabels sets the text when the window is first shown.
    termLabels_.append({label, std::move(text)});
}

QLabel* TRecordWindow::LabelOf(const QWidget* control) const
{
    // const_cast only because labelForField takes a non-const widget; the lookup changes nothing.
    return qobject_cast<QLabel*>(fieldPanel_->labelForField(const_cast<QWidget*>(control)));
}

void TRecordWindow::RefillPick(TLookupCombo* pick)
{
    // Only the pick field with a fill is refilled; its current ID is read before the fill and
    // chosen again after it.
    for (const TField& field : fields_) {
        if (field.Control != pick || !field.Fill)
            continue;
        const QString chosen = pick->CurrentID();
        field.Fill(*pick->List());
        pick->SetCurrentID(chosen);
    }
}

// ---- the shared operations ----

void TRecordWindow::LoadRecord(const QString& id)
{
    std::optional<TStoredRecord> record;
    // An empty id skips the read and ends like a missing record: cleared fields and
    // AfterLoad(nullptr).
    if (!id.isEmpty())
        record = ReadRecord(*DM, descriptor_.Table, id);
    if (!record) {
        ClearFields();
        AfterLoad(nullptr);
        return;
    }
    // The stored row is kept so Unchanged can later tell which columns the user changed.
    loaded_ = record;
    for (const TField& field : fields_)
        LoadField(field, *record);
    AfterLoad(&*record);
    // Edit and Delete are only enabled while a record is shown; ClearFields disables them.
    btnEdit->setEnabled(true);
    btnDelete->setEnabled(true);
}

void TRecordWindow::LoadField(const TField& field, const TStoredRecord& record)
{
    // Each kind maps the stored value into its control; Own fields are left to the subclass's
    // AfterLoad.
    const QVariant value = record.Value(field.Column);
    switch (field.Kind) {
    case TKind::Text:
        static_cast<QLineEdit*>(field.Control)->setText(value.toString());
        break;
    case TKind::Rate:
        static_cast<TNumberEdit*>(field.Control)->SetValue(value);
        break;
    case TKind::WholeNumber:
        static_cast<QLineEdit*>(field.Control)
            ->setText(value.isNull() ? QString() : QString::number(value.toLongLong()));
        break;
    case TKind::Flag:
        static_cast<QCheckBox*>(field.Control)->setCheckState(FlagOf(value) ? Qt::Checked : Qt::Unchecked);
        break;
    case TKind::Pick:
        static_cast<TLookupCombo*>(field.Control)->SetCurrentID(value.toString());
        break;
    case TKind::Date:
        static_cast<QDateEdit*>(field.Control)
            ->setDate(value.toDate().isValid() ? value.toDate() : QDate::currentDate());
        break;
    case TKind::ItemIndex: {
        auto* combo = static_cast<QComboBox*>(field.Control);
        const int index = value.isNull() ? -1 : value.toInt();
        // A NULL or out-of-range position shows no selection: stored 5 with three items gives
        // index -1.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
        break;
    }
    case TKind::ItemText: {
        auto* combo = static_cast<QComboBox*>(field.Control);
        // MatchFixedString compares without case, so a stored "high" selects an item "High";
        // setEditText then shows the stored text exactly, also when no item matched.
        const int index = combo->findText(value.toString(), Qt::MatchFixedString);
        if (index >= 0)
            combo->setCurrentIndex(index);
        combo->setEditText(value.toString());
        break;
    }
    case TKind::Own:
        break;
    }
}

void TRecordWindow::ClearFields()
{
    // With loaded_ reset, Unchanged reports every field changed, so the next save writes all
    // columns.
    loaded_.reset();
    for (const TField& field : fields_)
        ClearField(field);
    // The record list's choice is emptied too, so a missing record leaves no entry selected.
    recordList_->ClearChoice();
    recordList_->setEditText(QString());
    btnEdit->setEnabled(false);
    btnDelete->setEnabled(false);
}

void TRecordWindow::ClearField(const TField& field)
{
    // Dispatches on the control's class, not its kind, so Own fields are cleared too; TLookupCombo
    // is tested before QComboBox because it is one.
    if (auto* edit = qobject_cast<QLineEdit*>(field.Control))
        edit->clear();
    else if (auto* pick = qobject_cast<TLookupCombo*>(field.Control))
        pick->ClearChoice();
    else if (auto* combo = qobject_cast<QComboBox*>(field.Control)) {
        // A fixed list goes back to its first item, or to none when it has no items.
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        // A list that takes typed text keeps what was typed when its first item was current already.
        if (combo->isEditable())
            combo->setEditText(combo->itemText(0));
    } else if (auto* box = qobject_cast<QCheckBox*>(field.Control))
        box->setCheckState(Qt::PartiallyChecked);
    else if (auto* picker = qobject_cast<QDateEdit*>(field.Control))
        picker->setDate(QDate::currentDate());
}

void TRecordWindow::SetReadOnly(bool readOnly)
{
    // Only registered fields change; the record list and key edit are switched by the callers.
    for (const TField& field : fields_)
        field.Control->setEnabled(!readOnly);
}

QVariant TRecordWindow::ValueOf(const TField& field) const
{
    switch (field.Kind) {
    case TKind::Text:
        return static_cast<QLineEdit*>(field.Control)->text();
    case TKind::Rate:
        // An amount left empty is none: zero, which sums and rates can count with.
        return static_cast<TNumberEdit*>(field.Control)->Number().value_or(0);
    case TKind::WholeNumber:
        return ExtractInteger(static_cast<QLineEdit*>(field.Control)->text());
    case TKind::Flag:
        // Only a full tick stores 1; unticked and the unset state both store 0.
        return static_cast<QCheckBox*>(field.Control)->checkState() == Qt::Checked ? 1 : 0;
    case TKind::Pick:
        return OptionalRef(static_cast<TLookupCombo*>(field.Control)->CurrentID());
    case TKind::Date:
        return static_cast<QDateEdit*>(field.Control)->date();
    case TKind::ItemIndex:
        // -1 when nothing is selected.
        return static_cast<QComboBox*>(field.Control)->currentIndex();
    case TKind::ItemText:
        return static_cast<QComboBox*>(field.Control)->currentText();
    case TKind::Own:
        break;
    }
    // Own fields have no value here, and AddValuesToSave never asks for one.
    return QVariant();
}

const TRecordWindow::TField* TRecordWindow::FieldOfColumn(const QString& column) const
{
    for (const TField& field : fields_) {
        // Case-insensitive and first match wins; btnNewClick relies on this to find an "Active"
        // column.
        if (field.Column.compare(column, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}

QWidget* TRecordWindow::FieldControl(const QString& column) const
{
    const TField* field = FieldOfColumn(column);
    return field ? field->Control : nullptr;
}

QStringList TRecordWindow::TextColumns() const
{
    QStringList columns;
    for (const TField& field : fields_) {
        if (field.Kind == TKind::Text)
            columns << field.Column;
    }
    return columns;
}

// An update writes only the columns the user changed, so that what another desk stored meanwhile in
// the others (a manager's leave approval in the balances) stays.
void TRecordWindow::AddValuesToSave(TRecordValues& values, bool creating)
{
    // An insert writes every non-Own field; an update only those Unchanged reports as changed.
    for (const TField& field : fields_) {
        if (field.Kind != TKind::Own && (creating || !Unchanged(field)))
            values.append({field.Column, ValueOf(field)});
    }
}

bool TRecordWindow::Unchanged(const TField& field) const
{
    // With nothing loaded or in New mode every field counts as changed, so replacing an existing
    // record from New writes all its columns.
    if (!loaded_ || mode_ == TMode::New)
        return false;
    const QVariant stored = loaded_->Value(field.Column);
    const QVariant shown = ValueOf(field);
    switch (field.Kind) {
    case TKind::Rate:
        // ValueOf never gives NULL for an amount, so a NULL stored amount always counts as
        // changed; otherwise amounts within 0.005 match: stored 7.5 and shown 7.504 are unchanged.
        if (stored.isNull() || shown.isNull())
            return stored.isNull() == shown.isNull();
        return std::abs(stored.toDouble() - shown.toDouble()) < 0.005;
    case TKind::WholeNumber:
    case TKind::ItemIndex:
        // A NULL stored number or position always counts as changed, even when the control shows 0
        // or -1.
        return !stored.isNull() && stored.toLongLong() == shown.toLongLong();
    case TKind::Flag:
        // Likewise a NULL stored flag is rewritten by any update.
        return !stored.isNull() && FlagOf(stored) == (shown.toInt() != 0);
    case TKind::Date:
        return stored.toDate() == shown.toDate();
    case TKind::Text:
    case TKind::Pick:
    case TKind::ItemText:
        // Compared as text, so a pick's ID must equal the stored ID exactly.
        return stored.toString() == shown.toString();
    case TKind::Own:
        break;
    }
    return false;
}

// The hooks do nothing unless a subclass overrides them.
void TRecordWindow::AfterLoad(const TStoredRecord*) {}

void TRecordWindow::AfterSave(const QString&) {}

bool TRecordWindow::CheckNumbers()
{
    for (const TField& field : fields_) {
        if (field.Kind != TKind::Rate)
            continue;
        auto* edit = static_cast<TNumberEdit*>(field.Control);
        // The name is set before each check so the warning names the field by its label.
        edit->SetFieldName(FieldNameOf(edit));
        // The first failing field ends the check; later fields are not looked at.
        if (!edit->CheckShowingProblem())
            return false;
    }
    return true;
}

void TRecordWindow::NormaliseNumbers()
{
    for (const TField& field : fields_) {
        if (field.Kind == TKind::WholeNumber) {
            auto* edit = static_cast<QLineEdit*>(field.Control);
            // Rewrites each whole-number edit as the integer ValueOf will store, so the form shows
            // what the database gets.
            edit->setText(QString::number(ExtractInteger(edit->text())));
        }
    }
}

// The caption of the field's label without its accelerator and colon: "Holiday time".
QString TRecordWindow::FieldNameOf(const QWidget* control) const
{
    const QLabel* label = LabelOf(control);
    QString name = label ? label->text() : control->objectName();
    // "&Holiday time:" loses its ampersand here, then its trailing colons and spaces below.
    name.remove(u'&');
    while (name.endsWith(u':') || name.endsWith(u' '))
        name.chop(1);
    return name;
}

bool TRecordWindow::CheckKeyAndRequired()
{
    // A key of only spaces counts as empty.
    if (keyEdit_->text().trimmed().isEmpty()) {
        Warn(QStringLiteral("You must enter an ID."));
        keyEdit_->setFocus();
        return false;
    }
    if (descriptor_.RequiredColumn.isEmpty())
        return true;
    // A required column the window has no field for is not checked.
    const TField* required = FieldOfColumn(descriptor_.RequiredColumn);
    if (required && ValueOf(*required).toString().isEmpty()) {
        Warn(descriptor_.RequiredMessage);
        required->Control->setFocus();
        return false;
    }
    return true;
}

bool TRecordWindow::SaveRecord()
{
    // Key and required field first, then numbers, then the subclass's CheckFields; nothing is
    // written while any of them fails.
    if (!CheckKeyAndRequired() || !CheckNumbers() || !CheckFields())
        return false;
    NormaliseNumbers();
    const QString typedKey = keyEdit_->text();
    // While editing, the record is looked up by its old key, so a changed key edit renames it
    // through an update; in New mode the typed key is looked up, and finding it means a duplicate.
    const QString lookupKey = sOldKey.isEmpty() ? typedKey : sOldKey;
    bool exists = false;
    try {
        exists = !lookupKey.isEmpty() && RecordExists(*DM, descriptor_.Table, lookupKey);
    } catch (const EDatabaseError& error) {
        ReportSaveFailure(error);
        return false;
    }
    // Only a new record that collides asks to replace; declining keeps New mode and the typed
    // values.
    if (exists && sOldKey.isEmpty() &&
        ConfirmMsg(Translated(QStringLiteral("This record already exists. Do you want to replace it?")),
                   mbYesNo) != idYes)
        return false;
    if (!WriteRecord(lookupKey, exists))
        return false;
    // Browse mode, then the list refill, then selecting and reloading the typed key, which is the
    // record's key now even after a rename.
    EnterBrowseMode();
    FillLists();
    recordList_->SetCurrentID(typedKey);
    // The fields show the row as stored now, with what other desks changed in the columns this
    // save left alone.
    LoadRecord(typedKey);
    // Set after a save, so other windows learn that this kind of record changed.
    SetChangeFlag();
    AfterSave(typedKey);
    return true;
}

// A database that refuses the record keeps the window as it was, with the values typed, so the user
// can correct them or try again.
bool TRecordWindow::WriteRecord(const QString& lookupKey, bool exists)
{
    try {
        TRecordValues values;
        // The key column goes first, holding the typed key, so an update by the old lookupKey
        // writes a changed key over it.
        values.append({descriptor_.Table.KeyColumn, keyEdit_->text()});
        AddValuesToSave(values, !exists);
        // An edited record that has meanwhile gone from the table gives exists false and is
        // inserted again under the typed key.
        if (exists)
            UpdateRecord(*DM, descriptor_.Table, lookupKey, values);
        else
            InsertRecord(*DM, descriptor_.Table, values);
        return true;
    } catch (const EDatabaseError& error) {
        ReportSaveFailure(error);
    } catch (...) {
        // Any other exception also returns false and leaves the window as it was.
        HandleUnexpectedError(std::current_exception());
    }
    return false;
}

void TRecordWindow::ReportSaveFailure(const std::exception& error) const
{
    MsgBox(Translated(QStringLiteral("The record could not be saved:")) + QLatin1Char('\n') +
               ExceptionText(error),
           mbOK | mbIconWarning);
}

void TRecordWindow::EnterBrowseMode()
{
    // Shared by a successful save and delete; Save disabled is what FormClose and btnDeleteClick
    // read as no unsaved changes.
    mode_ = TMode::Browse;
    ShowKeyEdit(false);
    btnEdit->setEnabled(true);
    btnDelete->setEnabled(true);
    btnSave->setEnabled(false);
    SetReadOnly(true);
    recordList_->setEnabled(true);
}

void TRecordWindow::ShowKeyEdit(bool show)
{
    recordList_->setVisible(!show);
    keyEdit_->setVisible(show);
    // The label's accelerator follows whichever of the two controls is visible.
    keyLabel_->setBuddy(show ? static_cast<QWidget*>(keyEdit_) : recordList_);
}

void TRecordWindow::SetChangeFlag()
{
    // ChangeFlag points to a bool member of TConfig; nothing is set when it is null or no
    // configuration exists.
    if (descriptor_.ChangeFlag && Config)
        Config->*descriptor_.ChangeFlag = true;
}

QString TRecordWindow::SelectedID() const
{
    return recordList_->CurrentID();
}

void TRecordWindow::FillLists()
{
    descriptor_.FillRecordList(*recordItems_);
}

void TRecordWindow::SetTermLabels()
{
    // KeyLabel, when given, replaces the KeyCaption text each time the window is first shown.
    if (descriptor_.KeyLabel)
        keyLabel_->setText(descriptor_.KeyLabel());
    for (const auto& [label, text] : termLabels_)
        label->setText(text());
}

QString TRecordWindow::Translated(const QString& text) const
{
    return TranslateMsg(text);
}

void TRecordWindow::Warn(const QString& text) const
{
    MsgBox(TranslateMsg(text), mbOK | mbIconWarning);
}

// ---- the handlers ----

void TRecordWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // shown_ runs FormShow only on the first show; later shows keep the current record and mode.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

bool TRecordWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed, so the list still handles the key itself.
    if (watched == recordList_ && event->type() == QEvent::KeyRelease)
        RecordListClick();
    return QDialog::eventFilter(watched, event);
}

void TRecordWindow::FormShow()
{
    PrepareForm(this, {.HelpContext = descriptor_.HelpContext});
    // A failure while filling or loading is reported without stopping the rest: the window still
    // opens in browse mode.
    try {
        FillLists();
        for (const TField& field : fields_) {
            if (field.Fill)
                field.Fill(*static_cast<TLookupCombo*>(field.Control)->List());
        }
        // InitialKey wins when it gives a key; otherwise the first list entry, and with an empty
        // list an empty key, which clears the fields.
        QString first = descriptor_.InitialKey ? descriptor_.InitialKey() : QString();
        if (first.isEmpty() && recordItems_->Count() > 0)
            first = recordItems_->IdAt(0);
        recordList_->SetCurrentID(first);
        LoadRecord(first);
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
    // Term labels are set even when loading failed.
    SetTermLabels();
    mode_ = TMode::Browse;
    ShowKeyEdit(false);
    btnSave->setEnabled(false);
    SetReadOnly(true);
}

void TRecordWindow::done(int result)
{
    // OK, Escape and closing the window all come through done; while FormClose returns false the
    // window stays open.
    if (FormClose())
        QDialog::done(result);
}

bool TRecordWindow::FormClose()
{
    // Save disabled means browse mode or a new record without a key yet, so the window closes
    // without asking.
    if (!btnSave->isEnabled())
        return true;
    switch (ConfirmMsg(Translated(QStringLiteral("Save changes?")), mbYesNoCancel)) {
    case idYes:
        // A declined or failed save keeps the window open.
        return SaveRecord();
    case idNo:
        return true;
    default:
        // Cancel keeps the window open.
        return false;
    }
}

void TRecordWindow::RecordListClick()
{
    try {
        LoadRecord(SelectedID());
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
}

void TRecordWindow::KeyEditExit()
{
    // Acts once in New mode: the first exit from the key edit with a non-blank key enables Save
    // and the fields and moves focus on; later exits find Save enabled and return.
    if (mode_ != TMode::New || keyEdit_->text().trimmed().isEmpty() || btnSave->isEnabled())
        return;
    btnSave->setEnabled(true);
    SetReadOnly(false);
    focusNextChild();
}

void TRecordWindow::btnNewClick()
{
    mode_ = TMode::New;
    ShowKeyEdit(true);
    btnEdit->setEnabled(false);
    btnSave->setEnabled(false);
    ClearFields();
    if (const TField* active = FieldOfColumn(QStringLiteral("Active")); active && active->Kind == TKind::Flag)
        static_cast<QCheckBox*>(active->Control)->setCheckState(Qt::Checked);
    AfterNew();
    SetReadOnly(true);
    keyEdit_->clear();
    keyEdit_->setEnabled(true);
    sOldKey.clear();
    keyEdit_->setFocus();
}

void TRecordWindow::btnEditClick()
{
    // sOldKey holds the selected ID; SaveRecord looks the record up by it, even after the key edit
    // changes.
    sOldKey = SelectedID();
    // The user edits the record as it is stored now, not as it was when he first looked at it.
    try {
        LoadRecord(sOldKey);
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
        // A failed reload leaves the window in browse mode.
        return;
    }
    mode_ = TMode::Edit;
    ShowKeyEdit(true);
    keyEdit_->setText(sOldKey);
    btnEdit->setEnabled(false);
    btnSave->setEnabled(true);
    SetReadOnly(false);
    keyEdit_->setFocus();
}

void TRecordWindow::btnSaveClick()
{
    SaveRecord();
}

void TRecordWindow::btnDeleteClick()
{
    const QString noun = Translated(descriptor_.Noun);
    // Unsaved changes add a question before the usual one; declining either ends the delete.
    if (btnSave->isEnabled() &&
        ConfirmMsg(Translated(QStringLiteral(
                                  "You have not saved changes made to this %1. Do you still want to delete?"))
                       .arg(noun),
                   mbYesNo) != idYes)
        return;
    if (ConfirmMsg(Translated(QStringLiteral("Are you sure you want to delete this %1?")).arg(noun),
                   mbYesNo) != idYes)
        return;
    // With nothing selected both questions were asked but nothing is deleted.
    if (SelectedID().isEmpty())
        return;
    DeleteSelected();
}

void TRecordWindow::DeleteSelected()
{
    // Remembered before the delete, to pick a neighbouring entry after the refill.
    const int removed = recordList_->currentIndex();
    try {
        DeleteRecord(*DM, descriptor_.Table, SelectedID());
    } catch (const EDatabaseError&) {
        // A refusal explained by referring rows ends here; otherwise DeleteGuarded chooses between
        // the plain links warning and the unexpected-error handler, and the window stays as it
        // was.
        if (ExplainRefusedDelete())
            return;
        if (descriptor_.DeleteGuarded)
            Warn(kLinksMessage);
        else
            HandleUnexpectedError(std::current_exception());
        return;
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
        return;
    }
    EnterBrowseMode();
    try {
        FillLists();
        const int count = recordItems_->Count();
        // Selects the entry before the removed one: removing index 3 of 6 leaves 5 and selects
        // index 2; removing index 0 selects the last entry; an empty list gives -1 and an empty
        // ID, which clears the fields.
        const int next = removed > 0 ? std::min(removed - 1, count - 1) : count - 1;
        const QString id = next >= 0 ? recordItems_->IdAt(next) : QString();
        recordList_->setCurrentIndex(next);
        LoadRecord(id);
    } catch (...) {
        HandleUnexpectedError(std::current_exception());
    }
    // After the refill, which clears the flag of the list it fills: the main window's lists must
    // still learn that a record is gone.
    SetChangeFlag();
}

bool TRecordWindow::ExplainRefusedDelete() const
{
    QList<TRecordUse> uses;
    try {
        uses = RecordUses(*DM, descriptor_.Table, SelectedID());
    } catch (const EDatabaseError&) {
        // A failing lookup returns false, so DeleteSelected falls back to its general handling.
        return false;
    }
    // No referring rows means the database refused for another reason.
    if (uses.isEmpty())
        return false;
    QString noun = descriptor_.Noun;
    // The noun starts the sentence below, so its first letter is made upper case.
    noun[0] = noun[0].toUpper();
    // The translated links warning, a blank line, then the capitalised noun, the selected ID and
    // UsesText's account of the referring rows.
    MsgBox(Translated(kLinksMessage) + QStringLiteral("\r\n\r\n") +
               QStringLiteral("%1 %2 %3.").arg(noun, SelectedID(), UsesText(uses)),
           mbOK | mbIconWarning);
    return true;
}

void TRecordWindow::btnHelpClick()
{
    // Opens the same help topic PrepareForm gave the window in FormShow.
    ShowHelpTopic(descriptor_.HelpContext);
}
