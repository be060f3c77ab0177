// Invoice numbers: the serial after the highest one in use, compared as a number, never a number some
// row already carries, and the Invoices row made at once.
#include "data/invoice_numbers.h"

#include "data/data_module.h"
#include "support/database_test.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Passed as the invoice date; the last test reads it back from the row that NextInvoiceNumber
// makes.
const QDate kToday(2026, 12, 14);

class InvoiceNumbers : public DatabaseTest
{
protected:
    // Each number becomes an unpaid Invoices row with no other columns set.
    void AddInvoices(const QStringList& invoices) const
    {
        for (const QString& invoice : invoices)
            Exec("INSERT INTO Invoices (Invoice, Paid) VALUES (:invoice, 0)", {{":invoice", invoice}});
    }
};

TEST(InvoiceNumberText, PadsTheSerialToFourDigits)
{
    // The serial is zero-padded to at least four digits, and a wider serial is kept whole, so
    // 10000 gives INV10000.
    EXPECT_EQ(InvoiceNumberText("", 1), "0001");
    EXPECT_EQ(InvoiceNumberText("INV", 42), "INV0042");
    EXPECT_EQ(InvoiceNumberText("INV", 10000), "INV10000");
}

TEST_P(InvoiceNumbers, FollowTheHighestSerialOfTheirPrefix)
{
    struct TCase
    {
        const char* what;
        QStringList stored;
        QString prefix;
        QString next;
    };
    // Only the prefix followed by digits counts. ABC0900 has another prefix and INVX12 has no
    // digits after INV, so the highest is INV0003 and the next is INV0004. The INV10000 case shows
    // the digits are compared as numbers; as text, INV9999 would sort higher.
    const std::vector<TCase> cases = {
        {"first invoice, no prefix", {}, "", "0001"},
        {"first invoice with a prefix", {}, "INV", "INV0001"},
        {"after INV0041", {"INV0040", "INV0041", "INV0007"}, "INV", "INV0042"},
        {"a short number", {"7"}, "", "0008"},
        {"after 9999 five digits", {"INV9999"}, "INV", "INV10000"},
        {"10000 is higher than 9999, though not as text", {"INV9999", "INV10000"}, "INV", "INV10001"},
        {"other prefixes and other shapes do not count", {"ABC0900", "INVX12", "INV0003"}, "INV", "INV0004"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.what);
        // Cleared for each case so that the numbers of an earlier case do not raise the highest
        // serial.
        Exec("DELETE FROM Invoices");
        AddInvoices(test.stored);
        EXPECT_EQ(NextInvoiceNumber(*DM, test.prefix, kToday), test.next);
    }
}

TEST_P(InvoiceNumbers, ANumberInUseIsPassedOver)
{
    AddInvoices({"INV0041"});
    Exec("INSERT INTO EmployeeTime (Invoice, Hours) VALUES ('INV0042', 1)");
    Exec("INSERT INTO Expenses (Invoice, Amount) VALUES ('INV0043', 1)");
    // The Invoices table alone gives 42, but 42 is already on a time row and 43 on an expense row.
    // Both are passed over, so the result is 44.
    EXPECT_EQ(NextInvoiceNumber(*DM, "INV", kToday), "INV0044");
}

TEST_P(InvoiceNumbers, TheRowIsMadeAtOnceSoTheNextCallMovesOn)
{
    EXPECT_EQ(NextInvoiceNumber(*DM, "INV", kToday), "INV0001");
    // The first call already stored INV0001, so a second call with nothing else inserted gets
    // INV0002.
    EXPECT_EQ(NextInvoiceNumber(*DM, "INV", kToday), "INV0002");
    TRows rows = Open(DM->qry1, "SELECT InvoiceDate, Paid FROM Invoices WHERE Invoice = 'INV0001'");
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Date("InvoiceDate"), kToday);
    EXPECT_FALSE(rows.Flag("Paid"));
}

} // namespace

TALLYHOUR_DATABASE_TESTS(InvoiceNumbers);
