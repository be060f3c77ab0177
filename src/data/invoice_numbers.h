#pragma once
// Handing out invoice numbers: the configured prefix followed by a serial of at least four digits.

#include <QDate>
#include <QString>

class TDM;

// The next free invoice number, with its Invoices row made (dated today) so that nobody else takes it.
// The serial follows the highest one in use with this prefix, compared as a number (INV10000 follows
// INV9999); a number some time record, expense or invoice already carries is passed over. Numbers
// that are not the prefix followed by digits do not count. Runs in the caller's transaction, if any.
// Throws EDatabaseError.
QString NextInvoiceNumber(TDM& dm, const QString& prefix, const QDate& today);

// The prefix followed by the serial, zero-padded to at least four digits.
QString InvoiceNumberText(const QString& prefix, qint64 serial);
