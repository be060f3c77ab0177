// Expense items on every backend: the week's selection, values stored as typed, an update of an
// item another user deleted, and a reference the database refuses.

#include "data/expenses_store.h"

#include "support/database_test.h"

#include <gtest/gtest.h>

namespace {

// Every date in this file is counted from this Monday; it is passed to ExpensesOfWeek as the start
// of the week, so kMonday.addDays(6) is the Sunday that still belongs to it.
const QDate kMonday(2026, 11, 2);

class ExpensesStore : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Expense() sets ExpenseType to FUEL, and the last test shows the database refuses a type
        // it does not know, so this row must exist before any expense is inserted.
        Exec("INSERT INTO ExpenseTypes (ExpenseType, Description) VALUES ('FUEL', 'Fuel')");
    }

    // Only description, date and employee vary between tests; client, amount and type are fixed.
    // The default employee E1 is the one the week tests ask about.
    static TExpense Expense(const QString& description, const QDate& date, const QString& employee = "E1")
    {
        TExpense expense;
        expense.Description = description;
        expense.ExpenseDate = date;
        expense.EmployeeID = employee;
        expense.ClientID = "C1";
        expense.Amount = 12.5;
        expense.ExpenseType = "FUEL";
        return expense;
    }

    // Returns the key of the row just inserted. The MAX fallback holds only because the tests
    // insert one row at a time, so the newest row carries the highest ExpenseID.
    QVariant InsertedID(const TExpense& expense) const
    {
        const QVariant id = InsertExpense(*DM, expense);
        if (id.isValid() && !id.isNull())
            return id;
        // Where the driver cannot tell the new number, the highest one is it.
        TRows rows = Open(DM->qry1, "SELECT MAX(ExpenseID) AS ID FROM Expenses");
        return rows.Next() ? rows.Value("ID") : QVariant();
    }

    // Returns an invalid QVariant when no row has this id, unlike a NULL column, which comes back
    // valid but null; the deletion test relies on that difference.
    QVariant Stored(const QVariant& id, const QString& column) const
    {
        TRows rows = Open(DM->qry1, QStringLiteral("SELECT %1 FROM Expenses WHERE ExpenseID=:id").arg(column),
                          {{":id", id}});
        return rows.Next() ? rows.Value(column) : QVariant();
    }

    // Runs the SQL and parameters that ExpensesOfWeek builds for kMonday and keeps the
    // descriptions in the order the query returns them, so the expected lists also check that
    // order.
    QStringList WeekDescriptions(const QString& employee) const
    {
        const TSelection week = ExpensesOfWeek(employee, kMonday);
        TRows rows = Open(DM->qry1, week.Sql, week.Params);
        QStringList descriptions;
        while (rows.Next())
            descriptions << rows.Text("Description");
        return descriptions;
    }
};

TEST_P(ExpensesStore, ValuesAreStoredAsTypedWithEmptyReferencesAsNull)
{
    // The description holds an apostrophe, a backslash and a line break, and it must come back
    // exactly as typed.
    TExpense expense = Expense("O'Brien's \\ taxi\nfare", kMonday);
    expense.Amount = 1234.56;
    expense.Invoice = "INV0042";
    const QVariant id = InsertedID(expense);

    EXPECT_EQ(Stored(id, "Description").toString(), expense.Description);
    EXPECT_EQ(Stored(id, "ExpenseDate").toDate(), kMonday);
    EXPECT_DOUBLE_EQ(Stored(id, "Amount").toDouble(), 1234.56);
    EXPECT_EQ(Stored(id, "Invoice").toString(), "INV0042");
    EXPECT_EQ(Stored(id, "ClientID").toString(), "C1");
    EXPECT_EQ(Stored(id, "ExpenseType").toString(), "FUEL");
    // ProjectID and TaskID are never set on the expense, and an empty reference must be stored as
    // NULL rather than as empty text.
    for (const char* column : {"ProjectID", "TaskID"})
        EXPECT_TRUE(Stored(id, column).isNull()) << column;
}

TEST_P(ExpensesStore, TheWeekHoldsTheEmployeesItemsOfItsSevenDaysInTheOrderEntered)
{
    // Rows go in out of date order: Sunday, the day before the week, Monday, the day after it, and
    // another employee's Monday. Only Sunday and Monday fall in E1's week, and the expected list
    // keeps insertion order, not date order.
    InsertedID(Expense("Sunday", kMonday.addDays(6)));
    InsertedID(Expense("before", kMonday.addDays(-1)));
    InsertedID(Expense("Monday", kMonday));
    InsertedID(Expense("after", kMonday.addDays(7)));
    InsertedID(Expense("someone else", kMonday, "E2"));

    EXPECT_EQ(WeekDescriptions("E1"), (QStringList{"Sunday", "Monday"}));
    const TSelection week = ExpensesOfWeek("E1", kMonday);
    TRows rows = Open(DM->qry1, week.Sql, week.Params);
    // The week query's columns are checked by position as well as by name; names are compared in
    // lower case, so a backend that reports identifiers in another case still passes.
    const QStringList columns{"ExpenseID", "Description", "ExpenseDate", "EmployeeID", "ClientID",
                              "ProjectID", "TaskID",      "Invoice",     "Amount",     "ExpenseType"};
    for (int i = 0; i < columns.size(); ++i)
        EXPECT_EQ(DM->qry1.record().fieldName(i).toLower(), columns[i].toLower());
}

TEST_P(ExpensesStore, AnUpdateWritesTheItemAndFindsNothingWhenItWasDeleted)
{
    TExpense expense = Expense("taxi", kMonday);
    expense.ExpenseID = InsertedID(expense);
    expense.Description = "train";
    expense.Amount = 0.1;
    ASSERT_TRUE(UpdateExpense(*DM, expense));
    EXPECT_EQ(Stored(expense.ExpenseID, "Description").toString(), "train");
    EXPECT_DOUBLE_EQ(Stored(expense.ExpenseID, "Amount").toDouble(), 0.1);

    DeleteExpense(*DM, expense.ExpenseID);
    // After the delete, Stored finds no row at all and returns an invalid QVariant.
    EXPECT_FALSE(Stored(expense.ExpenseID, "Description").isValid());
    // UpdateExpense reports false when no row has the id.
    EXPECT_FALSE(UpdateExpense(*DM, expense));
    EXPECT_TRUE(WeekDescriptions("E1").isEmpty()) << "nothing is written for an item that is gone";
}

TEST_P(ExpensesStore, AnUnknownExpenseTypeIsRefusedAndNothingIsStored)
{
    TExpense expense = Expense("taxi", kMonday);
    expense.ExpenseType = "NOSUCH";
    // The expense type is a reference the database checks; inserting NOSUCH must surface as
    // EDatabaseError and leave nothing in E1's week.
    EXPECT_THROW(InsertExpense(*DM, expense), EDatabaseError);
    EXPECT_TRUE(WeekDescriptions("E1").isEmpty());
}

} // namespace

// Instantiates the fixture's TEST_P cases through the project macro; without an instantiation none
// of them would run.
TALLYHOUR_DATABASE_TESTS(ExpensesStore);
