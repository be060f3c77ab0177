#pragma once
// A read-only grid over the rows of one statement, with a current row, a pop-up menu, an optional
// column of check boxes for picking rows, and a column layout kept in the user's INI file.
//
//     grid->setObjectName("DBGrid1");
//     grid->SetKeyColumn("ID");
//     grid->Open(DM->Connection(), "SELECT * FROM LeaveRequests WHERE EmployeeID = :employee",
//                {{":employee", employeeID}});
//     grid->RestoreLayout(Config->UserIniFile);
//     ...
//     const QVariant from = grid->Value("FromDate");
//     grid->Refresh();   // after a write: same record current where it still exists
//
// Rows are read as they come into view, never the whole result first; RowCount and MoveLast read
// to the end. The grid keeps the statement and its values, so Refresh runs it again. Columns are
// numbered as the statement gives them (the check-box column does not count) and found by name
// without regard to case.
//
// Values come back as the driver gives them (SQLite's dates are texts). What is shown is formatted:
// dates in the short date format, numbers right-aligned, NULL empty.

#include "data/sql.h"
#include "platform/grid_cells.h"

#include "platform/record_grid_view.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

class QSqlQueryModel;
class TGridCells;
class TIniFile;

class TDataGrid : public TRecordGridView
{
    Q_OBJECT

public:
    explicit TDataGrid(QWidget* parent = nullptr);
    ~TDataGrid() override;

    // Runs the statement (every value bound) and shows its first rows, the first one current.
    // Throws EDatabaseError; the grid is then closed.
    void Open(const QSqlDatabase& database, const QString& sql, const TParams& params = {});
    // Runs the statement again. The current row stays on the same record when a key column is set
    // and the record is still there, else on the same row number (or the last row when fewer
    // remain); the scroll position and the checked records (by key) stay too. Nothing without a
    // statement. Throws EDatabaseError; the grid is then closed but keeps the statement.
    void Refresh();
    // Finishes the result and empties the grid; the statement is forgotten.
    void Close();
    bool IsOpen() const { return open_; }
    const QString& Statement() const { return sql_; }

    // The column whose value identifies a record, for Refresh; empty for none.
    void SetKeyColumn(const QString& name) { keyColumn_ = name; }
    const QString& KeyColumn() const { return keyColumn_; }

    bool IsEmpty() const;
    // The rows read so far, without reading more.
    int LoadedRowCount() const;
    // All rows: reads the result to its end.
    int RowCount();
    // -1 when there is no current row (closed or empty).
    int CurrentRow() const;
    // Reads up to the row when needed; false (and nothing changes) when the result has no such row.
    bool SetCurrentRow(int row);
    void MoveFirst() { SetCurrentRow(0); }
    // Reads to the end and makes the last row current.
    void MoveLast();

    int ColumnCount() const { return columns_.count(); }
    QString ColumnName(int column) const;
    // The position of the column, without regard to case; -1 when the statement has none so named.
    int ColumnIndex(const QString& name) const;
    // Values of the current row; invalid when there is no current row. Throws EDatabaseError for a
    // column the statement does not have.
    QVariant Value(int column) const;
    QVariant Value(const QString& name) const;
    // Values of any row read so far (SetCurrentRow and RowCount read further).
    QVariant ValueAt(int row, int column) const;
    QVariant ValueAt(int row, const QString& name) const;

    // A first column of check boxes for picking rows, independent of the current row.
    void SetCheckBoxes(bool on);
    bool HasCheckBoxes() const;
    bool IsChecked(int row) const;
    void SetChecked(int row, bool checked);
    // The checked rows in ascending order.
    QList<int> CheckedRows() const;
    // Reads to the end and checks every row.
    void CheckAll();
    void UncheckAll();

    // "<window's object name>.<grid's object name>", or the grid's object name alone when its window
    // has none: the INI section of the layout.
    QString LayoutSection() const;
    // Writes the widths, order and hidden columns to the section (replacing it). Nothing when closed.
    void SaveLayout(TIniFile& ini);
    // Reads the layout from the section and applies it, now and to every later Open and Refresh.
    // Entries for columns the statement does not have, and values that make no sense, are ignored.
    void RestoreLayout(const TIniFile& ini);
    // The same on a file: read, change the section, write back. Saving throws TError naming the
    // file when it cannot be written.
    void SaveLayout(const QString& iniFileName);
    void RestoreLayout(const QString& iniFileName);

signals:
    // The current row moved; -1 when there is none. Open and Refresh send it once, at the end, and
    // only when the row number changed.
    void currentRowChanged(int row);
    void rowDoubleClicked(int row);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool MakeRowCurrent(int row) override { return SetCurrentRow(row); }
    void FetchAll() override;

private:
    struct TPosition
    {
        int Row = -1;
        QVariant Key;
        int ScrollTop = 0;
        int ScrollLeft = 0;
    };

    void Run();
    void FetchUpTo(int row);
    int FindRow(int column, const QVariant& value, int hint);
    int KeyColumnIndex() const;
    int ViewColumn(int column) const;
    int ColumnOrThrow(const QString& name) const;
    void CheckColumnRange(int column) const;

    TPosition CapturePosition() const;
    void RestorePosition(const TPosition& position);
    QList<QVariant> CheckedKeys() const;
    void CheckRowsWithKeys(const QList<QVariant>& keys);

    void CaptureLayout();
    void ApplyLayout();
    void ApplyColumnOrder();
    void NotifyCurrentRow();

    QSqlQueryModel* rows_ = nullptr;
    // The rows as shown, with the check-box column.
    TGridCells* model_ = nullptr;
    // By name: a copy of the connection would keep it in use after the data module removed it.
    QString connectionName_;
    QString sql_;
    TParams params_;
    bool open_ = false;
    // The statement's columns, without the check-box column.
    QSqlRecord columns_;
    QString keyColumn_;
    // By case-folded column name.
    QHash<QString, TColumnLayout> layout_;
    // Open and Refresh send currentRowChanged themselves, once.
    bool quiet_ = false;
    int lastNotifiedRow_ = -1;
};
