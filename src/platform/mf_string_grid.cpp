/*
 * Implements the grid by keeping data rows in the QTableWidget shifted by one, so a grid row r is
 * table row r - 1 and row 0 maps to the horizontal header items. Cell records ride in
 * TMFStringGridItem objects, which the item prototype and SetCells create, so Sort, by taking
 * every item out and putting it back in a new order, carries records with their rows. Editing runs
 * through TMFStringGridDelegate: it seeds the editor, asks OnGetEditText, and hands the result to
 * CommitEditorText, which applies EOLToSpace, sets Modified and raises OnSetEditText only on a
 * real change. Sort commits an open editor before moving items, and DeleteRow restores the current
 * cell and scroll position after removing a row.
 */
#include "platform/mf_string_grid.h"

#include "platform/ini_file.h"
#include "util/quor_strings.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaProperty>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QChar Tab(u'\t');
const QChar Quote(u'"');

// A cell item that may own the cell's record.
class TMFStringGridItem : public QTableWidgetItem
{
public:
    // Records are found by dynamic_cast, so any item that is not a TMFStringGridItem reports no
    // record, whatever its type value.
    TMFStringGridItem() : QTableWidgetItem(UserType) {}
    // Builds an item from an existing one's contents, which lets EnsureRecord replace a foreign
    // item without losing what it shows; the record starts empty.
    explicit TMFStringGridItem(const QTableWidgetItem& other) : QTableWidgetItem(other) {}

    // The base copy cannot carry the unique_ptr, so the record is copied on its own; each clone
    // then owns a separate record, and changing one leaves the other alone.
    QTableWidgetItem* clone() const override
    {
        auto* copy = new TMFStringGridItem(static_cast<const QTableWidgetItem&>(*this));
        if (record)
            copy->record = std::make_unique<TTimeRecord>(*record);
        return copy;
    }

    // Owned by the item: it goes when the item is deleted or when FreeRecord resets it.
    std::unique_ptr<TTimeRecord> record;
};

QString ColWidthKey(int col)
{
    return QStringLiteral("ColWidth%1").arg(col);
}

// Quotes are needed only where a tab, quote or line break would otherwise be misread by
// SplitRowTexts; other fields are written bare.
bool NeedsQuotes(const QString& text)
{
    return text.contains(Tab) || text.contains(Quote) || text.contains(u'\r') || text.contains(u'\n');
}

// Each quote is doubled and the whole is enclosed: say "hi" becomes "say ""hi""".
QString QuotedField(const QString& text)
{
    QString doubled = text;
    doubled.replace(Quote, QStringLiteral("\"\""));
    return Quote + doubled + Quote;
}

// Reads a quoted field starting at pos (on its opening quote). Returns false, leaving the
// arguments alone, when the closing quote is not followed by a tab or the end.
bool ReadQuotedField(const QString& line, qsizetype& pos, QString& field)
{
    QString text;
    // A doubled quote adds one quote and a single quote ends the field; for "a""b" followed by a
    // tab, field becomes a"b and pos stops on the tab. An unclosed quote runs to the end and
    // returns false.
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        if (line[i] != Quote) {
            text += line[i];
            continue;
        }
        if (i + 1 < line.size() && line[i + 1] == Quote) {
            text += Quote;
            ++i;
            continue;
        }
        // A closing quote at the very end of the line is accepted; only a following non-tab
        // character rejects the field, and the caller then rereads it as plain text.
        if (i + 1 < line.size() && line[i + 1] != Tab)
            return false;
        field = text;
        pos = i + 1;
        return true;
    }
    return false;
}

// The line end that spreadsheets put after a copied row is no part of its last cell.
QString WithoutTrailingLineEnd(const QString& text)
{
    // CRLF is checked first; checking LF first would leave a stray CR in the last cell.
    if (text.endsWith(QStringLiteral("\r\n")))
        return text.chopped(2);
    if (text.endsWith(u'\n'))
        return text.chopped(1);
    return text;
}

// The editor's property that holds the text being edited (a line edit's "text").
QByteArray EditorTextProperty(const QWidget* editor)
{
    // Going by the user property keeps setEditorData and setModelData working for whatever editor
    // the base delegate creates, not only line edits.
    return editor->metaObject()->userProperty().name();
}

} // namespace

// Opens the editor with the owner's text and hands the edited text to the grid.
class TMFStringGridDelegate : public QStyledItemDelegate
{
public:
    explicit TMFStringGridDelegate(TMFStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* lineEdit = qobject_cast<QLineEdit*>(editor);
        // Only columns with an alignment set override the line edit's own; Qt::Alignment() means
        // none is set.
        if (lineEdit && grid_->ColAlignment(index.column()) != Qt::Alignment())
            lineEdit->setAlignment(grid_->ColAlignment(index.column()));
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The base fills the editor with the cell's text first, so OnGetEditText receives that
        // text and may replace it; the row is passed in grid counting (table row + 1).
        QStyledItemDelegate::setEditorData(editor, index);
        if (!grid_->OnGetEditText)
            return;
        const QByteArray property = EditorTextProperty(editor);
        const QString text = editor->property(property).toString();
        editor->setProperty(property, grid_->OnGetEditText(index.column(), index.row() + 1, text));
    }

    // The model argument is ignored: the text goes through CommitEditorText, so EOLToSpace,
    // Modified and OnSetEditText apply as for every edit, and an unchanged text writes nothing.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const QByteArray property = EditorTextProperty(editor);
        grid_->CommitEditorText(index.column(), index.row() + 1, editor->property(property).toString());
    }

protected:
    // Applies the column alignment while painting cells, as createEditor does for the editor.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const Qt::Alignment alignment = grid_->ColAlignment(index.column());
        if (alignment != Qt::Alignment())
            option->displayAlignment = alignment;
    }

private:
    TMFStringGrid* grid_;
};

TMFStringGrid::TMFStringGrid(QWidget* parent) : QTableWidget(parent)
{
    // Items the table creates by itself are then TMFStringGridItem and can hold records.
    setItemPrototype(new TMFStringGridItem);
    setItemDelegate(new TMFStringGridDelegate(this));
    // Qt's own sorting stays off; Sort reorders the rows itself, putting blank rows last.
    setSortingEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionsMovable(false);

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    // A press on a header cell sorts; it must not select the column as well.
    disconnect(header, SIGNAL(sectionPressed(int)), this, SLOT(selectColumn(int)));
    connect(header, &QHeaderView::sectionPressed, this, &TMFStringGrid::TitlePressed);
    connect(header, &QHeaderView::sectionResized, this, [this] { emit OnColWidthsChanged(); });
    // Translated to grid counting; a move to no cell (-1) raises nothing.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        if (row >= 0 && col >= 0)
            emit OnSelectCell(col, row + 1);
    });
}

void TMFStringGrid::SetRowCount(int rows)
{
    // rows counts the header as well: SetRowCount(5) gives 4 table rows, and 1 or less leaves
    // none.
    setRowCount(std::max(rows - 1, 0));
}

QString TMFStringGrid::Cells(int col, int row) const
{
    // Row 0 reads the horizontal header; a cell without an item reads as empty.
    const QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    return cell ? cell->text() : QString();
}

void TMFStringGrid::SetCells(int col, int row, const QString& text)
{
    // Writes outside the grid are ignored; row 0 passes because it is the header.
    if (col < 0 || col >= columnCount() || row < 0 || row >= RowCount())
        return;
    if (row == 0) {
        QTableWidgetItem* cell = horizontalHeaderItem(col);
        if (cell)
            cell->setText(text);
        else
            setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        return;
    }
    QTableWidgetItem* cell = item(row - 1, col);
    if (cell) {
        cell->setText(text);
        return;
    }
    // A new cell gets an item that can take a record later.
    auto* created = new TMFStringGridItem;
    created->setText(text);
    setItem(row - 1, col, created);
}

TTimeRecord* TMFStringGrid::Record(int col, int row) const
{
    if (!IsDataRow(row))
        return nullptr;
    auto* cell = dynamic_cast<TMFStringGridItem*>(item(row - 1, col));
    return cell ? cell->record.get() : nullptr;
}

TTimeRecord& TMFStringGrid::EnsureRecord(int col, int row)
{
    // Callers must name an existing data cell; only debug builds check this.
    Q_ASSERT(IsDataRow(row) && col >= 0 && col < columnCount());
    QTableWidgetItem* cell = item(row - 1, col);
    auto* ours = dynamic_cast<TMFStringGridItem*>(cell);
    if (!ours) {
        // A cell without an item, or with an item someone else set, gets one that can hold a record.
        ours = cell ? new TMFStringGridItem(*cell) : new TMFStringGridItem;
        setItem(row - 1, col, ours);
    }
    // An existing record is returned as it is; only a missing one is created empty.
    if (!ours->record)
        ours->record = std::make_unique<TTimeRecord>();
    return *ours->record;
}

void TMFStringGrid::FreeRecord(int col, int row)
{
    if (!IsDataRow(row))
        return;
    // Only the record goes; the item and its text stay.
    if (auto* cell = dynamic_cast<TMFStringGridItem*>(item(row - 1, col)))
        cell->record.reset();
}

void TMFStringGrid::FreeRowRecords(int row)
{
    for (int col = 0; col < columnCount(); ++col)
        FreeRecord(col, row);
}

int TMFStringGrid::ColWidth(int col) const
{
    // A hidden column reports -1 rather than its last width, so SaveColWidths stores -1 and
    // LoadColWidths hides it again.
    return isColumnHidden(col) ? -1 : columnWidth(col);
}

void TMFStringGrid::SetColWidth(int col, int width)
{
    // Any negative width hides; a later width of 0 or more shows the column again.
    if (width < 0) {
        setColumnHidden(col, true);
        return;
    }
    setColumnHidden(col, false);
    setColumnWidth(col, width);
}

void TMFStringGrid::SetColAlignment(int col, Qt::Alignment alignment)
{
    // value() gives an empty alignment for a column never set, so setting none there is a no-op.
    // The viewport repaint is needed because the delegate reads alignments only while painting.
    if (colAlignments_.value(col) == alignment)
        return;
    colAlignments_.insert(col, alignment);
    viewport()->update();
}

void TMFStringGrid::LoadColWidths(const TIniFile& ini)
{
    // The object name is the ini section, so grids sharing a name share their widths.
    const QString section = objectName();
    for (int col = 0; col < columnCount(); ++col) {
        // Only present keys change a width, with the current width as the fallback; a stored -1
        // hides the column.
        if (ini.ValueExists(section, ColWidthKey(col)))
            SetColWidth(col, ini.ReadInteger(section, ColWidthKey(col), ColWidth(col)));
    }
}

void TMFStringGrid::SaveColWidths(TIniFile& ini) const
{
    for (int col = 0; col < columnCount(); ++col)
        ini.WriteInteger(objectName(), ColWidthKey(col), ColWidth(col));
}

void TMFStringGrid::Sort(int col, bool ascending)
{
    if (col < 0 || col >= columnCount())
        return;
    CommitOpenEditor();
    using RowItems = std::vector<QTableWidgetItem*>;
    // Every item is taken out, so a row's items and their records move together; cells without an
    // item are held as null.
    std::vector<RowItems> rows(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        for (int c = 0; c < columnCount(); ++c)
            rows[row].push_back(takeItem(row, c));

    const auto text = [](const QTableWidgetItem* cell) { return cell ? cell->text() : QString(); };
    const auto isBlank = [&](const RowItems& items) {
        return std::all_of(items.begin(), items.end(),
                           [&](const QTableWidgetItem* cell) { return text(cell).trimmed().isEmpty(); });
    };
    // Missing items compare as empty text, and equal keys keep their order. Ascending on keys b,
    // empty, A where the empty-key row is wholly blank: sorting gives empty, A, b, and the
    // partition then gives A, b, blank. A row counts as blank only when all its cells are, so one
    // with an empty key but other text stays at the top.
    std::stable_sort(rows.begin(), rows.end(), [&](const RowItems& a, const RowItems& b) {
        const int order = QString::compare(text(a[col]), text(b[col]), Qt::CaseInsensitive);
        return ascending ? order < 0 : order > 0;
    });
    // Blank rows go to the bottom; the others keep their sorted order.
    std::stable_partition(rows.begin(), rows.end(), [&](const RowItems& items) { return !isBlank(items); });

    // Null entries stay unset, so those cells come back without items.
    for (int row = 0; row < rowCount(); ++row)
        for (int c = 0; c < columnCount(); ++c)
            if (rows[row][c])
                setItem(row, c, rows[row][c]);
    Modified = true;
    ShowSortTriangle(col, ascending);
}

void TMFStringGrid::InsertRow(int row)
{
    // row may equal RowCount() to append after the last data row; the header row 0 is refused.
    if (row < 1 || row > RowCount())
        return;
    insertRow(row - 1);
    Modified = true;
}

void TMFStringGrid::DeleteRow(int row)
{
    if (!IsDataRow(row))
        return;
    // Scroll position and current cell are read before the removal and restored after it, with the
    // current row clamped to the new last row.
    const int scrollPosition = verticalScrollBar()->value();
    const int currentCol = currentColumn();
    const int currentTableRow = currentRow();
    // The last remaining data row is emptied rather than removed, so a grid with data rows always
    // keeps at least one.
    if (rowCount() == 1)
        ClearRow(row);
    else
        removeRow(row - 1);
    if (currentTableRow >= 0)
        setCurrentCell(std::min(currentTableRow, rowCount() - 1), currentCol);
    verticalScrollBar()->setValue(scrollPosition);
    Modified = true;
}

void TMFStringGrid::CopyRow(int row) const
{
    if (!IsDataRow(row))
        return;
    QStringList texts;
    for (int col = 0; col < columnCount(); ++col)
        texts << Cells(col, row);
    QApplication::clipboard()->setText(JoinRowTexts(texts));
}

void TMFStringGrid::PasteRow(int row)
{
    const QString clipboardText = QApplication::clipboard()->text();
    if (!IsDataRow(row) || clipboardText.isEmpty())
        return;
    const QStringList parts = SplitRowTexts(clipboardText);
    // Surplus parts are dropped and columns past the last part keep their texts; EditedText
    // applies EOLToSpace to line breaks carried in quoted fields.
    const int count = std::min(int(parts.size()), columnCount());
    for (int col = 0; col < count; ++col)
        SetCells(col, row, EditedText(parts[col]));
    Modified = true;
}

QString TMFStringGrid::JoinRowTexts(const QStringList& texts)
{
    QStringList fields;
    for (const QString& text : texts)
        fields << (NeedsQuotes(text) ? QuotedField(text) : text);
    return fields.join(Tab);
}

QStringList TMFStringGrid::SplitRowTexts(const QString& clipboardText)
{
    // Only a final line end is cut off; inner line breaks stay in the fields.
    const QString line = WithoutTrailingLineEnd(clipboardText);
    QStringList fields;
    qsizetype pos = 0;
    // Example: a, tab, "b""c", tab gives a, then the quoted b"c with pos on its tab, then an empty
    // last field for the trailing tab: three fields. A line without tabs gives one field, and an
    // empty line one empty field.
    while (true) {
        QString field;
        if (pos >= line.size() || line[pos] != Quote || !ReadQuotedField(line, pos, field)) {
            // Plain text, or quotes that do not enclose the whole field: taken as it stands.
            const qsizetype end = line.indexOf(Tab, pos);
            field = line.mid(pos, end < 0 ? -1 : end - pos);
            pos = end < 0 ? line.size() : end;
        }
        fields << field;
        if (pos >= line.size())
            break;
        ++pos; // the tab
        if (pos == line.size()) {
            fields << QString();
            break;
        }
    }
    return fields;
}

QModelIndex TMFStringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (!AddsRowOnKey(cursorAction))
        return QTableWidget::moveCursor(cursorAction, modifiers);
    // Down keeps the column; Tab in the last column starts the new row at the first visible one.
    const int col = cursorAction == MoveDown ? currentColumn() : FirstVisibleColumn();
    // The row is appended here, and the returned index makes the view move onto it.
    insertRow(rowCount());
    return model()->index(rowCount() - 1, col);
}

bool TMFStringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A refused cell opens no editor, whatever the trigger; OnCanEdit gets the grid row.
    if (index.isValid() && OnCanEdit && !OnCanEdit(index.column(), index.row() + 1))
        return false;
    return QTableWidget::edit(index, trigger, event);
}

bool TMFStringGrid::IsRowBlank(int row) const
{
    for (int col = 0; col < columnCount(); ++col)
        if (!Cells(col, row).trimmed().isEmpty())
            return false;
    return true;
}

bool TMFStringGrid::AddsRowOnKey(CursorAction cursorAction) const
{
    // Rows are added only while the current cell is in the last data row.
    if (NewRowOnKeyDown == kdNever || rowCount() == 0 || currentRow() != rowCount() - 1)
        return false;
    const bool downOnLastRow = cursorAction == MoveDown;
    const bool tabInLastColumn = cursorAction == MoveNext && currentColumn() == LastVisibleColumn();
    if (!downOnLastRow && !tabInLastColumn)
        return false;
    // kdLastRowNotEmpty appends only after a last row holding some non-blank text; kdAlways
    // appends after a blank one too.
    return NewRowOnKeyDown == kdAlways || !IsRowBlank(RowCount() - 1);
}

int TMFStringGrid::FirstVisibleColumn() const
{
    int col = 0;
    // Stops at the last column, so with every column hidden it returns the last index;
    // LastVisibleColumn returns 0 in that case.
    while (col < columnCount() - 1 && isColumnHidden(col))
        ++col;
    return col;
}

int TMFStringGrid::LastVisibleColumn() const
{
    int col = columnCount() - 1;
    while (col > 0 && isColumnHidden(col))
        --col;
    return col;
}

QString TMFStringGrid::EditedText(const QString& text) const
{
    if (!EOLToSpace)
        return text;
    // A lone CR is a line break as well when it reaches a cell.
    return LineBreaksToSpaces(text).replace(u'\r', u' ');
}

void TMFStringGrid::CommitEditorText(int col, int row, const QString& text)
{
    const QString edited = EditedText(text);
    // An unchanged text leaves Modified alone and raises no OnSetEditText.
    if (edited == Cells(col, row))
        return;
    SetCells(col, row, edited);
    Modified = true;
    emit OnSetEditText(col, row, edited);
}

void TMFStringGrid::CommitOpenEditor()
{
    // An open editor stays bound to its table position, not to its row: committed after rows have
    // been moved, its text would land in another row.
    if (state() != EditingState)
        return;
    // commitData runs the delegate's setModelData and so CommitEditorText; NoHint closes the
    // editor without moving the current cell.
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TMFStringGrid::TitlePressed(int col)
{
    switch (SortOnTitleClick) {
    case tcNone:
        return;
    case tcAscending:
        Sort(col, true);
        break;
    case tcDescending:
        Sort(col, false);
        break;
    case tcBoth:
        // With tcBoth, a first press on column 2 sorts ascending, a second descending, a third
        // ascending again; a press on another column starts ascending.
        Sort(col, !(col == lastSortedColumn_ && lastSortAscending_));
        break;
    }
}

void TMFStringGrid::ShowSortTriangle(int col, bool ascending)
{
    lastSortedColumn_ = col;
    lastSortAscending_ = ascending;
    QHeaderView* header = horizontalHeader();
    // The triangle shows only when the table holds at least three data rows.
    header->setSortIndicatorShown(rowCount() > 2);
    header->setSortIndicator(col, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TMFStringGrid::ClearRow(int row)
{
    // Items stay and only their texts are emptied, their records freed.
    for (int col = 0; col < columnCount(); ++col) {
        FreeRecord(col, row);
        if (QTableWidgetItem* cell = item(row - 1, col))
            cell->setText(QString());
    }
}
