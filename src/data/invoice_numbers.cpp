/*
 * Reads every stored invoice number and takes the highest numeric serial after the prefix. It then
 * steps past any number already used by an invoice, time record or expense, and claims the result
 * by inserting its Invoices row before returning it.
 */
#include "data/invoice_numbers.h"

#include "data/data_module.h"

namespace {

// The serial of a number made of the prefix and digits; -1 for any other number.
qint64 SerialOf(const QString& invoice, const QString& prefix)
{
    // The prefix matches without regard to case, so "inv0012" counts as 12 for prefix "INV"; a
    // number that is only the prefix has no serial.
    if (!invoice.startsWith(prefix, Qt::CaseInsensitive) || invoice.size() == prefix.size())
        return -1;
    bool isNumber = false;
    const QStringView digits = QStringView(invoice).mid(prefix.size());
    // Each character must be a digit, so a sign or a space makes the number not count; toLongLong
    // still fails on overflow, which gives -1.
    for (const QChar character : digits)
        if (!character.isDigit())
            return -1;
    const qint64 serial = digits.toLongLong(&isNumber);
    return isNumber ? serial : -1;
}

qint64 HighestSerial(TDM& dm, const QString& prefix)
{
    // Starting at 0 makes the first serial 1, written "INV0001" for prefix "INV".
    qint64 highest = 0;
    TRows rows = Open(dm.qry1, QStringLiteral("SELECT Invoice FROM Invoices"));
    while (rows.Next())
        highest = std::max(highest, SerialOf(rows.Text(QStringLiteral("Invoice")).trimmed(), prefix));
    return highest;
}

bool IsInUse(TDM& dm, const QString& invoice)
{
    const TParams params{{QStringLiteral(":invoice"), invoice}};
    return HasRows(dm.qry1, QStringLiteral("SELECT Invoice FROM Invoices WHERE Invoice = :invoice"),
                   params) ||
           HasRows(dm.qry1, QStringLiteral("SELECT Invoice FROM EmployeeTime WHERE Invoice = :invoice"),
                   params) ||
           HasRows(dm.qry1, QStringLiteral("SELECT Invoice FROM Expenses WHERE Invoice = :invoice"), params);
}

} // namespace

QString InvoiceNumberText(const QString& prefix, qint64 serial)
{
    // The field width pads but never cuts: 7 gives "0007", 12345 stays "12345".
    return prefix + QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
}

QString NextInvoiceNumber(TDM& dm, const QString& prefix, const QDate& today)
{
    qint64 serial = HighestSerial(dm, prefix) + 1;
    // With INV0041 the highest invoice and INV0042 already on an expense, this loop tries 42,
    // finds it used, and stops at 43.
    while (IsInUse(dm, InvoiceNumberText(prefix, serial)))
        ++serial;
    const QString invoice = InvoiceNumberText(prefix, serial);
    Execute(dm.qry1,
            QStringLiteral("INSERT INTO Invoices (Invoice, InvoiceDate, Paid) VALUES (:invoice, :date, 0)"),
            {{QStringLiteral(":invoice"), invoice}, {QStringLiteral(":date"), today}});
    return invoice;
}
