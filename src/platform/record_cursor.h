#pragma once
// The rows of one table or statement as a navigator and the data manager's commands move over them.
// The data manager's grid and each of its form pages offer one, so the navigator, find and replace
// work the same on either.
//
// Rows are numbered from 0 in the order the model holds them; the model reads rows on demand, so
// RowCount of the model grows as rows are reached. A row that was edited is written ("posted") when
// the cursor leaves it, or on Post.

#include <QString>

class QSqlQueryModel;

class TRecordCursor
{
public:
    virtual ~TRecordCursor() = default;

    // The rows shown; nullptr while nothing is open.
    virtual QSqlQueryModel* Model() const = 0;
    // False for the result of a statement, which is read only.
    virtual bool IsEditable() const = 0;

    // Reads rows until the row is read; false when the rows end before it. The current row stays.
    virtual bool ReadUpTo(int row) = 0;
    // Reads every row.
    virtual void ReadAll() = 0;

    // -1 when there is no current row.
    virtual int CurrentRow() const = 0;
    // Reads up to the row when needed and makes it current, after posting the row it leaves. False
    // (and the current row stays) when there is no such row or the row left could not be posted.
    virtual bool SetCurrentRow(int row) = 0;

    // A new, empty row that becomes current; written by Post or when the cursor leaves it.
    virtual void Insert() = 0;
    // Deletes the current row from the database. False with LastError when the database refused.
    virtual bool DeleteCurrent() = 0;
    // Writes the changes of the current row. True when there was nothing to write; false with
    // LastError when the database refused (the changes stay, for the user to mend or cancel).
    virtual bool Post() = 0;
    // Drops the changes of the current row that were not posted; an inserted row goes.
    virtual void Cancel() = 0;
    virtual bool IsModified() const = 0;
    // Reads the rows again; the current row stays on the same row number where it still exists.
    virtual void Refresh() = 0;

    // The database's message for the last refused write.
    virtual QString LastError() const = 0;
};
