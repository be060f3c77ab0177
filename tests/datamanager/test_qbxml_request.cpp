// The qbXML invoice request: one invoice per run of rows of one customer, amounts with two decimals,
// every text escaped so the document stays well-formed; and the send sequence, which closes the
// connection whatever happens.
#include "datamanager/qbxml_request.h"

#include "data/data_module.h"
#include "support/database_test.h"

#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// A fixed "today", so TxnDate is the same on every run. The shape test expects the DueDate
// 2024-05-10 for this date.
const QDate kToday(2024, 4, 10);

// The line's fields in order are customer, AR account, item, description, quantity, rate and
// service date. The defaults of 1 and 1 give an amount of 1.00.
TQbxmlLine Line(const QString& customer, const QString& item = "Consulting", double quantity = 1,
                double rate = 1)
{
    return {customer, "Accounts Receivable", item, "Work", quantity, rate, "2024-04-01"};
}

struct ParsedInvoice
{
    // Taken from the InvoiceAddRq element's requestID attribute. The spacing inside the attribute
    // does not matter to the parser.
    QString RequestID;
    QString Customer;
    QStringList Items;
    QStringList Amounts;
};

// The document read by an XML parser; a parse error fails the test.
QList<ParsedInvoice> ParseInvoices(const QString& document)
{
    // path holds the names of the open elements from the root down. Text is matched by how the
    // path ends, so a FullName under CustomerRef is kept apart from one under ItemRef. Text seen
    // before the first invoice is ignored.
    QList<ParsedInvoice> invoices;
    QXmlStreamReader xml(document);
    QStringList path;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            path << xml.name().toString();
            if (xml.name() == QLatin1String("InvoiceAddRq"))
                invoices << ParsedInvoice{xml.attributes().value("requestID").toString(), {}, {}, {}};
        } else if (xml.isEndElement()) {
            path.removeLast();
        } else if (xml.isCharacters() && !xml.isWhitespace() && !invoices.isEmpty()) {
            const QString where = path.join('/');
            if (where.endsWith("CustomerRef/FullName"))
                invoices.last().Customer = xml.text().toString();
            else if (where.endsWith("ItemRef/FullName"))
                invoices.last().Items << xml.text().toString();
            else if (where.endsWith("InvoiceLineAdd/Amount"))
                invoices.last().Amounts << xml.text().toString();
        }
    }
    // EXPECT rather than ASSERT: a parse error fails the test but still returns the invoices
    // gathered so far.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at " << xml.characterOffset();
    return invoices;
}

TEST(QbxmlRequest, InvoicesFollowChangesOfCustomer)
{
    const struct
    {
        const char* name;
        QStringList customers;
        QStringList expectedInvoices; // customer of each invoice, in order
        QList<int> expectedLines;
    } cases[] = {
        {"A, A, B", {"A", "A", "B"}, {"A", "B"}, {2, 1}},
        {"A, B, A", {"A", "B", "A"}, {"A", "B", "A"}, {1, 1, 1}},
        {"empty", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<TQbxmlLine> lines;
        for (const QString& customer : c.customers)
            lines << Line(customer);
        const QList<ParsedInvoice> invoices = ParseInvoices(BuildQbxmlRequest(lines, kToday));
        ASSERT_EQ(invoices.size(), c.expectedInvoices.size());
        for (int i = 0; i < invoices.size(); ++i) {
            EXPECT_EQ(invoices[i].RequestID, QString::number(i + 1));
            EXPECT_EQ(invoices[i].Customer, c.expectedInvoices[i]);
            EXPECT_EQ(invoices[i].Items.size(), c.expectedLines[i]);
        }
    }
}

TEST(QbxmlRequest, DocumentHasExactlyTheAgreedShape)
{
    const QString document = BuildQbxmlRequest({Line("A", "Design", 1.5, 80)}, kToday);
    // Compared character for character, including the comments and the spacing around "=" in
    // onError and requestID. Here 1.5 × 80 gives the Amount 120.00, and Quantity and Rate are also
    // written with two decimals.
    EXPECT_EQ(document,
              "<?xml version=\"1.0\" ?><?qbxml version=\"2.0\"?><QBXML>"
              "<!-- onError may be set to continueOnError or stopOnError-->"
              "<QBXMLMsgsRq onError = \"stopOnError\">"
              "<InvoiceAddRq requestID= \"1\"> <!-- sequential for each transaction 1,2,3,et. -->"
              "<InvoiceAdd><CustomerRef><FullName>A</FullName></CustomerRef>"
              "<ARAccountRef><FullName>Accounts Receivable</FullName></ARAccountRef>"
              "<TxnDate>2024-04-10</TxnDate><DueDate>2024-05-10</DueDate><IsToBePrinted>true</IsToBePrinted>"
              "<!--  BEGIN OR: You may have 1 or more InvoiceLineAdd OR InvoiceLineGroupAdd -->"
              "<InvoiceLineAdd><ItemRef><FullName>Design</FullName></ItemRef><Desc>Work</Desc>"
              "<Quantity>1.50</Quantity><Rate>80.00</Rate><Amount>120.00</Amount>"
              "<ServiceDate>2024-04-01</ServiceDate></InvoiceLineAdd>"
              "</InvoiceAdd></InvoiceAddRq></QBXMLMsgsRq></QBXML>");
}

TEST(QbxmlRequest, EmptyResultStillGivesTheEnvelope)
{
    const QString document = BuildQbxmlRequest({}, kToday);
    EXPECT_FALSE(document.contains("InvoiceAddRq"));
    // With no lines, the envelope is still written, with an empty QBXMLMsgsRq.
    EXPECT_TRUE(document.endsWith("<QBXMLMsgsRq onError = \"stopOnError\"></QBXMLMsgsRq></QBXML>"));
    EXPECT_TRUE(ParseInvoices(document).isEmpty());
}

TEST(QbxmlRequest, TextsAreEscaped)
{
    // The amount is 2 × 0.125 = 0.25. The quotes and apostrophes in the item name survive the
    // parse, and the escaped forms of the customer and description are checked directly.
    TQbxmlLine line = Line("Smith & Sons <UK>", "Item \"x\" & 'y'", 2, 0.125);
    line.Description = "a < b && c > d";
    line.ARAccount = "A&R";
    const QString document = BuildQbxmlRequest({line}, kToday);
    EXPECT_TRUE(document.contains("<FullName>Smith &amp; Sons &lt;UK&gt;</FullName>"));
    EXPECT_TRUE(document.contains("<Desc>a &lt; b &amp;&amp; c &gt; d</Desc>"));
    const QList<ParsedInvoice> invoices = ParseInvoices(document);
    ASSERT_EQ(invoices.size(), 1);
    EXPECT_EQ(invoices[0].Customer, "Smith & Sons <UK>");
    EXPECT_EQ(invoices[0].Items, QStringList{"Item \"x\" & 'y'"});
    EXPECT_EQ(invoices[0].Amounts, QStringList{"0.25"});
}

TEST(QbxmlRequest, AmountsHaveTwoDecimalsWithAPoint)
{
    const QList<ParsedInvoice> invoices =
        ParseInvoices(BuildQbxmlRequest({Line("A", "i", 1.5, 80), Line("A", "i", 3, 33.333)}, kToday));
    ASSERT_EQ(invoices.size(), 1);
    EXPECT_EQ(invoices[0].Amounts, (QStringList{"120.00", "100.00"}));
}

TEST(QbxmlRequest, SavedFileHoldsTheDocumentInUtf8)
{
    QTemporaryDir folder;
    const QString request = BuildQbxmlRequest({Line("Müller & Co")}, kToday);
    WriteQbxmlFile(folder.filePath("invoices.xml"), request);
    QFile file(folder.filePath("invoices.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file's bytes equal the request's UTF-8 exactly, so nothing is added before or after the
    // document.
    EXPECT_EQ(file.readAll(), request.toUtf8());
}

// --- Sending

class FakeProcessor : public TRequestProcessor
{
public:
    // Each call's name and arguments joined by spaces, recorded in the order the calls are made.
    QStringList Calls;
    // The name of the call that throws after it has been recorded. When empty, no call throws.
    QString FailingCall;

    void OpenConnection(const QString& appID, const QString& appName) override
    {
        Record("OpenConnection " + appID + " " + appName);
    }
    QString BeginSession(const QString& companyFile, int mode) override
    {
        Record("BeginSession " + companyFile + " " + QString::number(mode));
        // A fixed ticket, so the tests can see the same ticket passed on to ProcessRequest and
        // EndSession.
        return "ticket-1";
    }
    QString ProcessRequest(const QString& ticket, const QString& request) override
    {
        Record("ProcessRequest " + ticket + " " + request);
        return "<response/>";
    }
    void EndSession(const QString& ticket) override { Record("EndSession " + ticket); }
    void CloseConnection() override { Record("CloseConnection"); }

private:
    void Record(const QString& call)
    {
        // The call is recorded before it throws, so a failing call still appears in Calls. Calls
        // with arguments match on their name followed by a space; CloseConnection, which has no
        // arguments, matches on its whole text. An empty FailingCall matches nothing.
        Calls << call;
        if (call.startsWith(FailingCall + " ") || (call == FailingCall && !FailingCall.isEmpty()))
            throw TError(FailingCall + " failed");
    }
};

TEST(QbxmlSend, CallsTheProcessorInOrder)
{
    FakeProcessor processor;
    // OpenRequestProcessor makes the OpenConnection call. SendQbxmlRequest then begins the
    // session, sends the request, ends the session and closes the connection.
    OpenRequestProcessor(processor);
    SendQbxmlRequest(processor, "/data/company.QBW", "<QBXML/>");
    EXPECT_EQ(processor.Calls,
              (QStringList{"OpenConnection 1199 Quorvane Tallyhour", "BeginSession /data/company.QBW 2",
                           "ProcessRequest ticket-1 <QBXML/>", "EndSession ticket-1", "CloseConnection"}));
}

TEST(QbxmlSend, ClosesTheConnectionAfterAFailureAndReportsIt)
{
    const struct
    {
        const char* failing;
        QStringList expected;
    } cases[] = {
        {"BeginSession", {"BeginSession", "CloseConnection"}},
        {"ProcessRequest", {"BeginSession", "ProcessRequest", "CloseConnection"}},
        {"EndSession", {"BeginSession", "ProcessRequest", "EndSession", "CloseConnection"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        FakeProcessor processor;
        processor.FailingCall = c.failing;
        try {
            // No OpenRequestProcessor call here, so the recorded calls start at BeginSession.
            SendQbxmlRequest(processor, "company.QBW", "<QBXML/>");
            ADD_FAILURE() << "no error";
        } catch (const TError& error) {
            EXPECT_EQ(error.Message(), QString(c.failing) + " failed");
        }
        QStringList called;
        for (const QString& call : processor.Calls)
            called << call.section(' ', 0, 0);
        EXPECT_EQ(called, c.expected);
    }
}

TEST(QbxmlSend, NoRequestProcessorOnThisPlatform)
{
    // On the platform the tests run on, no processor is available, and the factory returns
    // nullptr.
    EXPECT_EQ(PlatformRequestProcessor(), nullptr);
}

// --- Reading the SQL file's result

class QbxmlLines : public DatabaseTest
{
};

TEST_P(QbxmlLines, ReadsTheColumnsByNameInAnyCase)
{
    // BillingType 80 later serves as the rate, and the comments contain an ampersand.
    Exec("INSERT INTO EmployeeTime (WorkDate, Hours, BillingType, Comments, Invoice) "
         "VALUES (:date, 1.5, 80, :comments, 'AR')",
         {{":date", QDate(2024, 4, 1)}, {":comments", QStringLiteral("Design & build")}});
    QSqlQuery query(DM->Connection());
    // The aliases mix cases (customer, ITEMNAME, rate, QBDate), which shows that ReadQbxmlLines
    // finds its columns regardless of case.
    TRows rows = ::Open(query, "SELECT Comments AS customer, Invoice AS ar_account, Comments AS ITEMNAME, "
                               "Comments AS Description, Hours AS Quantity, BillingType AS rate, "
                               "WorkDate AS QBDate FROM EmployeeTime");

    const QList<TQbxmlLine> lines = ReadQbxmlLines(query);

    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].Customer, "Design & build");
    // The account is compared after trimming.
    EXPECT_EQ(lines[0].ARAccount.trimmed(), "AR");
    EXPECT_EQ(lines[0].Quantity, 1.5);
    EXPECT_EQ(lines[0].Rate, 80);
    EXPECT_EQ(lines[0].QBDate, "2024-04-01");
}

TEST_P(QbxmlLines, MissingColumnIsNamed)
{
    QSqlQuery query(DM->Connection());
    // The query has no Rate column, and the error names it in quotes.
    TRows rows =
        ::Open(query, "SELECT Comments AS Customer, Invoice AS AR_Account, Comments AS ItemName, "
                      "Comments AS Description, Hours AS Quantity, WorkDate AS QBDate FROM EmployeeTime");
    try {
        ReadQbxmlLines(query);
        FAIL() << "no error";
    } catch (const TError& error) {
        EXPECT_TRUE(error.Message().contains("\"Rate\"")) << error.what();
    }
}

// A Quantity or Rate that is NULL or no number would bill 0.00: refused, naming its row and column.
TEST_P(QbxmlLines, AmountThatIsNoNumberIsRefusedByRowAndColumn)
{
    // Inserts one EmployeeTime row for the given April day. A null Double QVariant stores NULL in
    // Hours.
    const auto add = [this](int day, const QVariant& hours, const QString& comments) {
        Exec("INSERT INTO EmployeeTime (WorkDate, Hours, Comments, Invoice) VALUES (:date, :hours, "
             ":comments, 'AR')",
             {{":date", QDate(2024, 4, day)}, {":hours", hours}, {":comments", comments}});
    };
    // Row 1 has Hours 1.5 and Comments "80.5". Row 2 has NULL Hours and Comments "eighty". Rows
    // are numbered from 1 in WorkDate order.
    add(1, 1.5, QStringLiteral("80.5"));
    add(2, QVariant(QMetaType(QMetaType::Double)), QStringLiteral("eighty"));
    struct TCase
    {
        const char* quantity;
        const char* rate;
        const char* expected; // empty: read
    };
    // Hours as Quantity fails on row 2's NULL. Comments as Rate fails on row 2's "eighty". Invoice
    // as Rate fails on row 1's 'AR', matched only as a prefix. The last case keeps only row 1, so
    // the text "80.5" reads as the rate 80.5.
    const TCase cases[] = {
        {"Hours", "2", "Row 2: the column Quantity is empty"},
        {"2", "Comments", "Row 2: the column Rate holds \"eighty\""},
        {"2", "Invoice", "Row 1: the column Rate holds \"AR"},
        {"2", "Comments", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " " + c.rate);
        // An empty expected message means this case must read without error.
        const bool read = *c.expected == 0;
        QSqlQuery query(DM->Connection());
        TRows rows =
            ::Open(query, QStringLiteral("SELECT Comments AS Customer, Invoice AS AR_Account, Invoice AS "
                                         "ItemName, Invoice AS Description, %1 AS Quantity, %2 AS Rate, "
                                         "WorkDate AS QBDate FROM EmployeeTime %3 ORDER BY WorkDate")
                              .arg(QLatin1String(c.quantity), QLatin1String(c.rate),
                                   read ? QStringLiteral("WHERE Comments = '80.5'") : QString()));
        try {
            const QList<TQbxmlLine> lines = ReadQbxmlLines(query);
            EXPECT_TRUE(read) << "read " << lines.size() << " lines";
            if (read) {
                ASSERT_EQ(lines.size(), 1);
                EXPECT_EQ(lines[0].Rate, 80.5);
            }
        } catch (const TError& error) {
            // The message must start with the expected text, so it leads with the row number.
            EXPECT_TRUE(error.Message().startsWith(QLatin1String(c.expected))) << error.what();
        }
    }
}

} // namespace

TALLYHOUR_DATABASE_TESTS(QbxmlLines);
