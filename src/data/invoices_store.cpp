/*
 * Composes SQL selections and their bound values for listing invoices and the rows they bill, and
 * writes invoices. WithCondition and ClientCondition build WHERE clauses. BillingCondition adds
 * the date range, and StampRows reuses that condition for its UPDATE. SaveInvoice runs one write
 * transaction: it either rewrites an existing Invoices row or reserves a new number, then stamps
 * time records and expenses with that number under the same filter.
 */
#include "data/invoices_store.h"

#include "config/localizer.h"
#include "data/data_module.h"
#include "data/invoice_numbers.h"
#include "data/write_transaction.h"
#include "util/errors.h"
#include "util/quor_sql.h"

namespace {

// The column an invoice's period is compared with, by the table's name.
QString DateColumnOf(const QString& table)
{
    // Tested by substring on the lowered name, so any casing or a qualified name still finds its
    // column; an unknown table gets an empty column and, in BillingCondition, no date range.
    const QString lowered = table.toLower();
    if (lowered.contains(QLatin1String("employeetime")))
        return QStringLiteral("WorkDate");
    if (lowered.contains(QLatin1String("expenses")))
        return QStringLiteral("ExpenseDate");
    if (lowered.contains(QLatin1String("invoices")))
        return QStringLiteral("InvoiceDate");
    return {};
}

TSelection WithCondition(const QString& statement, const TSelection& condition)
{
    return {AddWhere(statement, condition.Sql), condition.Params};
}

TSelection ClientCondition(const QString& client)
{
    // An empty selection adds no client test, which is how an empty client selects every client's
    // rows.
    if (client.isEmpty())
        return {};
    return {QStringLiteral("ClientID = :client"), {{QStringLiteral(":client"), client}}};
}

void WriteInvoiceRow(TDM& dm, const TInvoice& invoice, const QString& number, const QString& key)
{
    // The row is found by key and given number, so a key that differs from number renumbers the
    // invoice; an invalid PaidDate is written as kUnpaidDate.
    Execute(dm.qry1,
            QStringLiteral("UPDATE Invoices SET Invoice = :invoice, ClientID = :client, InvoiceDate = :date,"
                           " PaidDate = :paidDate, Paid = :paid WHERE Invoice = :key"),
            {{QStringLiteral(":invoice"), number},
             {QStringLiteral(":client"), OptionalRef(invoice.ClientID)},
             {QStringLiteral(":date"), invoice.InvoiceDate},
             {QStringLiteral(":paidDate"), invoice.PaidDate.isValid() ? invoice.PaidDate : kUnpaidDate},
             {QStringLiteral(":paid"), invoice.Paid ? 1 : 0},
             {QStringLiteral(":key"), key}});
}

// Rows billed by another invoice stay on it: the stamp takes rows without a number and rows
// already on this one.
void StampRows(TDM& dm, const QString& table, const QString& number, const TBillingFilter& filter)
{
    // The filter's client and date range come first; the unbilled-or-this-invoice test is added to
    // them.
    TSelection condition = BillingCondition(table, filter);
    condition.Sql = AddCondition(
        condition.Sql, QStringLiteral("(Invoice IS NULL OR Invoice = '' OR Invoice = :thisInvoice)"));
    // :thisInvoice and :invoice carry the same number under two names, one in the WHERE clause and
    // one in the SET clause.
    condition.Params.append({QStringLiteral(":thisInvoice"), number});
    const TSelection stamp =
        WithCondition(QStringLiteral("UPDATE %1 SET Invoice = :invoice").arg(table), condition);
    TParams params = stamp.Params;
    // Added after the condition's values; values are bound by name, so their order does not
    // matter.
    params.append({QStringLiteral(":invoice"), number});
    Execute(dm.qry1, stamp.Sql, params);
}

} // namespace

TSelection InvoicesOf(const QString& client)
{
    // ORDER BY must follow the WHERE clause, so it is appended after WithCondition has built the
    // clause.
    TSelection selection = WithCondition(QStringLiteral("SELECT * FROM Invoices"), ClientCondition(client));
    selection.Sql += QStringLiteral(" ORDER BY Invoice");
    return selection;
}

TSelection BillableRowsOf(const QString& table, const QString& client)
{
    return WithCondition(QStringLiteral("SELECT * FROM %1").arg(table), ClientCondition(client));
}

TSelection RowsOfInvoice(const QString& table, const QString& invoice)
{
    return {QStringLiteral("SELECT * FROM %1 WHERE Invoice = :invoice").arg(table),
            {{QStringLiteral(":invoice"), invoice}}};
}

TSelection BillingCondition(const QString& table, const TBillingFilter& filter)
{
    TSelection condition = ClientCondition(filter.ClientID);
    const QString dateColumn = DateColumnOf(table);
    // With AllOutstanding on, or for a table without a date column, no date range is added and
    // every row of the client qualifies.
    if (!filter.AllOutstanding && !dateColumn.isEmpty()) {
        condition.Sql = AddCondition(condition.Sql, dateColumn + QStringLiteral(" BETWEEN :from AND :to"));
        condition.Params.append({QStringLiteral(":from"), filter.From});
        condition.Params.append({QStringLiteral(":to"), filter.To});
    }
    return condition;
}

bool InvoiceExists(TDM& dm, const QString& invoice)
{
    return !invoice.isEmpty() &&
           HasRows(dm.qry1, QStringLiteral("SELECT Paid FROM Invoices WHERE Invoice = :invoice"),
                   {{QStringLiteral(":invoice"), invoice}});
}

QString SaveInvoice(TDM& dm, const TInvoice& invoice, const QString& loadedInvoice,
                    const TBillingFilter& filter, const QString& prefix, const QDate& today)
{
    // The invoice's client is written to its row, while the filter's client selects the rows to
    // stamp; an empty filter client would give no client test and stamp every client's rows.
    if (invoice.ClientID.isEmpty() || filter.ClientID.isEmpty())
        throw TError(TranslateMsg(QStringLiteral("Choose the client to bill.")));
    QString number;
    RunWriteTransaction(dm, [&] {
        // InvoiceExists answers false for an empty number, so an unsaved invoice always takes the
        // next number.
        if (InvoiceExists(dm, invoice.Invoice)) {
            number = invoice.Invoice;
            // When loadedInvoice is given, the row is found under it and receives invoice.Invoice
            // as its number.
            WriteInvoiceRow(dm, invoice, number, loadedInvoice.isEmpty() ? number : loadedInvoice);
        } else {
            // NextInvoiceNumber inserts the bare row inside this transaction, so a failure later
            // rolls the number back; WriteInvoiceRow then fills in the client, dates and paid
            // flag.
            number = NextInvoiceNumber(dm, prefix, today);
            WriteInvoiceRow(dm, invoice, number, number);
        }
        // Stamping follows the row write, so the rows always carry a number that has an Invoices
        // row in the same transaction.
        StampRows(dm, QStringLiteral("EmployeeTime"), number, filter);
        StampRows(dm, QStringLiteral("Expenses"), number, filter);
    });
    return number;
}

void DeleteInvoice(TDM& dm, const QString& invoice)
{
    RunWriteTransaction(dm, [&] {
        // Only the Invoices row is removed; EmployeeTime and Expenses rows are left as they are.
        Execute(dm.qry1, QStringLiteral("DELETE FROM Invoices WHERE Invoice = :invoice"),
                {{QStringLiteral(":invoice"), invoice}});
    });
}
