/*
 * Shows the rows of one SQL statement in a table view, reading them from a QSqlQueryModel only as
 * far as the view or a call needs them. TGridCells sits between that model and the view and adds
 * the optional check-box column. Open and Refresh store the connection name, statement and values,
 * then hand over to Run, which builds the query, records its columns and reapplies the column
 * layout. Refresh first captures the current record's key, the scroll offsets and the checked
 * keys, then finds them again in the new result. The layout lives in layout_, keyed by case-folded
 * column name: CaptureLayout fills it from the header before each rerun, close, save or check-box
 * change, and ApplyLayout pushes it back.
 */
#include "platform/data_grid.h"

#include "platform/ini_file.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// Fixed pixel width of the check-box section, set by ApplyLayout.
constexpr int kCheckColumnWidth = 24;
// A stored width beyond this is a damaged file, not a wish.
constexpr int kMaxColumnWidth = 4000;

// Layout keys are case-folded so that column names differing only in case share one layout entry.
QString Folded(const QString& name)
{
    return name.toCaseFolded();
}

// A column name that can stand as an INI key and be read back as the same name.
bool StorableName(const QString& name)
{
    // Spaces at either end, '=', line breaks, or a leading '[' or ';' would each change how the
    // line parses when read back (value separator, new line, section header, comment), so
    // SaveLayout skips such columns.
    return !name.trimmed().isEmpty() && name == name.trimmed() && !name.contains(QLatin1Char('=')) &&
           !name.contains(QLatin1Char('\r')) && !name.contains(QLatin1Char('\n')) &&
           !name.startsWith(QLatin1Char('[')) && !name.startsWith(QLatin1Char(';'));
}

} // namespace

// rows_ fetches from the database; model_ wraps it and is the model the view sees, which is why
// view columns can be offset from statement columns.
TDataGrid::TDataGrid(QWidget* parent)
    : TRecordGridView(parent), rows_(new QSqlQueryModel(this)), model_(new TGridCells(this))
{
    model_->setSourceModel(rows_);
    setModel(model_);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    // Rows of one height let the view place 100,000 rows without measuring each.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font's line height plus 6 pixels, e.g. 16 + 6 = 22.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Users may drag columns into a new order; CaptureLayout reads that order back from the
    // header's visual indexes.
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
}

TDataGrid::~TDataGrid()
{
    // Dropping the model's query finishes the result (and its Firebird transaction).
    rows_->clear();
}

void TDataGrid::Open(const QSqlDatabase& database, const QString& sql, const TParams& params)
{
    // The outgoing statement's layout is captured first, so columns sharing names keep their
    // widths and places.
    if (open_)
        CaptureLayout();
    connectionName_ = database.connectionName();
    sql_ = sql;
    params_ = params;
    quiet_ = true;
    // Runs on every exit, also when Run throws, so quiet_ is always cleared and exactly one
    // notification goes out.
    const auto notify = qScopeGuard([this] {
        quiet_ = false;
        NotifyCurrentRow();
    });
    Run();
    // On an empty result SetCurrentRow(0) returns false and there is no current row.
    SetCurrentRow(0);
}

void TDataGrid::Refresh()
{
    if (sql_.isEmpty())
        return;
    // Position and checked keys must be read before Run clears the model, since they come from the
    // old rows.
    const TPosition position = CapturePosition();
    const QList<QVariant> checkedKeys = CheckedKeys();
    if (open_)
        CaptureLayout();
    quiet_ = true;
    const auto notify = qScopeGuard([this] {
        quiet_ = false;
        NotifyCurrentRow();
    });
    Run();
    CheckRowsWithKeys(checkedKeys);
    RestorePosition(position);
}

void TDataGrid::Close()
{
    if (open_)
        CaptureLayout();
    rows_->clear();
    open_ = false;
    columns_.clear();
    connectionName_.clear();
    sql_.clear();
    params_.clear();
    // Sends -1 only if the last row sent was something else.
    NotifyCurrentRow();
}

void TDataGrid::Run()
{
    // open_ stays false until setQuery succeeds, so an exception from OpenQuery leaves the grid
    // closed while sql_ is kept for a later Refresh.
    open_ = false;
    rows_->clear();
    columns_.clear();
    QSqlQuery query = OpenQuery(QSqlDatabase::database(connectionName_, false), sql_, params_);
    // The record is read before the query is moved into the model, after which the local query is
    // no longer usable.
    columns_ = query.record();
    // Only the SQLite driver turns date-as-text handling on; any other driver, or none, turns it
    // off.
    model_->SetDatesAsText(query.driver() && query.driver()->dbmsType() == QSqlDriver::SQLite);
    rows_->setQuery(std::move(query));
    open_ = true;
    ApplyLayout();
}

// fetchMore reads one batch at a time; the loop stops once the row is loaded or the result ends,
// so a row past the end reads everything.
void TDataGrid::FetchUpTo(int row)
{
    while (row >= rows_->rowCount() && rows_->canFetchMore())
        rows_->fetchMore();
}

void TDataGrid::FetchAll()
{
    while (rows_->canFetchMore())
        rows_->fetchMore();
}

bool TDataGrid::IsEmpty() const
{
    return LoadedRowCount() == 0;
}

int TDataGrid::LoadedRowCount() const
{
    return model_->rowCount();
}

// Not const because it reads the result to its end.
int TDataGrid::RowCount()
{
    FetchAll();
    return LoadedRowCount();
}

int TDataGrid::CurrentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool TDataGrid::SetCurrentRow(int row)
{
    if (row < 0)
        return false;
    FetchUpTo(row);
    if (row >= LoadedRowCount())
        return false;
    // Keeps the current cell's column so the horizontal position does not jump; with none, the
    // first statement column after any check column is used, and 0 when there are no columns.
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0 && ColumnCount() > 0)
        column = ViewColumn(0);
    const QModelIndex target = model_->index(row, std::max(column, 0));
    // The rows just read must count in the scroll range before the view scrolls to one of them.
    executeDelayedItemsLayout();
    selectionModel()->setCurrentIndex(target,
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
    return true;
}

void TDataGrid::MoveLast()
{
    FetchAll();
    // On an empty result this asks for row -1, which SetCurrentRow refuses.
    SetCurrentRow(LoadedRowCount() - 1);
}

QString TDataGrid::ColumnName(int column) const
{
    return columns_.fieldName(column);
}

int TDataGrid::ColumnIndex(const QString& name) const
{
    return columns_.indexOf(name);
}

int TDataGrid::ColumnOrThrow(const QString& name) const
{
    const int column = ColumnIndex(name);
    if (column < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return column;
}

void TDataGrid::CheckColumnRange(int column) const
{
    if (column < 0 || column >= ColumnCount())
        throw EDatabaseError(QStringLiteral("Field number %1 not found").arg(column));
}

QVariant TDataGrid::Value(int column) const
{
    return ValueAt(CurrentRow(), column);
}

QVariant TDataGrid::Value(const QString& name) const
{
    return ValueAt(CurrentRow(), ColumnOrThrow(name));
}

QVariant TDataGrid::ValueAt(int row, int column) const
{
    // An unknown column throws even when the row is out of range; a row not yet read gives an
    // invalid QVariant instead of reading further.
    CheckColumnRange(column);
    if (row < 0 || row >= LoadedRowCount())
        return {};
    return model_->Raw(row, column);
}

QVariant TDataGrid::ValueAt(int row, const QString& name) const
{
    return ValueAt(row, ColumnOrThrow(name));
}

int TDataGrid::KeyColumnIndex() const
{
    // -1 both when no key is set and when the statement has no column of that name.
    return keyColumn_.isEmpty() ? -1 : ColumnIndex(keyColumn_);
}

int TDataGrid::ViewColumn(int column) const
{
    // With an offset of 1, statement column 2 is view column 3.
    return column + model_->Offset();
}

// The row whose column holds value, looking next to the hint first: a refresh after a write moves
// the record by one row at most.
int TDataGrid::FindRow(int column, const QVariant& value, int hint)
{
    // Negative hints are skipped, so a hint of 0 tries rows 0 and 1.
    for (const int row : {hint, hint - 1, hint + 1}) {
        if (row < 0)
            continue;
        FetchUpTo(row);
        if (row < LoadedRowCount() && model_->Raw(row, column) == value)
            return row;
    }
    // A full scan from row 0, reading further as needed; -1 once the result ends without a match.
    for (int row = 0;; ++row) {
        FetchUpTo(row);
        if (row >= LoadedRowCount())
            return -1;
        if (model_->Raw(row, column) == value)
            return row;
    }
}

TDataGrid::TPosition TDataGrid::CapturePosition() const
{
    TPosition position;
    position.Row = CurrentRow();
    const int key = KeyColumnIndex();
    // Without a current row or a key column, Key stays null and RestorePosition falls back on the
    // row number.
    if (position.Row >= 0 && key >= 0)
        position.Key = model_->Raw(position.Row, key);
    position.ScrollTop = verticalScrollBar()->value();
    position.ScrollLeft = horizontalScrollBar()->value();
    return position;
}

void TDataGrid::RestorePosition(const TPosition& position)
{
    int row = -1;
    const int key = KeyColumnIndex();
    if (key >= 0 && !position.Key.isNull())
        row = FindRow(key, position.Key, position.Row);
    // E.g. old row 7, record gone, 5 rows left: row becomes min(max(7, 0), 4) = 4. With an empty
    // result row is -1 and nothing becomes current.
    if (row < 0) {
        FetchUpTo(position.Row);
        row = std::min(std::max(position.Row, 0), LoadedRowCount() - 1);
    }
    // One page of rows past the old scroll top is read so the scroll range can reach the old
    // value; a 440-pixel viewport with 22-pixel rows reads up to ScrollTop + 20.
    const int pageRows =
        std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
    FetchUpTo(position.ScrollTop + pageRows);
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(position.ScrollTop);
    horizontalScrollBar()->setValue(position.ScrollLeft);
    // Made current last; scrollTo then moves only when the row is off screen, keeping the restored
    // scroll position otherwise.
    if (row >= 0)
        SetCurrentRow(row);
}

QList<QVariant> TDataGrid::CheckedKeys() const
{
    QList<QVariant> keys;
    const int key = KeyColumnIndex();
    // Without a key column no keys are kept, and CheckRowsWithKeys later checks nothing.
    if (key < 0)
        return keys;
    for (const int row : model_->Checked())
        keys.append(model_->Raw(row, key));
    return keys;
}

void TDataGrid::CheckRowsWithKeys(const QList<QVariant>& keys)
{
    const int key = KeyColumnIndex();
    if (key < 0 || keys.isEmpty())
        return;
    QList<QVariant> missing = keys;
    // Reads on only until every key is matched; removeOne drops one copy per match, so a key
    // listed twice checks two rows. Keys never found make it read to the end.
    for (int row = 0; !missing.isEmpty(); ++row) {
        FetchUpTo(row);
        if (row >= LoadedRowCount())
            return;
        if (missing.removeOne(model_->Raw(row, key)))
            model_->SetChecked(row, true);
    }
}

void TDataGrid::SetCheckBoxes(bool on)
{
    if (on == HasCheckBoxes())
        return;
    // View column numbers shift when the check column comes or goes, so the layout is captured
    // before and reapplied after.
    if (open_)
        CaptureLayout();
    model_->SetCheckColumn(on);
    if (on)
        horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    else if (model_->columnCount() > 0)
        horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    if (open_)
        ApplyLayout();
}

bool TDataGrid::HasCheckBoxes() const
{
    return model_->HasCheckColumn();
}

bool TDataGrid::IsChecked(int row) const
{
    return model_->IsChecked(row);
}

void TDataGrid::SetChecked(int row, bool checked)
{
    model_->SetChecked(row, checked);
}

QList<int> TDataGrid::CheckedRows() const
{
    return model_->CheckedRows();
}

void TDataGrid::CheckAll()
{
    if (!HasCheckBoxes())
        return;
    FetchAll();
    model_->SetAllChecked(true);
}

void TDataGrid::UncheckAll()
{
    model_->SetAllChecked(false);
}

QString TDataGrid::LayoutSection() const
{
    const QWidget* owner = window();
    // When the grid is its own window or either name is empty, only the grid's name is used; an
    // empty result means no layout is saved or restored.
    if (owner == this || owner->objectName().isEmpty() || objectName().isEmpty())
        return objectName();
    return owner->objectName() + QLatin1Char('.') + objectName();
}

void TDataGrid::CaptureLayout()
{
    const QHeaderView* header = horizontalHeader();
    QList<int> visualOrder(ColumnCount());
    std::iota(visualOrder.begin(), visualOrder.end(), 0);
    // The rank in visual order, not the visual index, is stored as Position, so the check column
    // never counts.
    std::stable_sort(visualOrder.begin(), visualOrder.end(), [&](int a, int b) {
        return header->visualIndex(ViewColumn(a)) < header->visualIndex(ViewColumn(b));
    });
    for (int position = 0; position < visualOrder.size(); ++position) {
        const int column = visualOrder[position];
        TColumnLayout& entry = layout_[Folded(ColumnName(column))];
        entry.Position = position;
        entry.Hidden = header->isSectionHidden(ViewColumn(column));
        // A hidden section reads width 0, so a hidden column keeps its earlier width.
        if (!entry.Hidden)
            entry.Width = header->sectionSize(ViewColumn(column));
    }
}

void TDataGrid::ApplyLayout()
{
    QHeaderView* header = horizontalHeader();
    if (HasCheckBoxes()) {
        header->setSectionResizeMode(0, QHeaderView::Fixed);
        header->resizeSection(0, kCheckColumnWidth);
    }
    ApplyColumnOrder();
    int visible = 0;
    for (int column = 0; column < ColumnCount(); ++column) {
        const auto entry = layout_.constFind(Folded(ColumnName(column)));
        // Columns without an entry are shown and keep the header's width; widths of 0 or less are
        // ignored and larger ones cut to kMaxColumnWidth.
        const bool hidden = entry != layout_.cend() && entry->Hidden;
        if (entry != layout_.cend() && entry->Width > 0)
            header->resizeSection(ViewColumn(column), std::min(entry->Width, kMaxColumnWidth));
        header->setSectionHidden(ViewColumn(column), hidden);
        visible += hidden ? 0 : 1;
    }
    // A layout that hides every column would leave an unusable grid.
    if (visible == 0)
        for (int column = 0; column < ColumnCount(); ++column)
            header->setSectionHidden(ViewColumn(column), false);
}

// The columns the layout places, by their stored positions; then the others in the statement's
// order.
void TDataGrid::ApplyColumnOrder()
{
    QHeaderView* header = horizontalHeader();
    QList<int> order(ColumnCount());
    std::iota(order.begin(), order.end(), 0);
    const auto rank = [this](int column) {
        const auto entry = layout_.constFind(Folded(ColumnName(column)));
        const bool placed = entry != layout_.cend() && entry->Position >= 0;
        // E.g. stored B=0, A=1, C unplaced: B and A rank (0,0) and (0,1), C ranks (1, its index),
        // giving B, A, C.
        return std::pair(placed ? 0 : 1, placed ? entry->Position : column);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank(a) < rank(b); });
    int visual = 0;
    // The check column goes to visual 0 first so the statement columns follow it.
    if (HasCheckBoxes())
        header->moveSection(header->visualIndex(0), visual++);
    for (const int column : order)
        header->moveSection(header->visualIndex(ViewColumn(column)), visual++);
}

void TDataGrid::SaveLayout(TIniFile& ini)
{
    const QString section = LayoutSection();
    if (!open_ || section.isEmpty())
        return;
    CaptureLayout();
    // Erasing first leaves only this statement's columns in the section, in their original case.
    ini.EraseSection(section);
    for (int column = 0; column < ColumnCount(); ++column) {
        const QString name = ColumnName(column);
        if (!StorableName(name))
            continue;
        const TColumnLayout& entry = layout_[Folded(name)];
        ini.WriteString(section, name, ColumnLayoutText(entry));
    }
}

void TDataGrid::RestoreLayout(const TIniFile& ini)
{
    const QString section = LayoutSection();
    if (section.isEmpty())
        return;
    // Replaces layout_ instead of merging; entries ParseColumnLayout rejects under the width limit
    // are dropped.
    layout_.clear();
    for (const QString& name : ini.Keys(section)) {
        const std::optional<TColumnLayout> entry =
            ParseColumnLayout(ini.ReadString(section, name, QString()), kMaxColumnWidth);
        if (entry)
            layout_.insert(Folded(name), *entry);
    }
    if (open_)
        ApplyLayout();
}

void TDataGrid::SaveLayout(const QString& iniFileName)
{
    // Returns before touching the file when there is nothing to save.
    if (!open_ || LayoutSection().isEmpty())
        return;
    TIniFile ini(iniFileName);
    SaveLayout(ini);
    ini.Save(iniFileName);
}

void TDataGrid::RestoreLayout(const QString& iniFileName)
{
    RestoreLayout(TIniFile(iniFileName));
}

void TDataGrid::NotifyCurrentRow()
{
    const int row = CurrentRow();
    // Sends only on a change from the last row sent, so a Refresh that ends on the same row sends
    // nothing.
    if (row == lastNotifiedRow_)
        return;
    lastNotifiedRow_ = row;
    emit currentRowChanged(row);
}

void TDataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Row changes during Open and Refresh are held back here; their scope guards send the final
    // one.
    if (!quiet_)
        NotifyCurrentRow();
}

void TDataGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // A double click on empty space below the rows gives an invalid index and emits nothing.
    const QModelIndex under = indexAt(event->position().toPoint());
    if (under.isValid())
        emit rowDoubleClicked(under.row());
}
