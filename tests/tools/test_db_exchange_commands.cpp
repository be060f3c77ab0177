// tallyhour-db's exports and archiving as scheduled jobs run them: the built executable on a demo
// database.
#include "data/database_admin.h"
#include "tallyhour_db/demo_data.h"

#include "support/temp_home.h"
#include "support/tool_run.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh SQLite demo database in a temporary home. It holds four employees over
// two weeks ending at a fixed Today, so the counts are repeatable.
class DbExchangeCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        TConnectionParams params;
        params.Protocol = QStringLiteral("sqlite");
        params.DatabaseName = home_.File(QStringLiteral("demo.db"));
        CreateDatabase(params);
        TDemoSize size;
        size.Employees = 4;
        size.Weeks = 2;
        size.Today = QDate(2024, 4, 10);
        LoadDemoOrganisation(params, size);
    }

    ToolResult RunTool(const QStringList& arguments) const
    {
        // The connection options come first and the command's own arguments after them; the
        // database is named by its file name within the home.
        return RunToolProgram(QStringLiteral(TALLYHOUR_DB_TOOL), home_.Path(),
                              QStringList{"--protocol", "sqlite", "--database", "demo.db"} + arguments);
    }

    QString SqlFile(const QString& statement) const
    {
        // Every call writes the same query.sql, so a later statement replaces an earlier one; the
        // returned path is what --sql-file takes.
        const QString fileName = home_.File(QStringLiteral("query.sql"));
        QFile file(fileName);
        // EXPECT is used rather than ASSERT, because a fatal gtest assertion cannot sit in a
        // function that returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(statement.toUtf8());
        return fileName;
    }

    QByteArray FileBytes(const QString& fileName) const
    {
        QFile file(home_.File(fileName));
        // A missing file reads as the text <missing>, so comparisons fail with a readable value.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The first value of the statement's first row; invalid when there is none.
    QVariant Value(const QString& statement, const QString& databaseFile = QStringLiteral("demo.db")) const
    {
        return RunOnSqliteFile(home_.File(databaseFile), statement).value;
    }

    int Count(const QString& statement, const QString& databaseFile = QStringLiteral("demo.db")) const
    {
        const QVariant count = Value(statement, databaseFile);
        // -1 marks a statement that returned no row, which no COUNT(*) can yield.
        return count.isValid() ? count.toInt() : -1;
    }

    TempHome home_;
};

TEST_F(DbExchangeCommands, HelpDescribesEachCommandAndWhatTheIifFileIsNot)
{
    const ToolResult result = RunToolProgram(QStringLiteral(TALLYHOUR_DB_TOOL), home_.Path(), {"--help"});
    ASSERT_EQ(result.exitCode, 0);
    const QString help = result.output;
    // Each text is checked on its own, so a failure names the text missing from the help.
    for (const char* text : {"export-csv", "export-qbxml", "export-iif", "archive", "--table", "--sql-file",
                             "--output", "--before", "quickbooks.iff", "NOT the accounting program's own IIF",
                             "import-plan", "export-plan", "--file", "--project", "Microsoft Project XML"})
        EXPECT_TRUE(help.contains(QLatin1String(text))) << text;
}

TEST_F(DbExchangeCommands, ExportCsvWritesATableChosenByItsName)
{
    // The name is given in lower case while the table is Clients, so the lookup must accept it
    // regardless of case.
    const ToolResult result = RunTool({"export-csv", "--table", "clients", "--output", "clients.csv"});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    const int clients = Count("SELECT COUNT(*) FROM Clients");
    EXPECT_TRUE(result.output.contains(QStringLiteral("Wrote %1 rows to").arg(clients)))
        << result.output.toStdString();
    const QByteArray csv = FileBytes("clients.csv");
    // The count of CRLFs equals the count of clients, and the file opens with a quote because the
    // first field is quoted.
    EXPECT_EQ(csv.count("\r\n"), clients);
    EXPECT_TRUE(csv.startsWith('"'));
}

TEST_F(DbExchangeCommands, ExportCsvRefusesATableTheDatabaseDoesNotHave)
{
    const int employees = Count("SELECT COUNT(*) FROM Employees");
    // The name carries a second statement; the tool must treat it as a table name to look up, not
    // as SQL to run.
    const ToolResult result =
        RunTool({"export-csv", "--table", "Clients; DELETE FROM Employees", "--output", "clients.csv"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.errors.contains("no table \"Clients; DELETE FROM Employees\""))
        << result.errors.toStdString();
    EXPECT_FALSE(QFile::exists(home_.File("clients.csv")));
    // The employee count is unchanged, so the DELETE never ran.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Employees"), employees);
}

TEST_F(DbExchangeCommands, ExportCsvWantsExactlyOneSource)
{
    // Giving no source, or two sources at once, is a usage error: exit code 2 and a pointer to
    // --help.
    for (const QStringList& sources :
         {QStringList{}, QStringList{"--table", "Clients", "--sql-file", SqlFile("SELECT 1")}}) {
        const ToolResult result = RunTool(QStringList{"export-csv", "--output", "x.csv"} + sources);
        EXPECT_EQ(result.exitCode, 2) << result.errors.toStdString();
        EXPECT_TRUE(result.errors.contains("--help"));
    }
}

TEST_F(DbExchangeCommands, ExportCsvWritesTheResultOfAnSqlFile)
{
    const ToolResult result = RunTool(
        {"export-csv", "--sql-file", SqlFile("SELECT ClientID, 'say \"hi\"' FROM Clients ORDER BY ClientID"),
         "--output", "result.csv"});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    // The embedded quotes are doubled, the field is quoted, and the last field of the row is
    // followed by CRLF.
    EXPECT_TRUE(FileBytes("result.csv").contains(",\"say \"\"hi\"\"\"\r\n"));
}

TEST_F(DbExchangeCommands, ExportQbxmlWritesAWellFormedRequest)
{
    // The column aliases name the fields the request is built from: customer, account, item,
    // description, quantity, rate and date.
    const ToolResult result = RunTool(
        {"export-qbxml", "--sql-file",
         SqlFile("SELECT c.Name AS Customer, 'Accounts Receivable' AS AR_Account, t.ProjectID AS ItemName, "
                 "t.Comments AS Description, t.Hours AS Quantity, 80 AS Rate, t.WorkDate AS QBDate "
                 "FROM EmployeeTime t JOIN Clients c ON c.ClientID = t.ClientID ORDER BY c.Name, t.ID"),
         "--output", "invoices.xml"});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    QXmlStreamReader xml(FileBytes("invoices.xml"));
    int invoices = 0;
    // Reading to the end makes hasError cover the whole document, not only the part up to the
    // first invoice.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("InvoiceAddRq"))
            ++invoices;
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(invoices, 0);
}

TEST_F(DbExchangeCommands, ExportIifWritesQuickbooksIffInTheDataFolder)
{
    // With no --output the file goes to the data folder, and its path is read from the tool's
    // message.
    const ToolResult result =
        RunTool({"export-iif", "--sql-file",
                 SqlFile("SELECT WorkDate, EmployeeID, ProjectID, Hours FROM EmployeeTime")});
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    const QRegularExpressionMatch written =
        QRegularExpression("Wrote (\\d+) rows to \"(.*quickbooks\\.iff)\"").match(result.output);
    ASSERT_TRUE(written.hasMatch()) << result.output.toStdString();
    EXPECT_TRUE(written.captured(2).startsWith(home_.Path())) << "the data folder of this home";
    QFile file(written.captured(2));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Splitting on newline yields the rows, the opening and closing lines, and one empty piece
    // after the last newline: 10 rows give 13 pieces.
    EXPECT_EQ(lines.size(), written.captured(1).toInt() + 3); // BEGTRNS, ENDTRNS and the empty rest
    EXPECT_EQ(lines.first(), "BEGTRNS\r");
    EXPECT_EQ(lines.at(lines.size() - 2), "ENDTRNS\r");
    // Four selected columns give three separators on a data line.
    EXPECT_EQ(lines.at(1).count('|'), 3);
}

TEST_F(DbExchangeCommands, ArchiveMovesTheRecordsBeforeTheDay)
{
    const int older = Count("SELECT COUNT(*) FROM EmployeeTime WHERE WorkDate < '2024-04-08'");
    const int all = Count("SELECT COUNT(*) FROM EmployeeTime");
    // The cut day must split the records, so the test shows some records moved and some kept.
    ASSERT_GT(older, 0);
    ASSERT_LT(older, all);

    const ToolResult result = RunTool({"archive", "--before", "2024-04-08"});

    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    // The report names exactly the number of older records.
    EXPECT_TRUE(result.output.contains(QStringLiteral("Moved %1 time records").arg(older)))
        << result.output.toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeTimeArchive"), older);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeTime"), all - older);
}

TEST_F(DbExchangeCommands, ArchiveWantsADate)
{
    // A day written in another format is a usage error, exit code 2, and nothing reaches the
    // archive.
    const ToolResult result = RunTool({"archive", "--before", "8.4.2024"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM EmployeeTimeArchive"), 0);
}

TEST_F(DbExchangeCommands, AnExportedPlanImportsIntoAnotherDatabase)
{
    // The first project in Estimates by ID, so the plan has estimates to export.
    const QString projectID = Value("SELECT ProjectID FROM Estimates ORDER BY ProjectID").toString();
    ASSERT_FALSE(projectID.isEmpty());
    const ToolResult exported = RunTool({"export-plan", "--project", projectID, "--output", "plan.xml"});
    ASSERT_EQ(exported.exitCode, 0) << exported.errors.toStdString();
    const QRegularExpressionMatch written = QRegularExpression("Wrote (\\d+) tasks").match(exported.output);
    ASSERT_TRUE(written.hasMatch()) << exported.output.toStdString();
    ASSERT_GT(written.captured(1).toInt(), 0);

    TConnectionParams fresh;
    fresh.Protocol = QStringLiteral("sqlite");
    fresh.DatabaseName = home_.File(QStringLiteral("fresh.db"));
    CreateDatabase(fresh);
    // RunTool would target demo.db, so the import names fresh.db itself.
    const ToolResult imported = RunToolProgram(
        QStringLiteral(TALLYHOUR_DB_TOOL), home_.Path(),
        {"import-plan", "--protocol", "sqlite", "--database", "fresh.db", "--file", "plan.xml"});
    ASSERT_EQ(imported.exitCode, 0) << imported.errors.toStdString();
    EXPECT_TRUE(imported.output.startsWith(
        QStringLiteral("Imported the plan \"plan.xml\" as the project \"%1\"").arg(projectID)))
        << imported.output.toStdString();
    // Each exported task becomes one task and one estimate in the new database.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Tasks", "fresh.db"), written.captured(1).toInt());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Estimates", "fresh.db"), written.captured(1).toInt());
}

TEST_F(DbExchangeCommands, PlanCommandsReportWhatTheyCannotDo)
{
    QFile mpp(home_.File("plan.mpp"));
    ASSERT_TRUE(mpp.open(QIODevice::WriteOnly));
    // A few bytes that are not XML, saved under an .mpp name; the import must refuse them and ask
    // for XML.
    mpp.write(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    mpp.close();
    const int projects = Count("SELECT COUNT(*) FROM Projects");
    const ToolResult binary = RunTool({"import-plan", "--file", "plan.mpp"});
    EXPECT_EQ(binary.exitCode, 1);
    EXPECT_TRUE(binary.errors.contains("save it as XML")) << binary.errors.toStdString();
    // The refusal comes before any project is written.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Projects"), projects);

    const ToolResult unknown = RunTool({"export-plan", "--project", "NO SUCH", "--output", "plan.xml"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.errors.contains("There is no project \"NO SUCH\".")) << unknown.errors.toStdString();
    // An unknown project leaves no output file behind.
    EXPECT_FALSE(QFile::exists(home_.File("plan.xml")));

    // A missing --file, and a --file where export-plan takes --output, are both usage errors.
    EXPECT_EQ(RunTool({"import-plan"}).exitCode, 2);
    EXPECT_EQ(RunTool({"export-plan", "--project", "P1", "--file", "x.xml"}).exitCode, 2);
}

} // namespace
