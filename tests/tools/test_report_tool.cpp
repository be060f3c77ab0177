// tallyhour-report as offices run it: the built executable on a demo database.
#include "data/database_admin.h"
#include "reportengine/report_template.h"
#include "reportengine/template_file.h"
#include "tallyhour_db/demo_data.h"

#include "support/temp_home.h"
#include "support/tool_run.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary home and runs the tool with that home's path. The tests name
// files such as "demo.db", "password.txt" and "out.pdf" by relative path on the command line, then
// read them back through home_.File, so they rely on the tool resolving those paths in the home.
class ReportTool : public testing::Test
{
protected:
    ToolResult RunTool(const QStringList& arguments) const
    {
        // The executable's path comes from the TALLYHOUR_REPORT_TOOL build definition. The
        // returned ToolResult carries the exit code and the captured output and error text that
        // the tests inspect.
        return RunToolProgram(QStringLiteral(TALLYHOUR_REPORT_TOOL), home_.Path(), arguments);
    }

    // A small demo organisation in an SQLite file of the temporary home.
    QStringList DemoDatabase() const
    {
        TConnectionParams params;
        params.Protocol = QStringLiteral("sqlite");
        // The file is made at the home's full path, but the arguments returned below name it only
        // as "demo.db".
        params.DatabaseName = home_.File(QStringLiteral("demo.db"));
        CreateDatabase(params);
        TDemoSize size;
        size.Employees = 6;
        size.Weeks = 2;
        // A fixed Today keeps the generated demo dates the same on every run, so the dates the
        // tests pass with --from and --to meet the same data each time.
        size.Today = QDate(2024, 4, 10);
        LoadDemoOrganisation(params, size);
        return {QStringLiteral("--protocol"), QStringLiteral("sqlite"), QStringLiteral("--database"),
                QStringLiteral("demo.db")};
    }

    static QString ShippedTemplate(const char* relative)
    {
        // Shipped templates are read from the source tree's resources/reports folder, not copied
        // into the home.
        return QStringLiteral(TALLYHOUR_SOURCE_DIR "/resources/reports/") + QString::fromUtf8(relative);
    }

    TempHome home_;
};

TEST_F(ReportTool, HelpNamesEveryOptionAndSaysItChangesNoData)
{
    const ToolResult result = RunTool({QStringLiteral("--help")});
    EXPECT_EQ(result.exitCode, 0);
    for (const char* option :
         {"--protocol", "--database", "--password-file", "--template", "--pdf", "--print", "--from", "--to",
          "--employee", "--client", "--project", "--task", "--phase", "--action", "--division", "--status",
          "--login", "--login-password-file"})
        EXPECT_TRUE(result.output.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(result.output.contains(QStringLiteral("changes no data")));
}

// Exit code 1 marks a usage error, apart from 2 for a refused login and 3 for an unusable template
// in the tests below. The calls give an unknown option, a template with neither --pdf nor --print,
// both outputs at once, a date not in the ISO form used by the PDF test, a --status value holding
// SQL text, and --password, which the help's option list lacks beside its two password-file
// options. demo.db is never created in this test.
TEST_F(ReportTool, UsageErrorsExitWithOne)
{
    const QStringList template_ = {QStringLiteral("--template"), ShippedTemplate("Timesheets/Timesheet.fr3")};
    const QStringList connection = {QStringLiteral("--protocol"), QStringLiteral("sqlite"),
                                    QStringLiteral("--database"), QStringLiteral("demo.db")};
    const QList<QStringList> calls = {
        {QStringLiteral("--no-such-option")},
        connection + template_,
        connection + template_ + QStringList{"--pdf", "a.pdf", "--print"},
        connection + template_ + QStringList{"--pdf", "a.pdf", "--from", "1.4.2024"},
        connection + template_ + QStringList{"--pdf", "a.pdf", "--status", "Approved=1 OR 1"},
        connection + template_ + QStringList{"--pdf", "a.pdf", "--password", "secret"},
    };
    for (const QStringList& arguments : calls) {
        const ToolResult result = RunTool(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments.join(' ').toStdString() << "\n"
                                      << result.errors.toStdString();
        // Every usage error must also point the user to --help.
        EXPECT_TRUE(result.errors.contains(QStringLiteral("--help"))) << result.errors.toStdString();
    }
}

TEST_F(ReportTool, MissingTemplateExitsWithThree)
{
    const ToolResult result =
        RunTool(DemoDatabase() + QStringList{"--template", "Missing Report.fr3", "--pdf", "out.pdf"});
    // A missing template gives exit 3, the same code as a template whose statement is refused, and
    // the error must name the file.
    EXPECT_EQ(result.exitCode, 3) << result.errors.toStdString();
    EXPECT_TRUE(result.errors.contains(QStringLiteral("Missing Report.fr3")));
    EXPECT_FALSE(QFile::exists(home_.File(QStringLiteral("out.pdf"))));
}

TEST_F(ReportTool, RefusedLoginExitsWithTwo)
{
    const ToolResult result =
        RunTool(DemoDatabase() + QStringList{"--template", ShippedTemplate("Timesheets/Timesheet.fr3"),
                                             "--pdf", "out.pdf", "--login", "Nobody"});
    // Exit code 2 is the refused-login code. No --login-password-file is given in this call.
    EXPECT_EQ(result.exitCode, 2) << result.errors.toStdString();
}

TEST_F(ReportTool, WritesThePdfOfADemoReport)
{
    const ToolResult result = RunTool(
        DemoDatabase() + QStringList{"--template", ShippedTemplate("Timesheets/Timesheet.fr3"), "--from",
                                     "2024-04-01", "--to", "2024-04-10", "--pdf", "out.pdf"});
    // Success is judged only by exit 0 and by the "%PDF" signature in the file's first four bytes,
    // not by the report's content.
    ASSERT_EQ(result.exitCode, 0) << result.errors.toStdString();
    QFile pdf(home_.File(QStringLiteral("out.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(4).startsWith("%PDF"));
}

// A template of the test's own, holding only its statement.
QString WriteStatementTemplate(const TempHome& home, const QString& sql)
{
    TReportTemplate report;
    report.SetVariable(QStringLiteral("SQL"), sql);
    // Every call writes the same statement.fr3, so the file holds only the most recent statement.
    const QString file = home.File(QStringLiteral("statement.fr3"));
    WriteReportTemplate(report, file);
    return file;
}

// The tool only reads: a template whose statement writes is refused before it runs.
TEST_F(ReportTool, TemplateThatWritesIsRefused)
{
    const QStringList database = DemoDatabase();
    const QString holidays = QStringLiteral("SELECT COUNT(*) FROM Holidays");
    // The row count is read straight from the SQLite file, not through the tool. It must be above
    // 0, so that a DELETE or a DROP would change what this query returns.
    const QVariant before = RunOnSqliteFile(home_.File(QStringLiteral("demo.db")), holidays).value;
    ASSERT_GT(before.toInt(), 0);
    // The second case puts a DELETE after a SELECT in one string, so both a leading write and a
    // later one are covered.
    for (const char* statement : {"DROP TABLE Holidays", "SELECT 1 FROM Holidays; DELETE FROM Holidays"}) {
        SCOPED_TRACE(statement);
        const ToolResult result =
            RunTool(database +
                    QStringList{"--template", WriteStatementTemplate(home_, statement), "--pdf", "out.pdf"});
        // Exit 3 together with "was not run" shows the refusal came before execution. The
        // unchanged count and the absent PDF confirm that nothing was changed or written.
        EXPECT_EQ(result.exitCode, 3) << result.errors.toStdString();
        EXPECT_TRUE(result.errors.contains(QStringLiteral("was not run"))) << result.errors.toStdString();
        EXPECT_EQ(RunOnSqliteFile(home_.File(QStringLiteral("demo.db")), holidays).value, before);
        EXPECT_FALSE(QFile::exists(home_.File(QStringLiteral("out.pdf"))));
    }
}

// A manager's report covers his own division: an employee of the other one is refused.
TEST_F(ReportTool, ManagerIsKeptToOwnDivision)
{
    const QStringList database = DemoDatabase();
    const QString file = home_.File(QStringLiteral("demo.db"));
    // Each lookup orders by EmployeeID, so the same manager, colleague and other employee are
    // chosen on every run.
    const QString manager =
        RunOnSqliteFile(file, "SELECT EmployeeID FROM Employees WHERE Level = 'M' ORDER BY EmployeeID")
            .value.toString();
    ASSERT_FALSE(manager.isEmpty());
    const QString division =
        RunOnSqliteFile(
            file, QStringLiteral("SELECT DivisionID FROM Employees WHERE EmployeeID = '%1'").arg(manager))
            .value.toString();
    // For example, employeeWhere("<>") asks for an employee whose DivisionID differs from the
    // manager's and who is not the manager, while "=" gives a colleague in the same division.
    const auto employeeWhere = [&](const char* test) {
        return RunOnSqliteFile(file,
                               QStringLiteral("SELECT EmployeeID FROM Employees WHERE DivisionID %1 '%2' AND "
                                              "EmployeeID <> '%3' ORDER BY EmployeeID")
                                   .arg(QLatin1String(test), division, manager))
            .value.toString();
    };
    const QString colleague = employeeWhere("=");
    const QString other = employeeWhere("<>");
    ASSERT_FALSE(colleague.isEmpty());
    ASSERT_FALSE(other.isEmpty());
    QFile password(home_.File(QStringLiteral("password.txt")));
    ASSERT_TRUE(password.open(QIODevice::WriteOnly));
    // The password goes through a file because the tool refuses --password on the command line, as
    // the usage test shows.
    password.write(kDemoPassword);
    password.close();
    // The template's own query has no filter, so only the --employee option added per run decides
    // whose hours are asked for.
    const QStringList asManager =
        database + QStringList{"--template",
                               WriteStatementTemplate(home_, "SELECT Hours FROM EmployeeTime"),
                               "--login",
                               manager,
                               "--login-password-file",
                               "password.txt",
                               "--pdf",
                               "out.pdf"};

    const ToolResult refused = RunTool(asManager + QStringList{"--employee", other});
    // Only a nonzero exit is required, but the error must name both the refused employee and the
    // manager's division.
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.errors.contains(other) && refused.errors.contains(division))
        << refused.errors.toStdString();
    EXPECT_FALSE(QFile::exists(home_.File(QStringLiteral("out.pdf"))));

    // This run comes after the refused one, so an out.pdf existing now can only have come from it.
    const ToolResult own = RunTool(asManager + QStringList{"--employee", colleague});
    EXPECT_EQ(own.exitCode, 0) << own.errors.toStdString();
    EXPECT_TRUE(QFile::exists(home_.File(QStringLiteral("out.pdf"))));
}

} // namespace
