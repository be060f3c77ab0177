/*
 * Turns the rows of an executed SQL query into invoice lines, builds one qbXML request document
 * from them, and either hands that document to a request processor or saves it as a file.
 * ReadQbxmlLines looks the seven columns up by name once, then converts each row with LineOf and
 * refuses a Quantity or Rate that is not a number. BuildQbxmlRequest groups consecutive lines of
 * one customer into one invoice and puts the text together from the small element builders below.
 * A send calls OpenRequestProcessor first and then SendQbxmlRequest, which ends the connection
 * itself.
 */
#include "datamanager/qbxml_request.h"

#include "data/sql.h"
#include "datamanager/export_file.h"
#include "util/errors.h"
#include "util/quor_time.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// Every invoice falls due this many days after its transaction date.
constexpr int kDaysUntilDue = 30;

struct TQbxmlColumns
{
    int Customer, ARAccount, ItemName, Description, Quantity, Rate, QBDate;
};

int ColumnOf(const QSqlRecord& record, const char* name)
{
    const int index = record.indexOf(QLatin1String(name)); // QSqlRecord ignores letter case
    // Throws on the first missing column in the order ColumnsOf asks for them, so a result that
    // lacks both Rate and QBDate names only Rate.
    if (index < 0)
        throw TError(QStringLiteral("The result of the SQL file has no column \"%1\"; the invoice export "
                                    "needs Customer, AR_Account, ItemName, Description, Quantity, Rate "
                                    "and QBDate.")
                         .arg(QLatin1String(name)));
    return index;
}

TQbxmlColumns ColumnsOf(const QSqlRecord& record)
{
    // The columns are looked up once per result, and every row is then read by index.
    return {ColumnOf(record, "Customer"),    ColumnOf(record, "AR_Account"), ColumnOf(record, "ItemName"),
            ColumnOf(record, "Description"), ColumnOf(record, "Quantity"),   ColumnOf(record, "Rate"),
            ColumnOf(record, "QBDate")};
}

// A date column gives its date; a text column is taken as written.
QString DateText(const QVariant& value)
{
    // A date or date-time column becomes yyyy-MM-dd, and the time of day is dropped; any other
    // type is passed on as its text without a check.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(Qt::ISODate);
    return value.toString();
}

// A number column's value. A NULL or a text that is no number is refused with its row and column:
// taken for 0 it would bill nothing without a word.
double NumberOf(const QVariant& value, int row, const char* column)
{
    // An invalid value and a NULL are refused alike.
    if (!value.isValid() || value.isNull())
        throw TError(
            QStringLiteral("Row %1: the column %2 is empty (NULL); the invoice export needs a number "
                           "there. Nothing was exported.")
                .arg(row)
                .arg(QLatin1String(column)));
    // A value of a type that IsNumberMetaType accepts is converted directly; anything else goes
    // through its trimmed text.
    if (IsNumberMetaType(value.typeId()))
        return value.toDouble();
    // Decimal columns come as text from some drivers, always with a point.
    try {
        // The text is trimmed first, so a padded " 12.50 " still parses.
        return DotTextToFloat(value.toString().trimmed());
    } catch (const EConvertError&) {
        throw TError(QStringLiteral("Row %1: the column %2 holds \"%3\", which is not a number. Nothing was "
                                    "exported.")
                         .arg(row)
                         .arg(QLatin1String(column), value.toString()));
    }
}

TQbxmlLine LineOf(const QSqlQuery& query, const TQbxmlColumns& columns, int row)
{
    TQbxmlLine line;
    // The four text fields take the value's text as it is; a NULL there becomes empty text, not an
    // error.
    line.Customer = query.value(columns.Customer).toString();
    line.ARAccount = query.value(columns.ARAccount).toString();
    line.ItemName = query.value(columns.ItemName).toString();
    line.Description = query.value(columns.Description).toString();
    line.Quantity = NumberOf(query.value(columns.Quantity), row, "Quantity");
    line.Rate = NumberOf(query.value(columns.Rate), row, "Rate");
    line.QBDate = DateText(query.value(columns.QBDate));
    return line;
}

QString Escaped(const QString& text)
{
    // toHtmlEscaped replaces <, >, & and the double quote, so a description such as A & B cannot
    // break the document.
    return text.toHtmlEscaped();
}

QString Fixed2(double value)
{
    // Two decimals, rounded: 0.333 gives 0.33 and 80 gives 80.00.
    return QString::number(value, 'f', 2);
}

QString FullNameRef(const char* element, const QString& name)
{
    // For example, ("ItemRef", "Labor") gives <ItemRef><FullName>Labor</FullName></ItemRef>.
    return QStringLiteral("<%1><FullName>%2</FullName></%1>").arg(QLatin1String(element), Escaped(name));
}

QString InvoiceStart(int requestID, const TQbxmlLine& first, const QDate& today)
{
    // The customer and the receivables account of the invoice come from the first line of its run;
    // the AR_Account of later lines in the run is not looked at.
    return QStringLiteral(
               "<InvoiceAddRq requestID= \"%1\"> <!-- sequential for each transaction 1,2,3,et. -->"
               "<InvoiceAdd>")
               .arg(requestID) +
           FullNameRef("CustomerRef", first.Customer) + FullNameRef("ARAccountRef", first.ARAccount) +
           QStringLiteral("<TxnDate>%1</TxnDate><DueDate>%2</DueDate><IsToBePrinted>true</IsToBePrinted>")
               .arg(today.toString(Qt::ISODate), today.addDays(kDaysUntilDue).toString(Qt::ISODate));
}

QString InvoiceEnd()
{
    return QStringLiteral("</InvoiceAdd></InvoiceAddRq>");
}

QString InvoiceLine(const TQbxmlLine& line)
{
    return QStringLiteral("<!--  BEGIN OR: You may have 1 or more InvoiceLineAdd OR InvoiceLineGroupAdd -->"
                          "<InvoiceLineAdd>") +
           FullNameRef("ItemRef", line.ItemName) +
           QStringLiteral("<Desc>%1</Desc><Quantity>%2</Quantity><Rate>%3</Rate><Amount>%4</Amount>"
                          "<ServiceDate>%5</ServiceDate></InvoiceLineAdd>")
               .arg(Escaped(line.Description), Fixed2(line.Quantity), Fixed2(line.Rate),
                    Fixed2(line.Quantity * line.Rate), Escaped(line.QBDate));
}

} // namespace

QList<TQbxmlLine> ReadQbxmlLines(QSqlQuery& query)
{
    const TQbxmlColumns columns = ColumnsOf(query.record());
    // A scrollable query that was already read is put back before its first row, so every row is
    // read; a forward-only query is read from where it stands.
    if (!query.isForwardOnly() && query.at() != QSql::BeforeFirstRow)
        query.seek(QSql::BeforeFirstRow);
    QList<TQbxmlLine> lines;
    while (query.next())
        lines << LineOf(query, columns, static_cast<int>(lines.size()) + 1);
    // next() returns false both at the end and on a failure; only lastError tells the two apart.
    if (query.lastError().isValid())
        throw EDatabaseError(query.lastError().text(), query.lastError());
    return lines;
}

QString BuildQbxmlRequest(const QList<TQbxmlLine>& lines, const QDate& today)
{
    QString document = QStringLiteral("<?xml version=\"1.0\" ?><?qbxml version=\"2.0\"?><QBXML>"
                                      "<!-- onError may be set to continueOnError or stopOnError-->"
                                      "<QBXMLMsgsRq onError = \"stopOnError\">");
    int requestID = 0;
    // Points into lines, which lives longer than the loop.
    const QString* customer = nullptr; // no invoice open yet: the first row opens one
    for (const TQbxmlLine& line : lines) {
        // Only adjacent rows are grouped. Customers A, A, B, A give three invoices numbered 1, 2
        // and 3, and the second run of A is a new invoice.
        if (!customer || line.Customer != *customer) {
            if (customer)
                document += InvoiceEnd();
            document += InvoiceStart(++requestID, line, today);
            customer = &line.Customer;
        }
        document += InvoiceLine(line);
    }
    // With no lines, the document holds no InvoiceAddRq at all.
    if (customer)
        document += InvoiceEnd();
    return document + QStringLiteral("</QBXMLMsgsRq></QBXML>");
}

void OpenRequestProcessor(TRequestProcessor& processor)
{
    processor.OpenConnection(QLatin1String(kQbxmlAppID), QLatin1String(kQbxmlAppName));
}

void SendQbxmlRequest(TRequestProcessor& processor, const QString& companyFile, const QString& request)
{
    try {
        // The ticket from BeginSession names the session for both the request and its end.
        const QString ticket = processor.BeginSession(companyFile, kFileModeDoNotCare);
        processor.ProcessRequest(ticket, request);
        processor.EndSession(ticket);
    } catch (...) {
        // Any exception of the session comes here; the connection is closed before the same
        // exception is thrown again.
        try {
            processor.CloseConnection();
        } catch (const TError&) {
            // The first error is the one worth reporting.
        }
        throw;
    }
    // On success the close is outside the try, so an error of this close reaches the caller
    // unchanged.
    processor.CloseConnection();
}

std::unique_ptr<TRequestProcessor> PlatformRequestProcessor()
{
    return nullptr;
}

void WriteQbxmlFile(const QString& fileName, const QString& request)
{
    TExportFile file(fileName);
    // Only Commit puts the written file in its place; if Write throws, Commit is never reached.
    file.Write(request);
    file.Commit();
}
