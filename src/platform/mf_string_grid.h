#pragma once
// A string grid with one text and at most one cell record per cell, with the row commands, sorting,
// clipboard rows and saved column widths that the timesheet grids rely on.
//
// Rows are counted as in a grid with one fixed header row: row 0 is the header, rows 1 to
// RowCount() - 1 hold the data. The header is the table's own horizontal header (so it stays on
// screen, resizes columns and shows the sort triangle); data row r is the table's row r - 1. Every
// member of this class that takes or reports a row uses the grid's counting; only the inherited
// QTableWidget members count the table's rows from 0.
//
// A cell record lives in the cell's item, so it moves with its row when rows are sorted, inserted or
// deleted, and is freed with the item.

#include "timesheet/time_record.h"

#include <QHash>
#include <QTableWidget>
#include <functional>

class TIniFile;

class TMFStringGrid : public QTableWidget
{
    Q_OBJECT

public:
    enum TNewRowOnKeyDown
    {
        kdNever,
        kdAlways,
        kdLastRowNotEmpty
    };
    enum TSortOnTitleClick
    {
        tcNone,
        tcAscending,
        tcDescending,
        tcBoth
    };

    explicit TMFStringGrid(QWidget* parent = nullptr);

    // Set when the user changes a cell's text in the editor and by the row commands and sorting;
    // only the owner clears it.
    bool Modified = false;
    // Line breaks typed or pasted into a cell become one blank each.
    bool EOLToSpace = false;
    // Whether Down on the last row, or Tab in the last column of the last row, appends a row.
    TNewRowOnKeyDown NewRowOnKeyDown = kdAlways;
    // What a mouse press on a header cell does: sort by that column, alternately when tcBoth.
    TSortOnTitleClick SortOnTitleClick = tcBoth;
    // Asked when the editor opens on a data cell: the text the editor starts with (default: the cell's).
    std::function<QString(int col, int row, const QString& text)> OnGetEditText;
    // Asked before an editor opens on a data cell; false keeps the cell from being typed into as
    // text (the owner offers another way to fill it). Unset: every cell may be edited.
    std::function<bool(int col, int row)> OnCanEdit;

    // Row counting with the header as row 0.
    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int rows);
    int ColCount() const { return columnCount(); }
    void SetColCount(int cols) { setColumnCount(cols); }
    // The current cell; Row() is 0 when there is none.
    int Row() const { return currentRow() + 1; }
    int Col() const { return currentColumn(); }
    void SetCurrentCell(int col, int row) { setCurrentCell(row - 1, col); }

    // Row 0 reads and writes the header texts.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);

    // The cell's record, or null when it has none.
    TTimeRecord* Record(int col, int row) const;
    // The cell's record, created empty when it has none.
    TTimeRecord& EnsureRecord(int col, int row);
    void FreeRecord(int col, int row);
    void FreeRowRecords(int row);

    // A width below 0 hides the column; a hidden column reports -1.
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    // How a column's texts sit in their cells and editors; a column without one keeps the style's.
    Qt::Alignment ColAlignment(int col) const { return colAlignments_.value(col); }
    void SetColAlignment(int col, Qt::Alignment alignment);
    // Section = the grid's object name, keys "ColWidth0" .. "ColWidthN"; a missing key keeps the width.
    void LoadColWidths(const TIniFile& ini);
    void SaveColWidths(TIniFile& ini) const;

    // Sorts the data rows by one column's texts without regard to case, blank rows last.
    void Sort(int col, bool ascending);
    // A new empty row at index row (1 .. RowCount()).
    void InsertRow(int row);
    // Removes a data row; the only data row is emptied instead.
    void DeleteRow(int row);
    // The row's texts as one clipboard line: tab-separated; a text holding a tab, quote or line break
    // is quoted with its quotes doubled, so PasteRow gives back the same texts.
    void CopyRow(int row) const;
    // The clipboard's line split into the row's cells from column 0, as far as parts and columns go.
    void PasteRow(int row);

    // The clipboard line of CopyRow and its reading; a plain line without quotes is split at its tabs.
    static QString JoinRowTexts(const QStringList& texts);
    static QStringList SplitRowTexts(const QString& line);

    // Hands the text of an open cell editor to its cell and closes the editor.
    void CommitOpenEditor();

signals:
    // Raised after any column width changed.
    void OnColWidthsChanged();
    // The current cell moved to (col, row).
    void OnSelectCell(int col, int row);
    // The user changed a cell's text in the editor to text.
    void OnSetEditText(int col, int row, const QString& text);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    friend class TMFStringGridDelegate;

    bool IsDataRow(int row) const { return row >= 1 && row < RowCount(); }
    bool IsRowBlank(int row) const;
    bool AddsRowOnKey(CursorAction cursorAction) const;
    int FirstVisibleColumn() const;
    int LastVisibleColumn() const;
    QString EditedText(const QString& text) const;
    void CommitEditorText(int col, int row, const QString& text);
    void TitlePressed(int col);
    void ShowSortTriangle(int col, bool ascending);
    void ClearRow(int row);

    QHash<int, Qt::Alignment> colAlignments_;
    int lastSortedColumn_ = -1;
    bool lastSortAscending_ = false;
};
