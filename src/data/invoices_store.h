#pragma once
// Invoices and the rows they bill. Saving an invoice writes its Invoices row and stamps the client's
// time records and expense items with its number, all in one transaction, so that the invoice
// report lists exactly the rows billed and a failed save leaves nothing behind (not even the
// number it took).

#include "data/record_store.h"

#include <QDate>
#include <QString>

class TDM;

// The date an unpaid invoice carries as its paid date.
inline const QDate kUnpaidDate(1899, 12, 30);

struct TInvoice
{
    // The number; empty for an invoice not stored yet.
    QString Invoice;
    QString ClientID;
    QDate InvoiceDate;
    // kUnpaidDate while unpaid.
    QDate PaidDate = kUnpaidDate;
    bool Paid = false;
};

// Which rows an invoice bills: the client's, and with AllOutstanding off only those dated From to
// To, both days included.
struct TBillingFilter
{
    QString ClientID;
    bool AllOutstanding = true;
    QDate From;
    QDate To;
};

// The invoices of the client (every invoice when client is empty), in number order.
TSelection InvoicesOf(const QString& client);
// The rows of table (EmployeeTime or Expenses) of the client, or every row when client is empty.
TSelection BillableRowsOf(const QString& table, const QString& client);
// The rows of table (EmployeeTime or Expenses) billed by the invoice.
TSelection RowsOfInvoice(const QString& table, const QString& invoice);

// The condition choosing the rows of table (EmployeeTime, Expenses or Invoices, without regard to
// case) that the filter covers, its values bound; empty when it covers every row.
TSelection BillingCondition(const QString& table, const TBillingFilter& filter);

bool InvoiceExists(TDM& dm, const QString& invoice);

// Stores the invoice and stamps the rows the filter covers that are not billed yet (or already
// billed by this invoice) with its number; rows of other invoices keep theirs. An invoice whose
// number exists is updated (found by loadedInvoice when given, else by its number); any other gets
// the next free number with the prefix. Returns the number. Throws TError when no client is given
// (that would stamp every client's rows), EDatabaseError when the database refuses; nothing is
// stored then.
QString SaveInvoice(TDM& dm, const TInvoice& invoice, const QString& loadedInvoice,
                    const TBillingFilter& filter, const QString& prefix, const QDate& today);

// Deletes the Invoices row; the rows it billed keep its number. Throws EDatabaseError.
void DeleteInvoice(TDM& dm, const QString& invoice);
