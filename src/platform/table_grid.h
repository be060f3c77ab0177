#pragma once
// The data manager's grid: the rows of one table, edited in place, or the read-only rows of a
// statement the user wrote.
//
//     grid->OpenTable(DM->Connection(), "EmployeeTime");
//     grid->RestoreLayout(Config->UserIniFile);      // ignored when the table's columns changed
//     connect(grid, &TTableGrid::postFailed, ...);   // the database refused a row; it stays current
//     ...
//     if (grid->LayoutChanged())
//         grid->SaveLayout(Config->UserIniFile);
//     grid->Close();                                 // before the connection goes
//
// Rows are read as they come into view (a table of two million rows opens at once). Where the
// driver reads a whole result before handing out a row (PostgreSQL, MariaDB, Firebird), the table
// is read in key order up to a row limit that grows fourfold whenever the last row read is
// reached. An edited row is written when the cursor leaves it (keyboard, mouse, SetCurrentRow) or
// on Post: only that row is written (an UPDATE of the changed columns, keyed by the primary key, or
// by every column where the table has none) and only that row is read back. A row the database refuses stays
// current with the user's values; LastError holds the database's message and postFailed is sent.
// Values typed are converted to their column's type first (flags and numbers as numbers, dates in
// the short date format or ISO as dates).
//
// Columns are numbered as the table or statement gives them; the check-box column at the left
// does not count. Column names are the database's spelling (upper case on Firebird).
//
// The layout is kept in the section "Grid-<table name>" of an INI file (never for a statement):
//     Count=<number of the table's fields>
//     <column name>=<position>,<width>,<visible>   position from 0 among the data columns, width
//                                                    in pixels, visible 1 or 0
// A section whose Count differs from the table's number of fields is ignored.

#include "platform/record_cursor.h"
#include "platform/record_grid_view.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class QSqlTableModel;
class TGridCells;
class TIniFile;
struct TColumnLayout;

class TTableGrid : public TRecordGridView, public TRecordCursor
{
    Q_OBJECT

public:
    explicit TTableGrid(QWidget* parent = nullptr);
    ~TTableGrid() override;

    // Shows the table's rows for editing, the first one current. The name is matched without
    // regard to case. Throws EDatabaseError; the grid is then closed.
    void OpenTable(const QSqlDatabase& database, const QString& table);
    // Runs the statement as written and shows its rows, read only. Throws EDatabaseError; the
    // grid is then closed.
    void OpenQuery(const QSqlDatabase& database, const QString& sql);
    // Drops changes not posted, finishes the result and empties the grid.
    void Close();
    bool IsOpen() const { return Model() != nullptr; }
    // The name OpenTable was given; empty for a statement.
    const QString& TableName() const { return tableName_; }
    // nullptr unless a table is open.
    QSqlTableModel* TableModel() const { return tableModel_; }

    QSqlQueryModel* Model() const override;
    bool IsEditable() const override { return tableModel_ != nullptr; }
    bool ReadUpTo(int row) override;
    void ReadAll() override { FetchAll(); }
    int CurrentRow() const override;
    bool SetCurrentRow(int row) override;
    // The new row goes in before the current one.
    void Insert() override;
    bool DeleteCurrent() override;
    bool Post() override;
    void Cancel() override;
    bool IsModified() const override;
    // Drops changes not posted. The current row stays on the same record when the table has a
    // primary key and the record is still near, else on the same row number; the checked records
    // stay checked (by key).
    void Refresh() override;
    QString LastError() const override { return lastError_; }

    // The data column of the current cell; -1 when there is none.
    int CurrentColumn() const;
    // Makes the column's cell of the current row current; false for a column that is not there.
    bool SetCurrentColumn(int column);
    int ColumnCount() const;
    QString ColumnName(int column) const;
    // Without regard to case; -1 when there is no such column.
    int ColumnIndex(const QString& name) const;
    // The value as the database gave it, or as edited and not yet posted; invalid for a row not
    // read. Throws EDatabaseError for a column that is not there.
    QVariant ValueAt(int row, int column) const;
    // Sets a column of the current row as though the user typed it (a text is converted to the
    // column's type); the row is written on Post or when the cursor leaves it. False when the
    // value does not fit the column or the row cannot be edited.
    bool SetValue(int column, const QVariant& value);
    // The rows read so far, without reading more.
    int LoadedRowCount() const;
    // All rows: reads to the end.
    int RowCount();

    // Check boxes at the left for picking rows, independent of the current row.
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    // In ascending order.
    QList<int> CheckedRows() const;
    // Reads to the end and checks every row.
    void CheckAll();
    void UncheckAll();

    // "Grid-" and the table name; empty for a statement.
    QString LayoutSection() const;
    // The user moved or resized a column since the table was shown (or the layout saved).
    bool LayoutChanged() const { return layoutChanged_; }
    // Replaces the section with the current layout. Nothing for a statement or a closed grid.
    void SaveLayout(TIniFile& ini);
    // Applies the section when its Count equals the number of the table's fields.
    void RestoreLayout(const TIniFile& ini);

signals:
    // The database refused the current row; it stays current with the user's values.
    void postFailed(const QString& message);
    // -1 when there is none.
    void currentRowChanged(int row);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // A row that cannot be left keeps the cursor, and no menu is shown.
    bool MakeRowCurrent(int row) override { return SetCurrentRow(row); }
    void FetchAll() override;

private:
    friend class TRowLeaveGuard;
    class TCellDelegate;
    struct TPosition
    {
        int Row = -1;
        int Column = -1;
        QVariantList Key;
        int ScrollTop = 0;
        int ScrollLeft = 0;
    };

    void Show(QSqlQueryModel* model, const QSqlDatabase& database);
    // Before the cursor moves from the current row to row: writes the row left when it changed,
    // drops an inserted row nobody filled in. The row to go to (it moves up when a row before it
    // was dropped), or -1 when the row left could not be written.
    int LeaveCurrentRow(int row);
    bool WriteCurrentRow();
    bool RowModified(int row) const;
    bool RowIsEmpty(int row) const;
    void RevertRows(int row);
    void DropInsertedRow();
    void AfterWrite(int row, bool inserted);
    QString Reselect(int row);
    void CommitEditor();
    void DiscardEditor();
    void RecordError(const QString& message);

    void FetchUpTo(int row);
    bool FetchMoreRows();
    bool ReadFurther();
    void ReadFurtherSoon();
    int ViewColumn(int column) const;
    void CheckColumnRange(int column) const;
    QVariantList KeyOf(int row) const;
    TPosition CapturePosition() const;
    void RestorePosition(const TPosition& position);
    QList<QVariantList> CheckedKeys() const;
    void CheckRowsWithKeys(QList<QVariantList> keys, int scanRows);

    void ApplyLayout(const QHash<QString, TColumnLayout>& layout);
    void NoteLayoutChange();
    void NotifyCurrentRow();

    TGridCells* cells_ = nullptr;
    TCellDelegate* delegate_ = nullptr;
    QSqlTableModel* tableModel_ = nullptr;
    QSqlQueryModel* queryModel_ = nullptr;
    QString connectionName_;
    QString tableName_;
    QString sql_;
    QList<int> keyColumns_;
    // The row Insert added and not yet written; -1 for none.
    int insertedRow_ = -1;
    QString lastError_;
    bool layoutChanged_ = false;
    bool readFurtherPending_ = false;
    bool applyingLayout_ = false;
    // The last move of the current row was refused: the row left could not be written.
    bool leaveRefused_ = false;
    // Rows are being dropped: the moves the view makes meanwhile write nothing.
    bool reverting_ = false;
    int lastNotifiedRow_ = -1;
};
