#pragma once
// Expense items: what an employee spent on a day for a client, project and task, with an expense
// type and, once billed, the invoice number. The database numbers them.

#include "data/record_store.h"

#include <QDate>
#include <QString>
#include <QVariant>

class TDM;

struct TExpense
{
    // The number the database gave the item; invalid for one not stored yet.
    QVariant ExpenseID;
    QString Description;
    QDate ExpenseDate;
    // Empty references are stored as NULL.
    QString EmployeeID;
    QString ClientID;
    QString ProjectID;
    QString TaskID;
    // Empty while the item is not billed.
    QString Invoice;
    double Amount = 0.0;
    QString ExpenseType;
};

const TRecordTable& ExpensesTable();

// The expenses of the employee in the seven days from weekStart, oldest entry first, with the
// columns in the order the expenses window shows them.
TSelection ExpensesOfWeek(const QString& employee, const QDate& weekStart);

// Inserts the item and returns its number (invalid where the database cannot tell it). Throws
// EDatabaseError.
QVariant InsertExpense(TDM& dm, const TExpense& expense);
// Writes the item over the stored one with its number. False, with nothing written, when no item
// has that number any more (another user deleted it). Throws EDatabaseError.
bool UpdateExpense(TDM& dm, const TExpense& expense);
// Throws EDatabaseError.
void DeleteExpense(TDM& dm, const QVariant& expenseID);
