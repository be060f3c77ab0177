/*
 * Runs report templates through TReportRun against each test database and checks what reaches the
 * data sets. The tests cover the period and choice filters, the narrowing by login and security
 * level, value types in rows, refused statements and the statement run after printing. The fixture
 * logs in as Administrator at level A, adds division D1 holding E1 and adds E2 with no division.
 * Each test writes a one-off template whose variables hold the statements, sets any login or level
 * in Config, builds the run and calls Prepare. It then reads MasterData, DetailData, Statement or
 * DatabaseErrors, while Column queries the database directly to confirm what was or was not
 * written.
 */
#include "billing/report_run.h"
#include "config/config.h"
#include "data/read_only_statement.h"
#include "data/report_queries.h"
#include "reportengine/template_file.h"
#include "util/quor_sql.h"

#include "support/database_test.h"
#include "support/recording_prompter.h"

#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace {

// kFrom and kTo bound a seven-day period inclusive of both ends; tests add rows one day outside it
// on either side to prove the ends are kept and the outside dropped.
const QDate kFrom(2024, 4, 8);
const QDate kTo(2024, 4, 14);

// Sets only the period; every other choice is left as TReportChoices default-constructs it, and
// each test sets the one it needs.
TReportChoices ThisWeek()
{
    TReportChoices choices;
    choices.from = kFrom;
    choices.to = kTo;
    return choices;
}

} // namespace

class ReportRun : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // Returns early on a fatal failure so the inserts never run against a database that did
        // not open.
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        // Level A as Administrator lets the base runs see every employee; the narrowing tests
        // override both fields before building their run.
        Config->LoginID = QStringLiteral("Administrator");
        Config->SecurityLevel = u'A';
        Exec("INSERT INTO Divisions (DivisionID) VALUES ('D1')");
        AddEmployee(QStringLiteral("E1"), QStringLiteral("D1"));
        // E2 gets an empty division, so D1 holds E1 alone, which DivisionEmployeesFromTheDatabase
        // relies on.
        AddEmployee(QStringLiteral("E2"), QString());
    }

    void AddEmployee(const QString& id, const QString& division) const
    {
        Exec("INSERT INTO Employees (EmployeeID, DivisionID) VALUES (:id, :division)",
             {{":id", id}, {":division", OptionalRef(division)}});
    }
    // Rows are stored unapproved (0) with a non-blank comment, which the Approved=False filter and
    // the varExecSQL condition on Comments depend on.
    void AddTime(const QString& employee, const QDate& day, double hours, const QString& comments = "x") const
    {
        Exec("INSERT INTO EmployeeTime (EmployeeID, WorkDate, Hours, Comments, Approved) "
             "VALUES (:employee, :day, :hours, :comments, 0)",
             {{":employee", employee}, {":day", day}, {":hours", hours}, {":comments", comments}});
    }

    // A template holding only the report variables given.
    QString WriteTemplate(const QList<std::pair<QString, QString>>& variables) const
    {
        TReportTemplate report;
        for (const auto& [name, value] : variables)
            report.SetVariable(name, value);
        // Every call writes the same run.fr3 and overwrites the last one, so a loop must write its
        // template before constructing each run.
        const QString file = QDir(home_->Path()).filePath(QStringLiteral("run.fr3"));
        WriteReportTemplate(report, file);
        return file;
    }

    QStringList Column(const QString& sql) const
    {
        // Each failure is a non-fatal expectation that prints the statement, and it leaves an
        // empty list, so the caller's comparison fails as well.
        QSqlQuery query(DM->Connection());
        EXPECT_TRUE(query.exec(sql)) << query.lastError().text().toStdString() << "\n" << sql.toStdString();
        QStringList values;
        while (query.next())
            values << query.value(0).toString();
        return values;
    }
};

// The IDs in a report condition are literals: each one must find its own row on every database.
TEST_P(ReportRun, QuotedIdsFindTheirRows)
{
    // The ids cover an apostrophe, a backslash, an embedded newline, a trailing backslash and a
    // pair of quotes, each of which must survive the dialect's quoting unchanged.
    const QStringList ids = {"O'Brien", "back\\slash", "two\nlines", "end\\", "''"};
    for (const QString& id : ids)
        Exec("INSERT INTO Clients (ClientID) VALUES (:id)", {{":id", id}});
    TReportFilterContext context;
    // The dialect comes from the connection under test, so the literal is quoted the way that
    // database reads it.
    context.dialect = DM->Dialect();
    context.securityLevel = u'A';
    context.login = QStringLiteral("Administrator");
    for (const QString& id : ids) {
        TReportChoices choices = ThisWeek();
        choices.client = id;
        const QString statement = QStringLiteral("SELECT ClientID FROM Clients");
        // The statement has no WHERE, so AddWhere supplies one around the condition built for the
        // single client choice.
        const QString sql = AddWhere(statement, BuildReportFilter(statement, choices, context).condition);
        // Exactly one row with the same id proves the literal is neither broken by its characters
        // nor wide enough to match a neighbour.
        EXPECT_EQ(Column(sql), QStringList{id}) << sql.toStdString();
    }
}

TEST_P(ReportRun, DateRangeIncludesBothEnds)
{
    // Four rows: the day before kFrom, kFrom, kTo and the day after kTo; only the two ends may
    // come back.
    for (const QDate& day : {kFrom.addDays(-1), kFrom, kTo, kTo.addDays(1)})
        AddTime(QStringLiteral("E1"), day, 1);
    TReportRun run(DM->Connection(), *Config, WriteTemplate({{"SQL", "SELECT WorkDate FROM EmployeeTime"}}));
    run.Prepare(ThisWeek());
    EXPECT_TRUE(run.DatabaseErrors().isEmpty()) << run.DatabaseErrors().join('\n').toStdString();
    ASSERT_EQ(run.MasterData().RowCount(), 2);
    QList<QDate> days = {run.MasterData().Value(0, 0).ToDateTime().date(),
                         run.MasterData().Value(1, 0).ToDateTime().date()};
    // The statement has no ORDER BY, so the two dates are sorted before they are compared.
    std::sort(days.begin(), days.end());
    EXPECT_EQ(days, (QList<QDate>{kFrom, kTo}));
}

TEST_P(ReportRun, RowsKeepTheirTypes)
{
    // The comment begins like a date, so a conversion that guessed types from text would turn it
    // into a date; WorkDate must stay a date and EmployeeID text.
    AddTime(QStringLiteral("E1"), QDate(2024, 4, 10), 7.5, QStringLiteral("2024-04-10 is a comment"));
    TReportRun run(
        DM->Connection(), *Config,
        WriteTemplate({{"SQL", "SELECT WorkDate, Hours, Approved, Invoice, EmployeeID FROM EmployeeTime"}}));
    run.Prepare(ThisWeek());
    const TReportTable& rows = run.MasterData();
    ASSERT_EQ(rows.RowCount(), 1) << run.DatabaseErrors().join('\n').toStdString();
    const auto value = [&](const char* field) {
        // FieldIndex is dereferenced without a check; the row count assertion above only ensures
        // row 0 exists.
        return rows.Value(0, *rows.FieldIndex(QString::fromLatin1(field)));
    };
    EXPECT_TRUE(value("WorkDate").IsDateTime());
    EXPECT_EQ(value("WorkDate").ToDateTime().date(), QDate(2024, 4, 10));
    EXPECT_TRUE(value("Hours").IsNumber());
    EXPECT_DOUBLE_EQ(value("Hours").ToNumber(), 7.5);
    EXPECT_TRUE(value("Approved").IsNumber());
    // Invoice was never inserted, so it must arrive as null rather than as empty text or zero.
    EXPECT_TRUE(value("Invoice").IsNull());
    EXPECT_EQ(value("EmployeeID"), TValue("E1"));
}

TEST_P(ReportRun, FilterAndVariablesReachTheRun)
{
    AddTime(QStringLiteral("E1"), kFrom, 2);
    AddTime(QStringLiteral("E2"), kFrom, 3);
    TReportRun run(DM->Connection(), *Config,
                   WriteTemplate({{"SQL", "SELECT Hours FROM EmployeeTime WHERE Approved=False"}}));
    TReportChoices choices = ThisWeek();
    choices.employee = QStringLiteral("E2");
    run.Prepare(choices);
    ASSERT_EQ(run.MasterData().RowCount(), 1);
    EXPECT_DOUBLE_EQ(run.MasterData().Value(0, 0).ToNumber(), 3);
    // The expected value is 6/7 = 0.857142…, the six days from kFrom to kTo divided by seven.
    EXPECT_EQ(run.Template().Variable("varNumberOfWeeks"), QStringLiteral("0.8571428571428571"));
    // The filter summary ends with the employee choice followed by a closing quote.
    EXPECT_TRUE(run.Template().Variable("varFilters").endsWith(QStringLiteral(", Employee: E2'")));
}

TEST_P(ReportRun, UserSeesOnlyOwnTime)
{
    AddTime(QStringLiteral("E1"), kFrom, 2);
    AddTime(QStringLiteral("E2"), kFrom, 3);
    Config->LoginID = QStringLiteral("E1");
    // E1 at level U; the choice below asks for E2, yet only E1's 2 hours may come back, because
    // the login outranks the employee choice.
    Config->SecurityLevel = u'U';
    TReportRun run(DM->Connection(), *Config, WriteTemplate({{"SQL", "SELECT Hours FROM EmployeeTime"}}));
    TReportChoices choices = ThisWeek();
    choices.employee = QStringLiteral("E2");
    run.Prepare(choices);
    ASSERT_EQ(run.MasterData().RowCount(), 1);
    EXPECT_DOUBLE_EQ(run.MasterData().Value(0, 0).ToNumber(), 2);
}

TEST_P(ReportRun, DivisionEmployeesFromTheDatabase)
{
    AddTime(QStringLiteral("E1"), kFrom, 2);
    AddTime(QStringLiteral("E2"), kFrom, 3);
    TReportRun run(DM->Connection(), *Config, WriteTemplate({{"SQL", "SELECT Hours FROM EmployeeTime"}}));
    TReportChoices choices = ThisWeek();
    // D1 holds E1 alone, so only E1's 2 hours pass and E2's 3 are dropped.
    choices.division = QStringLiteral("D1");
    run.Prepare(choices);
    ASSERT_EQ(run.MasterData().RowCount(), 1);
    EXPECT_DOUBLE_EQ(run.MasterData().Value(0, 0).ToNumber(), 2);
    // The division is read from the Employees table, not from anything held in Config.
    EXPECT_EQ(EmployeeDivisionOf(DM->Connection(), QStringLiteral("E1")), QStringLiteral("D1"));
}

TEST_P(ReportRun, RefusedStatementLeavesItsDataSetEmpty)
{
    AddTime(QStringLiteral("E1"), kFrom, 2);
    TRecordingPrompter prompter;
    // The single error message that the failing master statement raises is acknowledged with OK.
    prompter.AnswerButton(idOK);
    TReportRun run(DM->Connection(), *Config,
                   WriteTemplate({{"SQL", "SELECT NoSuchColumn FROM EmployeeTime"},
                                  {"SubSQL", "SELECT Hours FROM EmployeeTime"}}));
    run.Prepare(ThisWeek());
    // The master statement fails: its set stays empty, with one error recorded and one message
    // shown, while the detail statement still runs and finds its one row.
    EXPECT_EQ(run.MasterData().RowCount(), 0);
    EXPECT_EQ(run.DatabaseErrors().size(), 1);
    EXPECT_EQ(prompter.Messages().size(), 1);
    EXPECT_EQ(run.DetailData().RowCount(), 1);
}

// Statements that write are refused before they run, in either data set, and leave the table as
// it was: on MariaDB DDL commits by itself, so a rollback alone would not have saved it.
TEST_P(ReportRun, StatementsThatWriteAreRefused)
{
    // A known row that every refused statement must leave in place.
    Exec("INSERT INTO Holidays (HolidayDate, Holiday) VALUES (:day, 'New Year')",
         {{":day", QDate(2024, 1, 1)}});
    // Covers plain writes, a second statement after a semicolon on the same line and on a new
    // line, a WITH whose body deletes, SELECT INTO, and a comment before TRUNCATE.
    const char* const statements[] = {
        "DROP TABLE Holidays",
        "DELETE FROM Holidays",
        "SELECT 1 FROM Holidays; DROP TABLE Holidays",
        "SELECT Holiday FROM Holidays;\nDELETE FROM Holidays",
        "WITH gone AS (DELETE FROM Holidays RETURNING Holiday) SELECT Holiday FROM gone",
        "SELECT Holiday INTO Kept FROM Holidays",
        "UPDATE Holidays SET Holiday = 'x'",
        "/* a report */ TRUNCATE TABLE Holidays",
    };
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        for (const char* variable : {"SQL", "SubSQL"}) {
            TRecordingPrompter prompter;
            QList<std::pair<QString, QString>> variables = {{variable, QString::fromUtf8(statement)}};
            // For SubSQL a harmless master statement is added, so that only the detail set carries
            // the write.
            if (QLatin1String(variable) == QLatin1String("SubSQL"))
                variables.append(std::pair<QString, QString>("SQL", "SELECT Holiday FROM Holidays"));
            TReportRun run(DM->Connection(), *Config, WriteTemplate(variables));
            try {
                run.Prepare(ThisWeek());
                // Reaching this line means Prepare returned instead of throwing EStatementRefused.
                ADD_FAILURE() << variable << " ran";
            } catch (const EStatementRefused& error) {
                // The refusal message must name the variable that held the statement, SQL or
                // SubSQL.
                EXPECT_TRUE(error.Message().contains(QLatin1String(variable)))
                    << error.Message().toStdString();
            }
            // Checked after every attempt, so a write that got through is pinned to the statement
            // and variable that made it.
            EXPECT_EQ(Column("SELECT Holiday FROM Holidays"), QStringList{"New Year"});
        }
    }
}

// An invoice report whose statement is refused stamps nothing.
TEST_P(ReportRun, RefusedInvoiceReportStampsNothing)
{
    AddTime(QStringLiteral("E1"), kFrom, 2);
    TRecordingPrompter prompter;
    TReportRun run(DM->Connection(), *Config,
                   WriteTemplate({{"SQL", "SELECT Hours FROM EmployeeTime; DELETE FROM EmployeeTime"},
                                  {"Invoice", "true"}}));
    TInvoiceStep invoice;
    invoice.number = QStringLiteral("INV1");
    // The statement is refused before any invoice number is asked for, so Inputs stays empty and
    // the one row keeps its NULL Invoice.
    EXPECT_THROW(run.Prepare(ThisWeek(), invoice), EStatementRefused);
    EXPECT_TRUE(prompter.Inputs().isEmpty());
    EXPECT_EQ(Column("SELECT COUNT(*) FROM EmployeeTime WHERE Invoice IS NULL"), QStringList{"1"});
}

// What reports are written with still runs, and the filter lands in the statement, not after a
// closing semicolon or inside a closing comment.
TEST_P(ReportRun, OrdinaryStatementsRunNarrowed)
{
    AddTime(QStringLiteral("E1"), kFrom, 2, QStringLiteral("drop table; 'delete'"));
    AddTime(QStringLiteral("E2"), kFrom, 3);
    // Covers a trailing semicolon, a line comment holding an apostrophe, a semicolon followed by a
    // comment and newline, and a block comment with a string literal holding a semicolon and write
    // words. It also covers a table alias with ORDER BY and a WITH that only reads, which runs
    // here because the fixture is at level A.
    const char* const statements[] = {
        "SELECT Hours FROM EmployeeTime",
        "select Hours from EmployeeTime;",
        "SELECT Hours FROM EmployeeTime -- the employee's hours",
        "SELECT Hours FROM EmployeeTime; -- done\n",
        "/* hours */ SELECT Hours FROM EmployeeTime WHERE Comments <> 'update; delete'",
        "SELECT t.Hours FROM EmployeeTime t ORDER BY t.Hours",
        "WITH h AS (SELECT EmployeeID, WorkDate, Hours FROM EmployeeTime) SELECT Hours FROM h",
    };
    for (const char* statement : statements) {
        SCOPED_TRACE(statement);
        TRecordingPrompter prompter;
        TReportRun run(DM->Connection(), *Config, WriteTemplate({{"SQL", QString::fromUtf8(statement)}}));
        TReportChoices choices = ThisWeek();
        choices.employee = QStringLiteral("E2");
        run.Prepare(choices);
        // Statement() is printed on failure to show where the employee condition landed.
        EXPECT_TRUE(run.DatabaseErrors().isEmpty()) << run.DatabaseErrors().join('\n').toStdString() << "\n"
                                                    << run.Statement().toStdString();
        ASSERT_EQ(run.MasterData().RowCount(), 1) << run.Statement().toStdString();
        // Only E2's 3 hours may remain, which proves the condition took effect rather than being
        // appended after a semicolon or inside a comment.
        EXPECT_DOUBLE_EQ(run.MasterData().Value(0, 0).ToNumber(), 3);
    }
}

TEST_P(ReportRun, SetParamReopensTheDetail)
{
    AddTime(QStringLiteral("E1"), kFrom, 2);
    AddTime(QStringLiteral("E1"), kTo, 4);
    AddTime(QStringLiteral("E2"), kFrom, 3);
    TReportRun run(
        DM->Connection(), *Config,
        WriteTemplate({{"SQL", "SELECT EmployeeID FROM Employees"},
                       {"SubSQL", "SELECT Hours FROM EmployeeTime WHERE EmployeeID = :p1 ORDER BY Hours"}}));
    run.Prepare(ThisWeek());
    // :p1 has no value after Prepare, so the detail set starts empty.
    EXPECT_EQ(run.DetailData().RowCount(), 0);
    // SETPARAM is looked up among the run's functions, as a template would call it.
    const TUserFunction* setParam = run.Functions().Find(QStringLiteral("SETPARAM"));
    ASSERT_NE(setParam, nullptr);
    const TValue employee("E1");
    // Passing E1 binds :p1 and reopens the detail, giving E1's rows ordered 2 then 4, so row 1
    // holds 4.
    setParam->call(std::span<const TValue>(&employee, 1));
    ASSERT_EQ(run.DetailData().RowCount(), 2);
    EXPECT_DOUBLE_EQ(run.DetailData().Value(1, 0).ToNumber(), 4);
}

TEST_P(ReportRun, ExecSqlRunsAfterPrinting)
{
    AddTime(QStringLiteral("E1"), kFrom, 2);
    TReportRun run(
        DM->Connection(), *Config,
        WriteTemplate(
            {{"SQL", "SELECT Hours FROM EmployeeTime"},
             {"varExecSQL",
              "UPDATE EmployeeTime SET Approved = True WHERE EmployeeID = 'E1' AND Comments <> 'False'"}}));
    run.Prepare(ThisWeek());
    // Prepare alone must not run varExecSQL: Approved is still 0 until RunAfterPrinting.
    EXPECT_EQ(Column("SELECT Approved FROM EmployeeTime"), QStringList{"0"});
    run.RunAfterPrinting();
    EXPECT_EQ(Column("SELECT Approved FROM EmployeeTime"), QStringList{"1"});
}

// The statement after printing may write anything: it runs for administrators alone.
TEST_P(ReportRun, ExecSqlIsTheAdministratorsOnly)
{
    AddTime(QStringLiteral("E1"), kFrom, 2);
    // Each level below A must get TError from RunAfterPrinting, with Approved left at 0.
    for (const QChar level : {u'M', u'T', u'U'}) {
        SCOPED_TRACE(QString(level).toStdString());
        Config->LoginID = QStringLiteral("E1");
        Config->SecurityLevel = level;
        TReportRun run(DM->Connection(), *Config,
                       WriteTemplate({{"SQL", "SELECT Hours FROM EmployeeTime"},
                                      {"varExecSQL", "UPDATE EmployeeTime SET Approved = 1"}}));
        run.Prepare(ThisWeek());
        EXPECT_THROW(run.RunAfterPrinting(), TError);
        EXPECT_EQ(Column("SELECT Approved FROM EmployeeTime"), QStringList{"0"});
    }
}

// A manager sees his own division, whatever he asks for: the division choice is his, and an
// employee of another division is refused.
// A template's own OR cannot open the narrowing the program adds: a user sees his own hours only.
TEST_P(ReportRun, ATemplatesOwnOrNeverWidensWhatAUserSees)
{
    // U1 in D1 logs in at level U; E2's 5 hours must never appear.
    AddEmployee(QStringLiteral("U1"), QStringLiteral("D1"));
    AddTime(QStringLiteral("U1"), kFrom, 2);
    AddTime(QStringLiteral("E2"), kFrom, 5);
    Config->LoginID = QStringLiteral("U1");
    Config->SecurityLevel = u'U';
    // Both templates OR their own conditions to be always true; the added narrowing must bind to
    // the whole WHERE, so only U1's 2 hours remain.
    for (const char* statement : {"SELECT Hours FROM EmployeeTime WHERE 1=1 OR 1=1",
                                  "SELECT Hours FROM EmployeeTime WHERE Hours > 0 OR Hours <= 0 ORDER BY Hours"}) {
        SCOPED_TRACE(statement);
        TReportRun run(DM->Connection(), *Config, WriteTemplate({{"SQL", QString::fromUtf8(statement)}}));
        run.Prepare(ThisWeek());
        ASSERT_EQ(run.MasterData().RowCount(), 1) << run.Statement().toStdString();
        EXPECT_DOUBLE_EQ(run.MasterData().Value(0, 0).ToNumber(), 2);
    }
    // A second SELECT would read rows the added conditions do not reach: refused below level A.
    for (const char* statement :
         {"SELECT Hours FROM EmployeeTime UNION SELECT Hours FROM EmployeeTime WHERE 1=0",
          "SELECT (SELECT SUM(Hours) FROM EmployeeTime) AS Hours FROM EmployeeTime",
          "WITH h AS (SELECT Hours, EmployeeID FROM EmployeeTime) SELECT Hours FROM h"}) {
        SCOPED_TRACE(statement);
        TReportRun run(DM->Connection(), *Config, WriteTemplate({{"SQL", QString::fromUtf8(statement)}}));
        EXPECT_THROW(run.Prepare(ThisWeek()), TError);
    }
}

TEST_P(ReportRun, ManagerSeesOwnDivisionOnly)
{
    // D2 with F2 is a second division; M1 manages D1 at level M.
    Exec("INSERT INTO Divisions (DivisionID) VALUES ('D2')");
    AddEmployee(QStringLiteral("M1"), QStringLiteral("D1"));
    AddEmployee(QStringLiteral("F2"), QStringLiteral("D2"));
    AddTime(QStringLiteral("E1"), kFrom, 2);
    AddTime(QStringLiteral("F2"), kFrom, 5);
    Config->LoginID = QStringLiteral("M1");
    Config->SecurityLevel = u'M';
    const QString file = WriteTemplate({{"SQL", "SELECT Hours FROM EmployeeTime"}});

    struct TCase
    {
        const char* division;
        const char* employee;
        std::optional<double> hours; // no value: refused
    };
    // The cases show that empty choices give D1, E1's 2 hours, and that asking for D2 still gives
    // D1's 2 hours. Asking for E1 of his own division gives 2, while F2 is refused whether or not
    // D2 is chosen.
    const TCase cases[] = {
        {"", "", 2}, {"D2", "", 2}, {"", "E1", 2}, {"", "F2", std::nullopt}, {"D2", "F2", std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.division) + " / " + c.employee);
        TReportRun run(DM->Connection(), *Config, file);
        TReportChoices choices = ThisWeek();
        choices.division = QString::fromLatin1(c.division);
        choices.employee = QString::fromLatin1(c.employee);
        if (!c.hours) {
            try {
                run.Prepare(choices);
                ADD_FAILURE() << "ran: " << run.Statement().toStdString();
            } catch (const TError& error) {
                // The refusal message must name the employee that was refused.
                EXPECT_TRUE(error.Message().contains(QLatin1String("F2"))) << error.Message().toStdString();
            }
            continue;
        }
        run.Prepare(choices);
        ASSERT_EQ(run.MasterData().RowCount(), 1) << run.Statement().toStdString();
        EXPECT_DOUBLE_EQ(run.MasterData().Value(0, 0).ToNumber(), *c.hours);
    }
}

TALLYHOUR_DATABASE_TESTS(ReportRun);
