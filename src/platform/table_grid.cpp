#include "platform/table_grid.h"

#include "data/sql.h"
#include "data/table_select.h"
#include "platform/grid_cells.h"
#include "platform/ini_file.h"
#include "platform/table_model.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <utility>

namespace {

constexpr int kCheckColumnWidth = 24;
// A stored width beyond this is a damaged file, not a wish.
constexpr int kMaxColumnWidth = 4000;
const QString kCountKey = QStringLiteral("Count");

QString ErrorText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("The database gave no reason.") : text;
}

// A column name that can stand as an INI key beside "Count" and be read back as the same name.
bool StorableName(const QString& name)
{
    return !name.trimmed().isEmpty() && name == name.trimmed() && !name.contains(QLatin1Char('=')) &&
           !name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n')) &&
           !name.startsWith(QLatin1Char('[')) && !name.startsWith(QLatin1Char(';')) &&
           name.compare(kCountKey, Qt::CaseInsensitive) != 0;
}

bool HasNull(const QVariantList& values)
{
    return std::any_of(values.cbegin(), values.cend(), [](const QVariant& value) { return value.isNull(); });
}

} // namespace

// Every move of the current row, by keyboard, mouse or program, passes here first: the row left is
// written, and the move is refused when the database refuses the row.
class TRowLeaveGuard : public QItemSelectionModel
{
public:
    TRowLeaveGuard(QAbstractItemModel* model, TTableGrid* grid)
        : QItemSelectionModel(model, grid), grid_(grid)
    {
    }

    void setCurrentIndex(const QModelIndex& index, SelectionFlags command) override
    {
        const int from = currentIndex().row();
        if (!index.isValid() || !currentIndex().isValid() || index.row() == from) {
            QItemSelectionModel::setCurrentIndex(index, command);
            return;
        }
        const int column = index.column();
        const int row = grid_->LeaveCurrentRow(index.row());
        if (row < 0)
            return;
        QItemSelectionModel::setCurrentIndex(model()->index(row, column), command);
    }

    // A click on another row whose move was refused must not select that row either.
    void select(const QItemSelection& selection, SelectionFlags command) override
    {
        const QModelIndex current = currentIndex();
        if (current.isValid() && !selection.isEmpty()) {
            const bool coversCurrent =
                std::any_of(selection.cbegin(), selection.cend(), [&](const QItemSelectionRange& range) {
                    return range.top() <= current.row() && current.row() <= range.bottom();
                });
            if (!coversCurrent)
                return;
        }
        QItemSelectionModel::select(selection, command);
    }
    using QItemSelectionModel::select;

private:
    TTableGrid* grid_;
};

// Remembers the editor it made, so that the grid can take its text before the row is written.
class TTableGrid::TCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor_ = editor;
        return editor;
    }
    QWidget* Editor() const { return editor_; }

private:
    mutable QPointer<QWidget> editor_;
};

TTableGrid::TTableGrid(QWidget* parent)
    : TRecordGridView(parent), cells_(new TGridCells(this)), delegate_(new TCellDelegate(this))
{
    cells_->SetCheckColumn(true);
    setModel(cells_);
    QItemSelectionModel* standard = selectionModel();
    setSelectionModel(new TRowLeaveGuard(cells_, this));
    delete standard;
    setItemDelegate(delegate_);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed | SelectedClicked);
    setWordWrap(false);
    // Rows of one height let the view place many rows without measuring each.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { NoteLayoutChange(); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { NoteLayoutChange(); });
}

TTableGrid::~TTableGrid()
{
    Close();
}

void TTableGrid::OpenTable(const QSqlDatabase& database, const QString& table)
{
    Close();
    auto model = std::make_unique<TTableModel>(nullptr, database);
    model->setEditStrategy(QSqlTableModel::OnRowChange);
    model->setTable(StoredTableName(database, table));
    const QSqlIndex key = model->primaryKey();
    // In key order, as the table's index gives it: a row keeps its place when it is written again,
    // and a longer read gives the same first rows.
    model->setSort(key.isEmpty() ? 0 : model->fieldIndex(key.fieldName(0)), Qt::AscendingOrder);
    model->MoreRowsWanted = [this] { ReadFurtherSoon(); };
    if (!model->select())
        throw EDatabaseError(ErrorText(model->lastError()), model->lastError());
    for (int field = 0; field < key.count(); ++field)
        keyColumns_.append(model->fieldIndex(key.fieldName(field)));
    model->setParent(this);
    tableModel_ = model.release();
    tableName_ = table;
    Show(tableModel_, database);
}

void TTableGrid::OpenQuery(const QSqlDatabase& database, const QString& sql)
{
    Close();
    auto model = std::make_unique<QSqlQueryModel>();
    model->setQuery(::OpenQuery(database, sql));
    model->setParent(this);
    queryModel_ = model.release();
    sql_ = sql;
    Show(queryModel_, database);
}

void TTableGrid::Show(QSqlQueryModel* model, const QSqlDatabase& database)
{
    connectionName_ = database.connectionName();
    applyingLayout_ = true;
    const auto applied = qScopeGuard([this] { applyingLayout_ = false; });
    cells_->SetDatesAsText(database.driver() && database.driver()->dbmsType() == QSqlDriver::SQLite);
    cells_->setSourceModel(model);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    horizontalHeader()->resizeSection(0, kCheckColumnWidth);
    layoutChanged_ = false;
    SetCurrentRow(0);
}

void TTableGrid::Close()
{
    DiscardEditor();
    if (tableModel_)
        RevertRows(-1);
    cells_->setSourceModel(nullptr);
    // Deleting a model finishes its result (and its Firebird transaction).
    delete tableModel_;
    delete queryModel_;
    tableModel_ = nullptr;
    queryModel_ = nullptr;
    connectionName_.clear();
    tableName_.clear();
    sql_.clear();
    keyColumns_.clear();
    insertedRow_ = -1;
    layoutChanged_ = false;
    NotifyCurrentRow();
}

QSqlQueryModel* TTableGrid::Model() const
{
    if (tableModel_)
        return tableModel_;
    return queryModel_;
}

int TTableGrid::CurrentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool TTableGrid::SetCurrentRow(int row)
{
    if (row < 0 || !IsOpen())
        return false;
    FetchUpTo(row);
    if (row >= LoadedRowCount())
        return false;
    int column = currentIndex().isValid() ? currentIndex().column() : ViewColumn(0);
    if (column >= cells_->columnCount())
        column = 0;
    // The rows just read must count in the scroll range before the view scrolls to one of them.
    executeDelayedItemsLayout();
    leaveRefused_ = false;
    selectionModel()->setCurrentIndex(cells_->index(row, column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (leaveRefused_)
        return false;
    scrollTo(currentIndex());
    return true;
}

int TTableGrid::LeaveCurrentRow(int row)
{
    const int from = CurrentRow();
    if (!tableModel_ || from < 0 || reverting_)
        return row;
    CommitEditor();
    if (from == insertedRow_ && RowIsEmpty(from)) {
        DropInsertedRow();
        row = row > from ? row - 1 : row;
    } else if (RowModified(from) && !WriteCurrentRow()) {
        leaveRefused_ = true;
        return -1;
    }
    FetchUpTo(row);
    return std::min(row, LoadedRowCount() - 1);
}

bool TTableGrid::RowModified(int row) const
{
    if (!tableModel_ || row < 0)
        return false;
    if (row == insertedRow_)
        return true;
    for (int column = 0; column < ColumnCount(); ++column)
        if (tableModel_->isDirty(tableModel_->index(row, column)))
            return true;
    return false;
}

bool TTableGrid::RowIsEmpty(int row) const
{
    for (int column = 0; column < ColumnCount(); ++column)
        if (!cells_->Raw(row, column).isNull())
            return false;
    return true;
}

// Drops the changes of the row (of every row for -1). The view moves the current row off a row
// that goes; that move has nothing to write.
void TTableGrid::RevertRows(int row)
{
    const bool wasReverting = std::exchange(reverting_, true);
    const auto restore = qScopeGuard([&] { reverting_ = wasReverting; });
    if (row < 0)
        tableModel_->revertAll();
    else
        tableModel_->revertRow(row);
}

void TTableGrid::DropInsertedRow()
{
    const int row = insertedRow_;
    insertedRow_ = -1;
    RevertRows(row);
}

bool TTableGrid::WriteCurrentRow()
{
    const int row = CurrentRow();
    const bool inserted = row == insertedRow_;
    if (!tableModel_->submitAll()) {
        RecordError(ErrorText(tableModel_->lastError()));
        return false;
    }
    lastError_.clear();
    if (inserted)
        insertedRow_ = -1;
    AfterWrite(row, inserted);
    return true;
}

// The model reads back only the row written. Two cases need the rows read again: a new row whose
// key the database chose and the driver cannot tell (it would be looked up by a NULL key and show
// as empty), and SQLite, where writing rewinds the unfinished result the model reads from.
void TTableGrid::AfterWrite(int row, bool inserted)
{
    const bool keyUnknown = inserted && !keyColumns_.isEmpty() && HasNull(KeyOf(row));
    const QSqlDriver* driver = tableModel_->database().driver();
    const bool rewound =
        driver && driver->hasFeature(QSqlDriver::SimpleLocking) && tableModel_->canFetchMore();
    if (!keyUnknown && !rewound)
        return;
    const QString error = Reselect(row);
    if (!error.isEmpty())
        RecordError(error);
}

bool TTableGrid::Post()
{
    if (!tableModel_)
        return true;
    CommitEditor();
    const int row = CurrentRow();
    if (!RowModified(row))
        return true;
    return WriteCurrentRow();
}

void TTableGrid::Insert()
{
    if (!tableModel_ || !Post())
        return;
    const int row = std::max(CurrentRow(), 0);
    if (!tableModel_->insertRow(row)) {
        RecordError(ErrorText(tableModel_->lastError()));
        return;
    }
    insertedRow_ = row;
    SetCurrentRow(row);
}

bool TTableGrid::DeleteCurrent()
{
    const int row = CurrentRow();
    if (!tableModel_ || row < 0)
        return false;
    DiscardEditor();
    if (row == insertedRow_) {
        Cancel();
        return true;
    }
    RevertRows(-1);
    if (!tableModel_->removeRow(row) || !tableModel_->submitAll()) {
        lastError_ = ErrorText(tableModel_->lastError());
        RevertRows(row);
        return false;
    }
    lastError_.clear();
    // The model keeps an empty line for the deleted row until the rows are read again.
    const QString error = Reselect(row);
    if (!error.isEmpty())
        lastError_ = error;
    return true;
}

void TTableGrid::Cancel()
{
    if (!tableModel_)
        return;
    DiscardEditor();
    const int row = CurrentRow();
    const bool dropsRow = insertedRow_ >= 0;
    insertedRow_ = -1;
    RevertRows(-1);
    if (dropsRow && row >= 0)
        SetCurrentRow(std::min(row, LoadedRowCount() - 1));
}

bool TTableGrid::IsModified() const
{
    return tableModel_ && (insertedRow_ >= 0 || tableModel_->isDirty());
}

void TTableGrid::Refresh()
{
    if (!IsOpen())
        return;
    DiscardEditor();
    if (tableModel_) {
        insertedRow_ = -1;
        RevertRows(-1);
    }
    const QString error = Reselect(CurrentRow());
    if (!error.isEmpty())
        throw EDatabaseError(error);
}

// Reads the rows again, keeping the record of row current (or that row number), the scroll
// position and the checked records. The database's message when it refused, else empty.
QString TTableGrid::Reselect(int row)
{
    TPosition position = CapturePosition();
    position.Row = row;
    position.Key = KeyOf(row);
    const QList<QVariantList> checkedKeys = CheckedKeys();
    const int loadedBefore = LoadedRowCount();
    if (tableModel_) {
        if (!tableModel_->select())
            return ErrorText(tableModel_->lastError());
    } else {
        try {
            queryModel_->setQuery(::OpenQuery(QSqlDatabase::database(connectionName_, false), sql_));
        } catch (const EDatabaseError& error) {
            return error.Message();
        }
    }
    CheckRowsWithKeys(checkedKeys, loadedBefore);
    RestorePosition(position);
    return {};
}

void TTableGrid::CommitEditor()
{
    QWidget* editor = delegate_->Editor();
    if (state() != EditingState || !editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TTableGrid::DiscardEditor()
{
    QWidget* editor = delegate_->Editor();
    if (state() == EditingState && editor)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TTableGrid::RecordError(const QString& message)
{
    lastError_ = message;
    emit postFailed(message);
}

// The cursor alone writes rows (when it leaves one, or on Post), and Cancel alone drops them: the
// end of a cell's edit does neither.
void TTableGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint == QAbstractItemDelegate::SubmitModelCache || hint == QAbstractItemDelegate::RevertModelCache)
        hint = QAbstractItemDelegate::NoHint;
    QTableView::closeEditor(editor, hint);
}

int TTableGrid::CurrentColumn() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.column() < cells_->Offset())
        return -1;
    return current.column() - cells_->Offset();
}

bool TTableGrid::SetCurrentColumn(int column)
{
    if (column < 0 || column >= ColumnCount() || CurrentRow() < 0)
        return false;
    selectionModel()->setCurrentIndex(cells_->index(CurrentRow(), ViewColumn(column)),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

int TTableGrid::ColumnCount() const
{
    return IsOpen() ? Model()->record().count() : 0;
}

QString TTableGrid::ColumnName(int column) const
{
    return IsOpen() ? Model()->record().fieldName(column) : QString();
}

int TTableGrid::ColumnIndex(const QString& name) const
{
    return IsOpen() ? Model()->record().indexOf(name) : -1;
}

void TTableGrid::CheckColumnRange(int column) const
{
    if (column < 0 || column >= ColumnCount())
        throw EDatabaseError(QStringLiteral("Field number %1 not found").arg(column));
}

QVariant TTableGrid::ValueAt(int row, int column) const
{
    CheckColumnRange(column);
    if (row < 0 || row >= LoadedRowCount())
        return {};
    return cells_->Raw(row, column);
}

bool TTableGrid::SetValue(int column, const QVariant& value)
{
    const int row = CurrentRow();
    if (!tableModel_ || row < 0 || column < 0 || column >= ColumnCount())
        return false;
    return cells_->setData(cells_->index(row, ViewColumn(column)), value, Qt::EditRole);
}

int TTableGrid::LoadedRowCount() const
{
    return IsOpen() ? Model()->rowCount() : 0;
}

int TTableGrid::RowCount()
{
    FetchAll();
    return LoadedRowCount();
}

bool TTableGrid::ReadUpTo(int row)
{
    FetchUpTo(row);
    return row >= 0 && row < LoadedRowCount();
}

void TTableGrid::FetchUpTo(int row)
{
    while (row >= LoadedRowCount() && FetchMoreRows()) {
    }
}

void TTableGrid::FetchAll()
{
    if (auto* limited = static_cast<TTableModel*>(tableModel_);
        limited && limited->MayHaveMoreRows() && Post()) {
        limited->RemoveRowLimit();
        if (const QString error = Reselect(CurrentRow()); !error.isEmpty())
            RecordError(error);
    }
    while (FetchMoreRows()) {
    }
}

// Reads the next rows; false when there are none (or the rows could not be read again).
bool TTableGrid::FetchMoreRows()
{
    if (auto* limited = static_cast<TTableModel*>(tableModel_); limited && limited->MayHaveMoreRows())
        return ReadFurther();
    QSqlQueryModel* model = Model();
    if (!model || !model->canFetchMore())
        return false;
    model->fetchMore();
    return true;
}

// Reads the table again with a higher row limit, after writing the row typed in; the current row,
// the scroll position and the checked rows stay.
bool TTableGrid::ReadFurther()
{
    auto* limited = static_cast<TTableModel*>(tableModel_);
    if (!limited || !limited->MayHaveMoreRows() || !Post())
        return false;
    limited->RaiseRowLimit();
    if (const QString error = Reselect(CurrentRow()); !error.isEmpty()) {
        RecordError(error);
        return false;
    }
    return true;
}

// The view asks for more rows while it lays itself out; they are read once it is done.
void TTableGrid::ReadFurtherSoon()
{
    if (readFurtherPending_)
        return;
    readFurtherPending_ = true;
    QTimer::singleShot(0, this, [this] {
        readFurtherPending_ = false;
        ReadFurther();
    });
}

int TTableGrid::ViewColumn(int column) const
{
    return column + cells_->Offset();
}

QVariantList TTableGrid::KeyOf(int row) const
{
    QVariantList key;
    if (row < 0 || row >= LoadedRowCount())
        return key;
    for (const int column : keyColumns_)
        key.append(cells_->Raw(row, column));
    return key;
}

TTableGrid::TPosition TTableGrid::CapturePosition() const
{
    TPosition position;
    position.Row = CurrentRow();
    position.Column = CurrentColumn();
    position.Key = KeyOf(position.Row);
    position.ScrollTop = verticalScrollBar()->value();
    position.ScrollLeft = horizontalScrollBar()->value();
    return position;
}

// The record is looked for next to its old row only: a write moves it by one row at most, and a
// search further would read a large table to its end.
void TTableGrid::RestorePosition(const TPosition& position)
{
    int row = -1;
    if (!position.Key.isEmpty() && !HasNull(position.Key)) {
        for (const int candidate : {position.Row, position.Row - 1, position.Row + 1}) {
            FetchUpTo(candidate);
            if (candidate >= 0 && KeyOf(candidate) == position.Key) {
                row = candidate;
                break;
            }
        }
    }
    if (row < 0) {
        FetchUpTo(position.Row);
        row = std::min(std::max(position.Row, 0), LoadedRowCount() - 1);
    }
    const int pageRows =
        std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
    FetchUpTo(position.ScrollTop + pageRows);
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(position.ScrollTop);
    horizontalScrollBar()->setValue(position.ScrollLeft);
    if (row >= 0 && SetCurrentRow(row) && position.Column >= 0)
        SetCurrentColumn(position.Column);
}

QList<QVariantList> TTableGrid::CheckedKeys() const
{
    QList<QVariantList> keys;
    if (keyColumns_.isEmpty())
        return keys;
    for (const int row : cells_->Checked())
        keys.append(KeyOf(row));
    return keys;
}

// Looks through as many rows as were read before (and a few more, for rows inserted meanwhile).
void TTableGrid::CheckRowsWithKeys(QList<QVariantList> keys, int scanRows)
{
    const int limit = scanRows + static_cast<int>(keys.size());
    for (int row = 0; !keys.isEmpty() && row < limit; ++row) {
        FetchUpTo(row);
        if (row >= LoadedRowCount())
            return;
        if (keys.removeOne(KeyOf(row)))
            cells_->SetChecked(row, true);
    }
}

bool TTableGrid::IsChecked(int row) const
{
    return cells_->IsChecked(row);
}

void TTableGrid::SetChecked(int row, bool checked)
{
    cells_->SetChecked(row, checked);
}

QList<int> TTableGrid::CheckedRows() const
{
    return cells_->CheckedRows();
}

void TTableGrid::CheckAll()
{
    FetchAll();
    cells_->SetAllChecked(true);
}

void TTableGrid::UncheckAll()
{
    cells_->SetAllChecked(false);
}

QString TTableGrid::LayoutSection() const
{
    return tableName_.isEmpty() ? QString() : QStringLiteral("Grid-") + tableName_;
}

void TTableGrid::NoteLayoutChange()
{
    if (!applyingLayout_ && IsOpen())
        layoutChanged_ = true;
}

void TTableGrid::SaveLayout(TIniFile& ini)
{
    const QString section = LayoutSection();
    if (section.isEmpty() || !IsOpen())
        return;
    const QHeaderView* header = horizontalHeader();
    QList<int> visualOrder(ColumnCount());
    std::iota(visualOrder.begin(), visualOrder.end(), 0);
    std::stable_sort(visualOrder.begin(), visualOrder.end(), [&](int a, int b) {
        return header->visualIndex(ViewColumn(a)) < header->visualIndex(ViewColumn(b));
    });
    ini.EraseSection(section);
    ini.WriteInteger(section, kCountKey, ColumnCount());
    for (int position = 0; position < visualOrder.size(); ++position) {
        const int column = visualOrder[position];
        if (!StorableName(ColumnName(column)))
            continue;
        TColumnLayout entry;
        entry.Position = position;
        entry.Hidden = header->isSectionHidden(ViewColumn(column));
        entry.Width = entry.Hidden ? -1 : header->sectionSize(ViewColumn(column));
        ini.WriteString(section, ColumnName(column), ColumnLayoutText(entry));
    }
    layoutChanged_ = false;
}

void TTableGrid::RestoreLayout(const TIniFile& ini)
{
    const QString section = LayoutSection();
    if (section.isEmpty() || !IsOpen() || ini.ReadInteger(section, kCountKey, -1) != ColumnCount())
        return;
    QHash<QString, TColumnLayout> layout;
    for (int column = 0; column < ColumnCount(); ++column) {
        const QString name = ColumnName(column);
        if (!StorableName(name))
            continue;
        const std::optional<TColumnLayout> entry =
            ParseColumnLayout(ini.ReadString(section, name, QString()), kMaxColumnWidth);
        if (entry)
            layout.insert(name.toCaseFolded(), *entry);
    }
    ApplyLayout(layout);
}

// The columns the layout places, by their stored positions, then the others in the table's order.
void TTableGrid::ApplyLayout(const QHash<QString, TColumnLayout>& layout)
{
    applyingLayout_ = true;
    const auto applied = qScopeGuard([this] { applyingLayout_ = false; });
    QHeaderView* header = horizontalHeader();
    const auto entryOf = [&](int column) { return layout.constFind(ColumnName(column).toCaseFolded()); };
    QList<int> order(ColumnCount());
    std::iota(order.begin(), order.end(), 0);
    const auto rank = [&](int column) {
        const auto entry = entryOf(column);
        const bool placed = entry != layout.cend() && entry->Position >= 0;
        return std::pair(placed ? 0 : 1, placed ? entry->Position : column);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank(a) < rank(b); });
    header->moveSection(header->visualIndex(0), 0);
    int visual = 1;
    for (const int column : order)
        header->moveSection(header->visualIndex(ViewColumn(column)), visual++);
    int visible = 0;
    for (int column = 0; column < ColumnCount(); ++column) {
        const auto entry = entryOf(column);
        const bool hidden = entry != layout.cend() && entry->Hidden;
        if (entry != layout.cend() && entry->Width > 0)
            header->resizeSection(ViewColumn(column), entry->Width);
        header->setSectionHidden(ViewColumn(column), hidden);
        visible += hidden ? 0 : 1;
    }
    // A layout that hides every column would leave an unusable grid.
    if (visible == 0)
        for (int column = 0; column < ColumnCount(); ++column)
            header->setSectionHidden(ViewColumn(column), false);
    layoutChanged_ = false;
}

void TTableGrid::NotifyCurrentRow()
{
    const int row = CurrentRow();
    if (row == lastNotifiedRow_)
        return;
    lastNotifiedRow_ = row;
    emit currentRowChanged(row);
}

void TTableGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    NotifyCurrentRow();
}
