/*
 * Maps a TExpense to the Expenses table and provides the week's selection, insert, update and
 * delete for expense items. Writes go through the shared record helpers. UpdateExpense alone puts
 * a row lock, an existence check and the update into one write transaction, and its result tells
 * whether the item was still there.
 */
#include "data/expenses_store.h"

#include "data/data_module.h"
#include "data/write_transaction.h"

namespace {

// An empty text stays the empty text, never NULL: readers of the invoice column look for ''.
QVariant Text(const QString& text)
{
    // Only a null QString is replaced by "". An empty but non-null one passes unchanged, so
    // neither case binds NULL.
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

TRecordValues ValuesOf(const TExpense& expense)
{
    // ExpenseID is left out of the values, because the key is either passed separately or assigned
    // by the database.
    return {
        {QStringLiteral("Description"), Text(expense.Description)},
        {QStringLiteral("ProjectID"), OptionalRef(expense.ProjectID)},
        {QStringLiteral("TaskID"), OptionalRef(expense.TaskID)},
        {QStringLiteral("ClientID"), OptionalRef(expense.ClientID)},
        {QStringLiteral("EmployeeID"), OptionalRef(expense.EmployeeID)},
        {QStringLiteral("Invoice"), Text(expense.Invoice)},
        {QStringLiteral("Amount"), expense.Amount},
        {QStringLiteral("ExpenseDate"), expense.ExpenseDate},
        {QStringLiteral("ExpenseType"), OptionalRef(expense.ExpenseType)},
    };
}

} // namespace

const TRecordTable& ExpensesTable()
{
    static const TRecordTable table{QStringLiteral("Expenses"), QStringLiteral("ExpenseID"),
                                    QStringLiteral("ExpenseID")};
    return table;
}

TSelection ExpensesOfWeek(const QString& employee, const QDate& weekStart)
{
    // BETWEEN includes both ends, so :first through weekStart plus six covers seven days. A week
    // starting on day 1 reads days 1 to 7.
    return {QStringLiteral("SELECT ExpenseID,Description,ExpenseDate,EmployeeID,ClientID,ProjectID,TaskID,"
                           "Invoice,Amount,ExpenseType FROM Expenses"
                           " WHERE EmployeeID=:employee AND ExpenseDate BETWEEN :first AND :last"
                           " ORDER BY ExpenseID"),
            {{QStringLiteral(":employee"), employee},
             {QStringLiteral(":first"), weekStart},
             {QStringLiteral(":last"), weekStart.addDays(6)}}};
}

QVariant InsertExpense(TDM& dm, const TExpense& expense)
{
    return InsertNumberedRecord(dm, ExpensesTable(), ValuesOf(expense));
}

bool UpdateExpense(TDM& dm, const TExpense& expense)
{
    const TRecordTable& table = ExpensesTable();
    bool found = false;
    // The question and the write in one transaction: an item deleted in between is reported, not
    // silently left unwritten.
    RunWriteTransaction(dm, [&] {
        // The row is locked before the check, so the check and the update are both made while this
        // transaction holds that row.
        LockRow(dm, table.Table, table.KeyColumn, expense.ExpenseID);
        found = HasRows(dm.qry1, QStringLiteral("SELECT ExpenseID FROM Expenses WHERE ExpenseID=:id"),
                        {{QStringLiteral(":id"), expense.ExpenseID}});
        // When the item is gone, nothing is written and found stays false for the caller.
        if (found)
            UpdateRecordInTransaction(dm, table, expense.ExpenseID, ValuesOf(expense));
    });
    return found;
}

void DeleteExpense(TDM& dm, const QVariant& expenseID)
{
    DeleteRecord(dm, ExpensesTable(), expenseID);
}
