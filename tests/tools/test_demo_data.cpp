/*
 * Tests the demo organisation generator and the first-run setup that installs it. DemoOrganisation
 * loads a small organisation into each database the parameterised fixture runs on, then checks by
 * SQL counts that the tables fill, that every time state appears, that rejected weeks return to
 * the employee, and that the dates, levels and security fit; it also checks that a second load is
 * refused. DemoSizes works on a plain SQLite file, checking the size limits and growth past the
 * named seeds, with a short-lived connection for each count. FirstRun swaps the global Config for
 * its own and checks that the demo database and machine settings are made only on an unset
 * computer, that a file already present is never overwritten, and that the program then starts at
 * the login.
 */
#include "config/config.h"
#include "config/secure.h"
#include "data/data_module.h"
#include "data/database_admin.h"
#include "data/password_hash.h"
#include "data/sql.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "tallyhour_db/demo_data.h"

#include "support/database_test.h"
#include "support/dialog_watch.h"
#include "support/recording_prompter.h"
#include "support/temp_home.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Small enough to load in a moment, big enough for every state: Good Friday and Easter Monday
// 2024 fall in its weeks, and the 10th of April 2024 is a Wednesday.
TDemoSize SmallOrganisation()
{
    TDemoSize size;
    size.Employees = 8;
    size.Weeks = 6;
    size.Projects = 6;
    size.Clients = 3;
    size.Today = QDate(2024, 4, 10);
    return size;
}

// Reads the column n, so every statement given here names its count AS n; -1 means no row at all,
// which a COUNT(*) never gives.
int Count(QSqlQuery& query, const QString& sql, const TParams& params = {})
{
    TRows rows = Open(query, sql, params);
    return rows.Next() ? rows.Integer(QStringLiteral("n")) : -1;
}

} // namespace

class DemoOrganisation : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        // A throw from the load becomes a failure naming the database under test, instead of
        // escaping SetUp.
        try {
            LoadDemoOrganisation(database_->Params(), SmallOrganisation());
        } catch (const std::exception& error) {
            FAIL() << GetParam().Name << ": the demo did not load: " << error.what();
        }
    }

    // DM->qry1 is the data module's query on the database under test.
    int Count(const QString& sql, const TParams& params = {}) const { return ::Count(DM->qry1, sql, params); }
    // The level column's name depends on the SQL dialect, so the queries put it in with %1.
    QString Level() const { return DM->Dialect().LevelColumn; }
};

TEST_P(DemoOrganisation, FillsEveryTableOfTheOrganisation)
{
    // Config stays empty (the default shared options serve), Users fills as people start the
    // program, and nothing is archived yet.
    const QStringList tables = {
        QStringLiteral("Actions"),       DM->Dialect().AuditTable,           QStringLiteral("Clients"),
        QStringLiteral("Divisions"),     QStringLiteral("EmployeeProjects"), QStringLiteral("EmployeeTasks"),
        QStringLiteral("Employees"),     QStringLiteral("EmployeeTime"),     QStringLiteral("Equipment"),
        QStringLiteral("EquipmentTime"), QStringLiteral("Estimates"),        QStringLiteral("Expenses"),
        QStringLiteral("ExpenseTypes"),  QStringLiteral("Holidays"),         QStringLiteral("Invoices"),
        QStringLiteral("LeaveRequests"), QStringLiteral("Phases"),           QStringLiteral("Projects"),
        QStringLiteral("Tasks")};
    // Each table needs at least one row, and a failure names the table.
    for (const QString& table : tables)
        EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table), 0) << table.toStdString();
}

TEST_P(DemoOrganisation, TimeShowsEveryStateAndBillingType)
{
    struct Case
    {
        const char* what;
        const char* condition;
    };
    // Each condition picks one state or billing type the demo must show at least once. Entered,
    // submitted and approved rows are told apart by the two flags, and invoiced rows by their
    // invoice number.
    const Case cases[] = {
        {"entered", "Submitted = 0 AND Approved = 0"},
        {"submitted", "Submitted = 1 AND Approved = 0"},
        {"approved, not yet billed", "Approved = 1 AND Invoice IS NULL"},
        {"project approved", "ProjectApproved = 1"},
        {"invoiced", "Invoice IS NOT NULL"},
        {"regular hours", "BillingType = 0"},
        {"holiday hours", "BillingType = 1"},
        {"sick-day hours", "BillingType = 2"},
        {"overtime hours", "BillingType = 3"},
        {"holiday records without an account", "BillingType = 1 AND ProjectID IS NULL AND Comments IS NULL"},
        {"commented", "Comments IS NOT NULL AND Comments <> ''"},
    };
    for (const Case& c : cases)
        EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) AS n FROM EmployeeTime WHERE ") + c.condition), 0)
            << c.what;

    // The LEFT JOIN keeps time rows whose invoice number has no Invoices row, and there must be
    // none.
    EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM EmployeeTime T LEFT JOIN Invoices I ON I.Invoice = T.Invoice "
                    "WHERE T.Invoice IS NOT NULL AND I.Invoice IS NULL"),
              0)
        << "every invoice number on a time row has its invoice";
    EXPECT_GT(Count("SELECT COUNT(*) AS n FROM Expenses WHERE Invoice IS NOT NULL"), 0);
    // Exactly one leave request is left unapproved.
    EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM LeaveRequests WHERE ApproveDate IS NULL"), 1);
}

TEST_P(DemoOrganisation, RejectedTimesheetIsBackWithTheEmployee)
{
    struct Week
    {
        QString employee;
        QDate start;
    };
    // Rejected weeks are collected first, and the rows block closes before the counts below reuse
    // qry1.
    std::vector<Week> rejected;
    {
        TRows rows = Open(DM->qry1,
                          QStringLiteral("SELECT EmployeeID, TimesheetDate FROM ") +
                              DM->Dialect().AuditTable + QStringLiteral(" WHERE State = :state"),
                          {{QStringLiteral(":state"), QStringLiteral("rejected timesheet")}});
        while (rows.Next())
            rejected.push_back(
                {rows.Text(QStringLiteral("EmployeeID")), rows.Date(QStringLiteral("TimesheetDate"))});
    }
    ASSERT_FALSE(rejected.empty());
    // Each rejected week still has time rows, and none of them is submitted or approved.
    for (const Week& week : rejected) {
        const TParams params = {{QStringLiteral(":employee"), week.employee},
                                {QStringLiteral(":first"), week.start},
                                {QStringLiteral(":last"), week.start.addDays(6)}};
        const QString inWeek =
            QStringLiteral(" WHERE EmployeeID = :employee AND WorkDate BETWEEN :first AND :last");
        EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) AS n FROM EmployeeTime") + inWeek, params), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) AS n FROM EmployeeTime") + inWeek +
                            QStringLiteral(" AND (Submitted = 1 OR Approved = 1)"),
                        params),
                  0)
            << week.employee.toStdString();
    }
}

TEST_P(DemoOrganisation, TimeReachesBackTheWeeksAskedAndEndsToday)
{
    // The earliest and latest work dates bound all the time rows.
    TRows rows = Open(
        DM->qry1, QStringLiteral("SELECT MIN(WorkDate) AS first, MAX(WorkDate) AS last FROM EmployeeTime"));
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Date(QStringLiteral("first")), QDate(2024, 3, 4)); // the Monday five weeks before
    // No time is entered after Today.
    EXPECT_EQ(rows.Date(QStringLiteral("last")), SmallOrganisation().Today);
}

TEST_P(DemoOrganisation, AdministratorsAndManagersHoldTheirLevels)
{
    {
        // The administrator account has level A and is active, and its stored password is a hash
        // that the demo password matches.
        TRows rows =
            Open(DM->qry1,
                 QStringLiteral("SELECT Password, %1 AS lvl, Active FROM Employees WHERE EmployeeID = "
                                ":id")
                     .arg(Level()),
                 {{QStringLiteral(":id"), QStringLiteral("Administrator")}});
        ASSERT_TRUE(rows.Next());
        EXPECT_EQ(rows.Text(QStringLiteral("lvl")), QStringLiteral("A"));
        EXPECT_TRUE(rows.Flag(QStringLiteral("Active")));
        EXPECT_TRUE(IsPasswordHash(rows.Text(QStringLiteral("Password"))));
        EXPECT_TRUE(PasswordMatches(rows.Text(QStringLiteral("Password")), QStringLiteral("tulip")));
    }
    {
        // A second demo employee's hash matches that employee's own demo password.
        TRows rows = Open(DM->qry1, QStringLiteral("SELECT Password FROM Employees WHERE EmployeeID = :id"),
                          {{QStringLiteral(":id"), QStringLiteral("Alice")}});
        ASSERT_TRUE(rows.Next());
        EXPECT_TRUE(PasswordMatches(rows.Text(QStringLiteral("Password")), QStringLiteral("demo")));
    }
    // The LEFT JOIN turns a missing administrator into NULL, so a division without such an
    // employee is counted too.
    EXPECT_EQ(
        Count(QStringLiteral("SELECT COUNT(*) AS n FROM Divisions D LEFT JOIN Employees E ON E.EmployeeID = "
                             "D.AdminID WHERE E.%1 IS NULL OR E.%1 <> 'A'")
                  .arg(Level())),
        0)
        << "every division is administered by an employee of level A";
    // Every employee named as a manager must have level A, M or T.
    EXPECT_EQ(Count(QStringLiteral(
                        "SELECT COUNT(*) AS n FROM Employees E JOIN Employees M ON M.EmployeeID = E.Manager "
                        "WHERE M.%1 IS NULL OR M.%1 NOT IN ('A', 'M', 'T')")
                        .arg(Level())),
              0)
        << "every manager has a manager's level";
    // At least one employee has level M, one has T, and one has no level at all.
    EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) AS n FROM Employees WHERE %1 = 'M'").arg(Level())), 0);
    EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) AS n FROM Employees WHERE %1 = 'T'").arg(Level())), 0);
    EXPECT_GT(
        Count(QStringLiteral("SELECT COUNT(*) AS n FROM Employees WHERE %1 IS NULL OR %1 = ''").arg(Level())),
        0);
}

TEST_P(DemoOrganisation, WorksWithSecurityOn)
{
    TSecure secure;
    // RefreshSecurity reads the loaded data, and the demo must leave security switched on.
    secure.RefreshSecurity();
    EXPECT_TRUE(secure.Security);
}

TEST_P(DemoOrganisation, RefusesADatabaseThatHoldsEmployeesAlready)
{
    const int before = Count(QStringLiteral("SELECT COUNT(*) AS n FROM EmployeeTime"));
    // The second load is refused with TError before it writes any time row.
    EXPECT_THROW(LoadDemoOrganisation(database_->Params(), SmallOrganisation()), TError);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) AS n FROM EmployeeTime")), before);
}

TALLYHOUR_DATABASE_TESTS(DemoOrganisation);

// ---- sizes, on SQLite alone ----

class DemoSizes : public testing::Test
{
protected:
    // Each test gets a plain SQLite file of its own, outside the parameterised database list.
    void SetUp() override
    {
        params_.Protocol = QStringLiteral("sqlite");
        params_.DatabaseName = home_.File(QStringLiteral("sizes.db"));
        CreateDatabase(params_);
    }

    int Count(const QString& sql)
    {
        const QString connection = QStringLiteral("demo-sizes");
        int result = -1;
        {
            // The database and the query live in the inner block, so both are gone before
            // removeDatabase drops the named connection.
            QSqlDatabase database = OpenDatabase(params_, connection);
            QSqlQuery query(database);
            result = ::Count(query, sql);
        }
        QSqlDatabase::removeDatabase(connection);
        return result;
    }

    TempHome home_;
    TConnectionParams params_;
};

TEST_F(DemoSizes, TooSmallAnOrganisationIsRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        int employees, weeks, projects;
    };
    // Each case makes one dimension too small: one employee, no weeks, or no projects.
    for (const Case c : {Case{1, 8, 8}, Case{20, 0, 8}, Case{20, 8, 0}}) {
        TDemoSize size = SmallOrganisation();
        size.Employees = c.employees;
        size.Weeks = c.weeks;
        size.Projects = c.projects;
        EXPECT_THROW(LoadDemoOrganisation(params_, size), TError) << c.employees << c.weeks << c.projects;
    }
    // No employee row exists after the three refusals, so each was refused before writing.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) AS n FROM Employees")), 0);
}

// Past the named people, clients and projects the generator numbers its keys; a clash would
// break the load on a primary key.
TEST_F(DemoSizes, GrowsPastTheNamedSeedsWithUniqueKeys)
{
    TDemoSize size = SmallOrganisation();
    size.Employees = 45;
    size.Projects = 14;
    size.Clients = 7;
    size.Weeks = 10;
    ASSERT_NO_THROW(LoadDemoOrganisation(params_, size));
    // 45 employees asked for give 46 rows, one of them inactive; projects and clients match their
    // sizes exactly.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) AS n FROM Employees")), 46);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) AS n FROM Projects")), 14);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) AS n FROM Clients")), 7);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) AS n FROM Employees WHERE Active = 0")), 1);
}

// ---- the first run ----

class FirstRun : public testing::Test
{
protected:
    void SetUp() override
    {
        // The global Config points at this fixture's object for the test, and TearDown clears it
        // before the object is freed.
        config_ = std::make_unique<TConfig>();
        Config = config_.get();
    }
    void TearDown() override
    {
        Config = nullptr;
        config_.reset();
    }

    // A configuration read afresh from the files, as the program's next start reads it.
    static std::unique_ptr<TConfig> ReadAgain()
    {
        auto config = std::make_unique<TConfig>();
        // Initialize reads the options saved in the temporary home.
        config->Initialize();
        return config;
    }

    QString DemoFile() const { return config_->DataPath + QLatin1String(kDemoDatabaseFile); }

    TempHome home_;
    std::unique_ptr<TConfig> config_;
};

TEST_F(FirstRun, MakesTheDemoDatabaseAndPointsTheProgramAtIt)
{
    // No machine settings exist in the fresh home, so the demo is created.
    ASSERT_EQ(SetUpDemoOnFirstRun(*config_, SmallOrganisation()), TFirstRunResult::DemoCreated);
    EXPECT_TRUE(QFileInfo::exists(DemoFile()));

    auto next = ReadAgain();
    EXPECT_EQ(next->Protocol, QStringLiteral("sqlite"));
    EXPECT_EQ(next->DataBaseName, QString::fromLatin1(kDemoDatabaseFile));
    // TDM connects through the global Config, so it is pointed at the options just read.
    Config = next.get();
    TDM dm;
    ASSERT_TRUE(dm.ConnectToDB()) << dm.ErrorMsg.toStdString();
    EXPECT_TRUE(HasRows(
        dm.qry1, QStringLiteral("SELECT EmployeeID FROM Employees WHERE EmployeeID = 'Administrator'")));
}

TEST_F(FirstRun, LeavesAComputerThatIsSetUpAlone)
{
    config_->Initialize();
    config_->Protocol = QStringLiteral("postgresql");
    config_->DataBaseName = QStringLiteral("timesheets");
    // Saving the machine options makes this computer count as set up.
    config_->SaveMachineOptions();

    EXPECT_EQ(SetUpDemoOnFirstRun(*config_, SmallOrganisation()), TFirstRunResult::MachineFileExists);
    EXPECT_FALSE(QFileInfo::exists(DemoFile()));
    EXPECT_EQ(ReadAgain()->Protocol, QStringLiteral("postgresql"));
}

TEST_F(FirstRun, NeverOverwritesADemoDatabaseLeftBehind)
{
    config_->Initialize();
    QFile leftBehind(DemoFile());
    ASSERT_TRUE(leftBehind.open(QIODevice::WriteOnly));
    leftBehind.write("someone's data");
    leftBehind.close();

    // A file at the demo path makes the setup throw, leaving the file's bytes untouched and
    // writing no machine settings.
    EXPECT_THROW(SetUpDemoOnFirstRun(*config_, SmallOrganisation()), TError);
    ASSERT_TRUE(leftBehind.open(QIODevice::ReadOnly));
    EXPECT_EQ(leftBehind.readAll(), QByteArray("someone's data"));
    EXPECT_FALSE(QFileInfo::exists(config_->MachineIniFile));
}

TEST_F(FirstRun, TheProgramStartsOnTheDemoAndAsksForALogin)
{
    ASSERT_EQ(SetUpDemoOnFirstRun(*config_, SmallOrganisation()), TFirstRunResult::DemoCreated);
    // Tips are turned off in the saved user options, so the start shows no tips before the login.
    config_->ShowTips = false;
    config_->SaveUserOptions();
    // The fixture's configuration is dropped, so the program reads its own from the files.
    Config = nullptr;
    config_.reset();
    TRecordingPrompter prompter;
    TDialogWatch dialogs;

    // The callback must not run when the demo database connects, and the test fails if it does.
    const bool started = StartTallyhour([](QWidget*) {
        ADD_FAILURE() << "the demo database connects";
        return 0;
    });

    EXPECT_TRUE(started);
    // The login dialog is the only one opened, and it was cancelled; no message was shown.
    EXPECT_EQ(dialogs.Cancelled, QStringList{"frmLogin"});
    EXPECT_TRUE(prompter.MessageTexts().isEmpty()) << prompter.MessageTexts().join('\n').toStdString();
    EndTallyhour();
}
