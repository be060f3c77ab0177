#pragma once
// Invoices for the accounting program as a qbXML request: built from the rows of an office's SQL
// file, sent through the accounting program's request processor where the platform has one, or
// saved as a file the user hands to the accounting program's import.
//
// Sending, as the data manager does it:
//
//     OpenRequestProcessor(processor);          // may throw TError
//     ... the user picks the company file; on cancel: processor.CloseConnection() ...
//     SendQbxmlRequest(processor, companyFile, request);  // closes the connection on every path

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

class QSqlQuery;

// One invoice line: a row of the SQL file's result.
struct TQbxmlLine
{
    QString Customer; // a change of customer from one row to the next starts a new invoice
    QString ARAccount;
    QString ItemName;
    QString Description;
    double Quantity = 0;
    double Rate = 0;
    QString QBDate; // the service date, yyyy-MM-dd
};

// The lines of an executed SELECT, read from its first row to its last by the column names Customer,
// AR_Account, ItemName, Description, Quantity, Rate and QBDate, in any letter case. Throws TError
// naming a column the result lacks, or the row and column of a Quantity or Rate that is NULL or no
// number; EDatabaseError when the database fails mid-way.
QList<TQbxmlLine> ReadQbxmlLines(QSqlQuery& query);

// The request document, one text without line breaks: one InvoiceAddRq per run of rows of one
// customer, numbered 1, 2, 3 ..., dated today and due 30 days later. Every text value is escaped.
QString BuildQbxmlRequest(const QList<TQbxmlLine>& lines, const QDate& today);

// The accounting program's request processor. Every call may throw TError.
class TRequestProcessor
{
public:
    virtual ~TRequestProcessor() = default;
    virtual void OpenConnection(const QString& appID, const QString& appName) = 0;
    // A session on the company file; mode is one of the kFileMode values.
    virtual QString BeginSession(const QString& companyFile, int mode) = 0;
    virtual QString ProcessRequest(const QString& ticket, const QString& request) = 0;
    virtual void EndSession(const QString& ticket) = 0;
    virtual void CloseConnection() = 0;
};

inline constexpr const char* kQbxmlAppID = "1199";
inline constexpr const char* kQbxmlAppName = "Quorvane Tallyhour";
// Open the company file in whatever mode the running accounting program allows.
inline constexpr int kFileModeDoNotCare = 2;

// The first call of a send: the connection under this program's application ID and name. Throws
// TError from the processor.
void OpenRequestProcessor(TRequestProcessor& processor);

// The rest of a send on an opened processor: a session on the company file, the request, the end of
// the session and, on every path, the end of the connection. The response is not examined. An error
// of the session or the request is thrown again after the connection was closed.
void SendQbxmlRequest(TRequestProcessor& processor, const QString& companyFile, const QString& request);

// The request processor of this platform: none exists here, so this is nullptr and the request can
// only be saved with WriteQbxmlFile.
std::unique_ptr<TRequestProcessor> PlatformRequestProcessor();

// Saves the request document as a file (UTF-8, replaced only when complete). Throws TError naming
// the file.
void WriteQbxmlFile(const QString& fileName, const QString& request);
