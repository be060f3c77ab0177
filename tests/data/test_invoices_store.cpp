// Saving an invoice below the window: the client and the period reach the database as bound
// values, so texts with quotes and backslashes bill exactly their own rows, and without a client
// nothing is written at all.
#include "data/invoices_store.h"

#include "data/data_module.h"
#include "support/database_test.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

const QDate kToday(2026, 12, 14);

class InvoicesStore : public DatabaseTest
{
protected:
    // One client with a time row and an expense row on the given day, both without an invoice
    // number.
    void AddClientWithWork(const QString& client, const QDate& workDate) const
    {
        Exec("INSERT INTO Clients (ClientID, Name, Active) VALUES (:id, 'n', 1)", {{":id", client}});
        Exec("INSERT INTO EmployeeTime (ClientID, WorkDate, Hours) VALUES (:client, :date, 1)",
             {{":client", client}, {":date", workDate}});
        Exec("INSERT INTO Expenses (ClientID, ExpenseDate, Amount) VALUES (:client, :date, 1)",
             {{":client", client}, {":date", workDate}});
    }

    // Returns the trimmed Invoice value of each row of the table for the client; an unbilled row
    // reads as an empty entry, as the expectations show.
    QStringList Billed(const QString& table, const QString& client) const
    {
        QStringList invoices;
        TRows rows =
            ::Open(DM->qry1, QStringLiteral("SELECT Invoice FROM %1 WHERE ClientID = :client").arg(table),
                   {{":client", client}});
        while (rows.Next())
            invoices << rows.Text("Invoice").trimmed();
        return invoices;
    }
};

TEST_P(InvoicesStore, ClientsWithQuotesAndBackslashesBillExactlyTheirOwnRows)
{
    // The client id holds an apostrophe, a backslash followed by n, and a semicolon. lookalike is
    // the same text cut before the backslash, so a client text whose backslash was lost or changed
    // would reach the lookalike's rows.
    const QString awkward = "O'B\\n;x";
    const QString lookalike = "O'B";
    AddClientWithWork(awkward, kToday);
    AddClientWithWork(lookalike, kToday);
    const TInvoice invoice{"", awkward, kToday, kUnpaidDate, false};
    const TBillingFilter filter{awkward, false, kToday, kToday};

    // With no invoice number and an empty prefix, the invoice gets the first serial, 0001. That
    // number must reach exactly the awkward client's time and expense rows.
    const QString number = SaveInvoice(*DM, invoice, "", filter, "", kToday);

    EXPECT_EQ(number, "0001");
    for (const char* table : {"EmployeeTime", "Expenses"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(Billed(table, awkward), QStringList{"0001"});
        EXPECT_EQ(Billed(table, lookalike), QStringList{""});
    }
}

TEST_P(InvoicesStore, NoClientWritesNothing)
{
    AddClientWithWork("C1", kToday);
    const TInvoice invoice{"", "", kToday, kUnpaidDate, false};
    // An empty client must throw before anything is written: no Invoices row exists afterwards,
    // and C1's time stays unbilled.
    EXPECT_THROW(SaveInvoice(*DM, invoice, "", TBillingFilter{}, "", kToday), TError);
    TRows rows = ::Open(DM->qry1, "SELECT Invoice FROM Invoices");
    EXPECT_FALSE(rows.Next());
    EXPECT_EQ(Billed("EmployeeTime", "C1"), QStringList{""});
}

} // namespace

TALLYHOUR_DATABASE_TESTS(InvoicesStore);
