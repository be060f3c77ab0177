/*
 * Shows one table row at a time in a scrollable form with one editor per column and writes the
 * user's changes back to the database. The editors are built when the page is constructed. Open
 * creates the model, sorts it by key and binds the editors to it through a QDataWidgetMapper and
 * TFormFieldDelegate, which writes only values that really changed. Edits stay pending in the
 * model until Post submits them; leaving a row, inserting a row or moving elsewhere posts first.
 * FetchUpTo reads more rows on demand. currentRow_ and newRow_ are the state that all navigation
 * shares.
 */
#include "datamanager/table_form_page.h"

#include "data/lookup_list.h"
#include "data/sql.h"
#include "data/table_select.h"
#include "datamanager/form_field_editors.h"
#include "platform/number_edit.h"

#include <QApplication>
#include <QDataWidgetMapper>
#include <QFormLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool IsBlank(const QVariant& value)
{
    // A text that holds only spaces is not blank.
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

// Whether what an editor holds is what the row holds, so that an editor the user left alone never
// writes (a NULL flag stays NULL, a date stored as text is not rewritten).
bool SameValue(const TColumnInfo& column, const QVariant& stored, const QVariant& edited)
{
    // Flags are compared through FlagOf before the blank test, so a NULL stored flag and an editor
    // that reads the same way through FlagOf count as equal.
    if (column.Kind == TColumnKind::Flag)
        return FlagOf(stored) == FlagOf(edited);
    // Exactly one blank side is a difference; two blank sides are not, so a stored NULL and an
    // empty editor count as unchanged.
    if (IsBlank(stored) || IsBlank(edited))
        return IsBlank(stored) && IsBlank(edited);
    switch (column.Kind) {
    case TColumnKind::Number:
        // The tolerance absorbs rounding: 0.1 + 0.2 against 0.3 counts as the same.
        return std::abs(stored.toDouble() - edited.toDouble()) < 1e-9;
    case TColumnKind::Integer:
    case TColumnKind::AutoNumber:
    case TColumnKind::BillingType:
        // Compared as 64-bit integers, so the text "5" and the number 5 are equal.
        return stored.toLongLong() == edited.toLongLong();
    case TColumnKind::Date:
        return StoredDate(stored) == StoredDate(edited);
    case TColumnKind::DateTime:
        // The editors show whole seconds.
        return StoredDateTime(stored).toSecsSinceEpoch() == StoredDateTime(edited).toSecsSinceEpoch();
    case TColumnKind::Level:
        // Trimmed, so a padded stored "A  " matches the chosen "A".
        return stored.toString().trimmed() == edited.toString().trimmed();
    default:
        return stored.toString() == edited.toString();
    }
}

// What is written for an edited value: NULL for an empty reference (a foreign key cannot hold the
// empty text) and for every empty non-text value.
QVariant ValueToWrite(const TColumnInfo& column, const QVariant& edited)
{
    // Every other value is written as the editor gives it.
    if (column.IsReference() && IsBlank(edited))
        return NullText();
    return edited;
}

} // namespace

// Moves values between the editors and the model's current row, through the editors' own reading of
// their column.
class TFormFieldDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Maps a model column index to its column, filled by BindEditors; an index without an entry
    // gives null, and the delegate then writes nothing for it.
    QHash<int, const TColumnInfo*> ColumnOfSection;

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* field = dynamic_cast<TFieldEditor*>(editor))
            field->SetValue(index.data(Qt::EditRole));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* field = dynamic_cast<TFieldEditor*>(editor);
        const TColumnInfo* column = ColumnOfSection.value(index.column());
        // An AutoNumber column is never written; its value comes from the database.
        if (!field || !column || column->Kind == TColumnKind::AutoNumber)
            return;
        // Text that is no number is never written as NULL; the post refuses it.
        if (auto* line = dynamic_cast<TFieldLineEdit*>(editor); line && line->HoldsNoNumber())
            return;
        // An untouched editor writes nothing, so submitting the mapper leaves the model clean, and
        // Post then has nothing to send.
        if (!Differs(editor, index))
            return;
        model->setData(index, ValueToWrite(*column, field->Value()), Qt::EditRole);
    }

    bool Differs(QWidget* editor, const QModelIndex& index) const
    {
        auto* field = dynamic_cast<TFieldEditor*>(editor);
        const TColumnInfo* column = ColumnOfSection.value(index.column());
        if (!field || !column || column->Kind == TColumnKind::AutoNumber)
            return false;
        // IsModified also calls this to find edits that are not yet in the model.
        return !SameValue(*column, index.data(Qt::EditRole), field->Value());
    }
};

TTableFormPage::TTableFormPage(const TTableInfo& table, QWidget* parent) : QWidget(parent), table_(table)
{
    // For example, the table Orders gives the object name tsOrders.
    setObjectName(QStringLiteral("ts") + table_.Table);
    BuildEditors();
    // Every focus change in the application arrives here; RememberFocus ignores widgets outside
    // the page.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { RememberFocus(now); });
}

TTableFormPage::~TTableFormPage()
{
    // Releases the mapper, the delegate and the model while the page still exists.
    Close();
}

void TTableFormPage::BuildEditors()
{
    auto* fields = new QWidget;
    auto* form = new QFormLayout(fields);
    for (const TColumnInfo& column : table_.Columns) {
        TEditorSlot slot;
        slot.Column = &column;
        // Each slot's Column points into table_.Columns.
        slot.Editor = MakeEditor(column);
        slot.Editor->setObjectName(column.Name);
        slot.Label = new QLabel(column.Name + QStringLiteral(":"));
        // Because the label is the editor's buddy, its mnemonic moves focus to the editor.
        slot.Label->setBuddy(slot.Editor);
        form->addRow(slot.Label, slot.Editor);
        slots_.push_back(slot);
    }
    auto* scroller = new QScrollArea;
    scroller->setWidgetResizable(true);
    scroller->setWidget(fields);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
}

QWidget* TTableFormPage::MakeEditor(const TColumnInfo& column)
{
    using TContent = TFieldLineEdit::TContent;
    // The lookup list is checked before the kind, so a reference column of any kind gets a combo.
    // The list is filled only by RefreshLookupLists, once a database is open.
    if (table_.HasLookupList(column)) {
        auto* combo = new TReferenceCombo;
        auto* list = new TLookupList(this);
        combo->SetList(list);
        lookupLists_.insert(column.Name, list);
        return combo;
    }
    switch (column.Kind) {
    case TColumnKind::LongText:
        return new TFieldTextEdit(column.Length);
    case TColumnKind::Number:
        return new TFieldLineEdit(TContent::Number, 0);
    case TColumnKind::Integer:
        return new TFieldLineEdit(TContent::Integer, 0);
    case TColumnKind::AutoNumber: {
        auto* edit = new TFieldLineEdit(TContent::Integer, 0);
        edit->setReadOnly(true);
        return edit;
    }
    case TColumnKind::Flag:
        return new TFlagBox;
    case TColumnKind::Date:
        // The argument is true only for DateTime columns.
        return new TNullableDateEdit(false);
    case TColumnKind::DateTime:
        return new TNullableDateEdit(true);
    case TColumnKind::Level: {
        auto* combo = new TChoiceCombo;
        // Three fixed choices; each stores its own letter.
        for (const char* level : {"A", "M", "U"})
            combo->addItem(QString::fromLatin1(level), QString::fromLatin1(level));
        return combo;
    }
    case TColumnKind::BillingType: {
        auto* combo = new TChoiceCombo;
        // The column's Length is the highest type: a Length of 3 gives the choices 0, 1, 2 and 3.
        for (int type = 0; type <= column.Length; ++type)
            combo->addItem(QString::number(type), type);
        return combo;
    }
    case TColumnKind::KeyText:
    case TColumnKind::Text:
        break;
    }
    // Text and KeyText columns end here, limited to the column's length.
    return new TFieldLineEdit(TContent::Text, column.Length);
}

void TTableFormPage::Open(const QSqlDatabase& database)
{
    // Opening again first drops everything from the previous open.
    Close();
    connectionName_ = database.connectionName();
    model_ = new TTableModel(this, database);
    model_->setTable(StoredTableName(database, table_.Table));
    // Edits stay in the model until submitAll in Post or DeleteCurrent.
    model_->setEditStrategy(QSqlTableModel::OnManualSubmit);
    // A fixed order: PostgreSQL hands an updated row back at the end otherwise, so a row number
    // would name another row after every write.
    const QSqlIndex key = model_->primaryKey();
    // Sorted by the first key field, or by column 0 when the table has no key.
    model_->setSort(key.isEmpty() ? 0 : model_->fieldIndex(key.fieldName(0)), Qt::AscendingOrder);
    if (!model_->select()) {
        // The error is copied first because Close deletes the model it belongs to.
        const QSqlError error = model_->lastError();
        Close();
        throw EDatabaseError(error.text(), error);
    }
    try {
        RefreshLookupLists();
    } catch (...) {
        // A failing lookup query leaves the page closed rather than half open.
        Close();
        throw;
    }
    BindEditors();
    // The first row, or no row (-1) when the table is empty.
    ShowRow(model_->rowCount() > 0 ? 0 : -1);
}

void TTableFormPage::Close()
{
    if (mapper_) {
        // The mapper is removed before the delegate and the model it uses.
        mapper_->clearMapping();
        delete mapper_;
        mapper_ = nullptr;
    }
    delete delegate_;
    delegate_ = nullptr;
    // Dropping the model finishes its result (and the transaction Firebird keeps for it).
    delete model_;
    model_ = nullptr;
    // After Close, the navigation methods find no model and do nothing.
    currentRow_ = -1;
    newRow_ = false;
}

void TTableFormPage::RefreshLookupLists()
{
    if (!model_)
        return;
    const QSqlDatabase database = model_->database();
    for (const TEditorSlot& slot : slots_) {
        TLookupList* list = lookupLists_.value(slot.Column->Name);
        if (!list)
            continue;
        // Only MakeEditor's lookup branch registers a list, and the editor it returns there is a
        // TReferenceCombo, so this cast holds.
        auto* combo = static_cast<TReferenceCombo*>(slot.Editor);
        // The shown value is kept across the refill and set back afterwards.
        const QVariant shown = combo->Value();
        // Only KeyText columns are filled as not optional.
        const bool optional = slot.Column->Kind != TColumnKind::KeyText;
        FillReferenceList(database, slot.Column->Reference, optional, *list);
        combo->SetValue(shown);
    }
}

void TTableFormPage::BindEditors()
{
    // Neither has a parent; Close deletes them.
    delegate_ = new TFormFieldDelegate;
    mapper_ = new QDataWidgetMapper;
    mapper_->setModel(model_);
    mapper_->setItemDelegate(delegate_);
    // Editor values reach the model only when Post calls submit().
    mapper_->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    for (const TEditorSlot& slot : slots_) {
        const int section = model_->fieldIndex(slot.Column->Name);
        // A column that the model does not have stays unbound, and its editor is not filled from
        // rows.
        if (section < 0)
            continue;
        delegate_->ColumnOfSection.insert(section, slot.Column);
        mapper_->addMapping(slot.Editor, section);
    }
}

bool TTableFormPage::ReadUpTo(int row)
{
    FetchUpTo(row);
    // True only when the row exists after as much reading as FetchUpTo allows.
    return model_ && row >= 0 && row < model_->rowCount();
}

void TTableFormPage::ReadAll()
{
    // Reads as far as possible, and stops early while changes are pending.
    FetchUpTo(std::numeric_limits<int>::max());
}

// Where the driver reads whole results, the table is read again with a higher row limit when the
// row lies beyond it; a row with changes not written stops that.
void TTableFormPage::FetchUpTo(int row)
{
    // Each pass either raises the limit and reads again, fetches the next batch, or stops.
    while (model_ && row >= model_->rowCount()) {
        if (model_->MayHaveMoreRows()) {
            // A new select would discard the pending changes, so reading stops here.
            if (model_->isDirty())
                return;
            model_->RaiseRowLimit();
            if (!model_->select())
                return;
            // The rows before the limit come back in the same order: the editors stay on their row.
            mapper_->setCurrentIndex(currentRow_);
        } else if (model_->canFetchMore()) {
            model_->fetchMore();
        } else {
            return;
        }
    }
}

void TTableFormPage::ShowRow(int row)
{
    // For -1 the mapper is not moved; the editors are emptied and disabled instead.
    currentRow_ = row;
    if (row >= 0) {
        mapper_->setCurrentIndex(row);
    } else {
        for (const TEditorSlot& slot : slots_)
            if (auto* field = dynamic_cast<TFieldEditor*>(slot.Editor))
                field->SetValue(QVariant());
    }
    for (const TEditorSlot& slot : slots_)
        slot.Editor->setEnabled(row >= 0);
    emit currentRowChanged(row);
}

bool TTableFormPage::SetCurrentRow(int row)
{
    if (!model_ || row < 0)
        return false;
    // The same row again is not posted.
    if (row == currentRow_)
        return true;
    // A modified row is posted before leaving it; if the post fails, the user stays there.
    if (IsModified() && !Post())
        return false;
    FetchUpTo(row);
    // The row lies beyond the last row there is.
    if (row >= model_->rowCount())
        return false;
    ShowRow(row);
    return true;
}

void TTableFormPage::Insert()
{
    if (!model_ || (IsModified() && !Post()))
        return;
    // The new row takes the current row's place, or row 0 when no row is shown, and the current
    // row moves down.
    const int row = std::max(currentRow_, 0);
    model_->insertRow(row);
    // Defaults are set before ShowRow, so the editors display them.
    PrimeNewRow(row);
    ShowRow(row);
    // Set after ShowRow; DeleteCurrent uses it to discard the row instead of deleting it in the
    // database.
    newRow_ = true;
}

void TTableFormPage::PrimeNewRow(int row)
{
    for (const TColumnInfo& column : table_.Columns) {
        const int section = model_->fieldIndex(column.Name);
        // Only columns with a valid default that exist in the model are set.
        if (column.Default.isValid() && section >= 0)
            model_->setData(model_->index(row, section), column.Default);
    }
}

// A number field holding text that is no number refuses the post, with the column named.
bool TTableFormPage::CheckNumbers()
{
    // Only the first editor holding text that is not a number is reported; it gets the focus with
    // its text selected.
    for (const TEditorSlot& slot : slots_) {
        auto* edit = dynamic_cast<TFieldLineEdit*>(slot.Editor);
        if (!edit || !edit->HoldsNoNumber())
            continue;
        lastError_ = TNumberEdit::NotANumberText(slot.Column->Name, edit->text());
        emit postFailed(lastError_);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    return true;
}

bool TTableFormPage::SubmitOrReport()
{
    if (model_->submitAll())
        return true;
    lastError_ = model_->lastError().text();
    // A refusal without text still gets a message.
    if (lastError_.trimmed().isEmpty())
        lastError_ = tr("The database refused the change.");
    emit postFailed(lastError_);
    return false;
}

bool TTableFormPage::Post()
{
    // With no row shown there is nothing to post, which counts as success.
    if (!model_ || currentRow_ < 0)
        return true;
    if (!CheckNumbers())
        return false;
    // The delegate writes only changed values, so isDirty tells whether anything is left to send.
    mapper_->submit();
    if (!model_->isDirty())
        return true;
    const int row = currentRow_;
    // The key is taken before the submit because the rows are read again in key order and the row
    // can move. A new row whose key the database has not yet numbered gives no key, and its old
    // row number is used instead.
    const QSqlRecord key = KeyOf(row);
    if (!SubmitOrReport()) {
        // The editors are put back on the row after the refused write.
        mapper_->setCurrentIndex(row);
        return false;
    }
    Reselect(RowOfKey(key, row));
    return true;
}

// The key values of a row; empty when the table has no key or the database has not numbered it yet.
QSqlRecord TTableFormPage::KeyOf(int row) const
{
    // Starts from the primary key's field list and fills in the row's values; any NULL among them
    // gives the empty record.
    QSqlRecord key = model_->primaryKey();
    const QSqlRecord values = model_->record(row);
    for (int field = 0; field < key.count(); ++field) {
        const QVariant value = values.value(key.fieldName(field));
        if (value.isNull())
            return {};
        key.setValue(field, value);
    }
    return key;
}

// The row holding the key, read as far as needed; fallback when no row does.
int TTableFormPage::RowOfKey(const QSqlRecord& key, int fallback)
{
    if (key.isEmpty())
        return fallback;
    // A linear scan that reads more rows as it goes, so it may read the whole table. Values
    // compare as text, so 5 and "5" match.
    for (int row = 0;; ++row) {
        FetchUpTo(row);
        if (row >= model_->rowCount())
            return fallback;
        const QSqlRecord values = model_->record(row);
        bool same = true;
        for (int field = 0; field < key.count() && same; ++field)
            same = values.value(key.fieldName(field)).toString() == key.value(field).toString();
        if (same)
            return row;
    }
}

void TTableFormPage::Cancel()
{
    if (!model_)
        return;
    const int row = currentRow_;
    // Drops every pending change, an inserted row included, and keeps the row number.
    model_->revertAll();
    Reselect(row);
}

bool TTableFormPage::DeleteCurrent()
{
    if (!model_ || currentRow_ < 0)
        return false;
    const int row = currentRow_;
    // Read before Reselect clears it.
    const bool neverWritten = newRow_;
    model_->revertAll();
    // A row that was never written only had to be reverted; nothing is deleted in the database.
    if (neverWritten) {
        Reselect(row);
        return true;
    }
    model_->removeRow(row);
    if (!SubmitOrReport()) {
        // A refused delete is reverted, so the row shows again.
        model_->revertAll();
        Reselect(row);
        return false;
    }
    Reselect(row);
    return true;
}

bool TTableFormPage::IsModified() const
{
    if (!model_ || currentRow_ < 0)
        return false;
    // Either the model holds changes, or an editor differs from its row without having been
    // submitted yet.
    if (model_->isDirty())
        return true;
    for (const TEditorSlot& slot : slots_) {
        const int section = model_->fieldIndex(slot.Column->Name);
        if (section >= 0 && delegate_->Differs(slot.Editor, model_->index(currentRow_, section)))
            return true;
    }
    return false;
}

void TTableFormPage::Refresh()
{
    if (!model_)
        return;
    const int row = currentRow_;
    // Pending changes are discarded before the table is read again.
    model_->revertAll();
    if (!model_->select()) {
        lastError_ = model_->lastError().text();
        throw EDatabaseError(lastError_, model_->lastError());
    }
    Reselect(row);
}

// After the model read the table again: the same row number where it still exists, else the last.
void TTableFormPage::Reselect(int preferredRow)
{
    // After a revert or a submit, no unwritten row remains.
    newRow_ = false;
    FetchUpTo(preferredRow);
    const int count = model_->rowCount();
    // Preferred row 7 in 5 rows gives 4, -1 gives 0, and an empty table gives -1.
    ShowRow(count == 0 ? -1 : std::min(std::max(preferredRow, 0), count - 1));
}

QWidget* TTableFormPage::Editor(const QString& column) const
{
    // Names are matched without regard to letter case.
    const TEditorSlot* slot = SlotOf(column);
    return slot ? slot->Editor : nullptr;
}

void TTableFormPage::SetColumnLabel(const QString& column, const QString& text)
{
    if (const TEditorSlot* slot = SlotOf(column))
        slot->Label->setText(text);
}

QString TTableFormPage::ColumnLabel(const QString& column) const
{
    const TEditorSlot* slot = SlotOf(column);
    return slot ? slot->Label->text() : QString();
}

QString TTableFormPage::FocusedColumn() const
{
    return focusedColumn_;
}

void TTableFormPage::RememberFocus(QWidget* now)
{
    // Walks up from the focused widget, so an inner part of an editor counts as that editor. Focus
    // outside the page leaves the last column unchanged.
    for (QWidget* widget = now; widget && widget != this; widget = widget->parentWidget()) {
        for (const TEditorSlot& slot : slots_) {
            if (slot.Editor == widget) {
                focusedColumn_ = slot.Column->Name;
                return;
            }
        }
    }
}

const TTableFormPage::TEditorSlot* TTableFormPage::SlotOf(const QString& column) const
{
    for (const TEditorSlot& slot : slots_)
        if (slot.Column->Name.compare(column, Qt::CaseInsensitive) == 0)
            return &slot;
    return nullptr;
}
