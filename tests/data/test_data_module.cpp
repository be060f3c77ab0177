/*
 * Covers the database layer. DialectFor maps protocol names to a dialect class, a Qt driver and
 * the spelling of quoted identifiers, and creation scripts are split into statements. TDM must
 * report connection failures when there is no database. With a connected database, made
 * parameterised by TALLYHOUR_DATABASE_TESTS, the tests check bound values, foreign keys,
 * transactions and type round trips. Backend tests use the global DM with the Exec and Open
 * helpers. The no-database tests build their own TDM over a fresh global Config.
 */
#include "config/config.h"
#include "data/data_module.h"
#include "data/dialect.h"
#include "data/schema_script.h"
#include "data/sql.h"

#include "support/database_test.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <gtest/gtest.h>

TEST(Dialect, ProtocolNamesChooseClassDriverAndSpellings)
{
    struct Case
    {
        const char* protocol;
        TDialectClass dialectClass;
        const char* driver;
        const char* level;
    };
    // Versioned names map like their base name, except sqlite-3, which falls to Generic with no
    // driver. Only Oracle quotes Level.
    const Case cases[] = {
        {"sqlite", TDialectClass::SQLite, "QSQLITE", "Level"},
        {"mysql", TDialectClass::MySql, "QMYSQL", "Level"},
        {"mysql-5", TDialectClass::MySql, "QMYSQL", "Level"},
        {"postgresql-8", TDialectClass::Generic, "QPSQL", "Level"},
        {"firebird-2.0", TDialectClass::Generic, "QIBASE", "Level"},
        {"interbase-6", TDialectClass::Generic, "QIBASE", "Level"},
        {"mssql", TDialectClass::SqlServer, "QODBC", "Level"},
        {"ado", TDialectClass::SqlServer, "QODBC", "Level"},
        {"oracle", TDialectClass::Oracle, "QOCI", "\"Level\""},
        {"oracle-9i", TDialectClass::Oracle, "QOCI", "\"Level\""},
        {"db2", TDialectClass::Generic, "QDB2", "Level"},
        {"sqlite-3", TDialectClass::Generic, "", "Level"},
    };
    for (const Case& c : cases) {
        const TDialect dialect = DialectFor(c.protocol);
        EXPECT_EQ(dialect.Class, c.dialectClass) << c.protocol;
        EXPECT_EQ(dialect.Driver, c.driver) << c.protocol;
        EXPECT_EQ(dialect.LevelColumn, c.level) << c.protocol;
    }
    // SQL Server and a versioned MySQL name each carry their own query for checking the schema.
    EXPECT_EQ(DialectFor("mssql").SchemaCheckSql, "SELECT * FROM SysObjects WHERE [Name] = 'EmployeeTime'");
    EXPECT_EQ(DialectFor("mysql-4.1").SchemaCheckSql, "SHOW TABLES LIKE 'EmployeeTime'");
    EXPECT_EQ(DialectFor("oracle").AuditTable, "\"Audit\"");
}

TEST(CreationScripts, EveryKindHasAScriptThatSplitsIntoStatements)
{
    // Every listed kind's script must give statements with no semicolon left and no leading --
    // comment.
    for (const char* protocol : {"sqlite", "mysql", "postgresql", "firebird-2.0", "mssql", "oracle", "db2"}) {
        const QStringList statements = SplitSqlScript(CreationScriptFor(protocol));
        ASSERT_FALSE(statements.isEmpty()) << protocol;
        for (const QString& statement : statements) {
            EXPECT_FALSE(statement.contains(';')) << protocol << ": " << statement.toStdString();
            EXPECT_FALSE(statement.startsWith("--")) << protocol;
        }
    }
    // An unknown protocol has no script and throws TError.
    EXPECT_THROW(CreationScriptFor("paradox"), TError);
}

TEST(CreationScripts, SplittingKeepsMultiLineStatementsWhole)
{
    // Comment lines are dropped, CR/LF becomes LF inside a statement, and a final statement
    // without a semicolon still counts.
    const QStringList statements =
        SplitSqlScript("-- comment\r\nCREATE TABLE A (\r\n  x INTEGER\r\n);\r\n\r\n"
                       "CREATE INDEX i ON A (x);\nCREATE TABLE B (y INTEGER)");
    ASSERT_EQ(statements.size(), 3);
    EXPECT_EQ(statements[0], "CREATE TABLE A (\n  x INTEGER\n)");
    EXPECT_EQ(statements[1], "CREATE INDEX i ON A (x)");
    EXPECT_EQ(statements[2], "CREATE TABLE B (y INTEGER)");
}

class DataModuleWithoutDatabase : public testing::Test
{
protected:
    void SetUp() override
    {
        // The global Config is created and initialised for each test and deleted in TearDown, so
        // no settings carry from one test to the next.
        Config = new TConfig();
        Config->Initialize();
    }
    void TearDown() override
    {
        delete Config;
        Config = nullptr;
    }
    TempHome home_;
};

TEST_F(DataModuleWithoutDatabase, AMissingSQLiteFileIsReportedAndNotCreated)
{
    Config->Protocol = "sqlite";
    Config->DataBaseName = home_.File("missing.db");
    TDM dm;
    int windowShown = 0;
    // The lambda returns 1 while the incremented count is below 3. windowShown goes 1, 2, 3, and
    // only the third call returns 0, so the connect loop runs three times.
    dm.ShowConnectionWindow = [&] { return ++windowShown < 3 ? 1 : 0; };
    EXPECT_FALSE(dm.ConnectToDB());
    EXPECT_EQ(windowShown, 3) << "the loop offers the settings after every failure until the user gives up";
    // A failed connect must not create the SQLite file.
    EXPECT_FALSE(QFileInfo::exists(home_.File("missing.db")));
    EXPECT_FALSE(DatabaseReady());
}

TEST_F(DataModuleWithoutDatabase, FailuresExplainThemselves)
{
    struct Case
    {
        const char* protocol;
        const char* expected;
    };
    // An unknown protocol, a missing driver and a missing file each append their own reason after
    // the common first line.
    const Case cases[] = {
        {"paradox", "Unknown database protocol \"paradox\"."},
        {"oracle", "The database driver QOCI is not installed"},
        {"sqlite", "does not exist"},
    };
    for (const Case& c : cases) {
        Config->Protocol = c.protocol;
        Config->DataBaseName = home_.File("none.db");
        TDM dm;
        EXPECT_FALSE(dm.Connect());
        EXPECT_TRUE(dm.ErrorMsg.startsWith(
            "Could not connect to database server, check your connection settings.\r\n"))
            << c.protocol;
        EXPECT_TRUE(dm.ErrorMsg.contains(c.expected)) << dm.ErrorMsg.toStdString();
    }
}

TEST_F(DataModuleWithoutDatabase, APortThatIsNoNumberRaisesAConversionError)
{
    // The port is converted in TDM's constructor, so a non-numeric port throws before any connect.
    Config->ServerPort = "54x";
    EXPECT_THROW(TDM(), EConvertError);
}

TEST_F(DataModuleWithoutDatabase, ADatabaseWithoutTheTablesIsRefusedWithTheScriptHint)
{
    const QString file = home_.File("empty.db");
    {
        // The handle lives in the inner block so it is destroyed before removeDatabase drops the
        // named connection.
        QSqlDatabase empty = QSqlDatabase::addDatabase("QSQLITE", "make-empty");
        empty.setDatabaseName(file);
        ASSERT_TRUE(empty.open());
        QSqlQuery(empty).exec("CREATE TABLE Other (x INTEGER)");
        empty.close();
    }
    QSqlDatabase::removeDatabase("make-empty");
    Config->Protocol = "sqlite";
    Config->DataBaseName = file;
    TDM dm;
    // Connect succeeds on the file, but CheckTables refuses it and leaves the module disconnected.
    EXPECT_TRUE(dm.Connect());
    EXPECT_FALSE(dm.CheckTables());
    EXPECT_FALSE(dm.Connected());
    EXPECT_EQ(dm.ErrorMsg, "No tables exist in the database: " + file +
                               ". You must run the database creation script before using this software.");
}

class DataModule : public DatabaseTest
{
};

TEST_P(DataModule, ConnectsAndFindsTheTables)
{
    EXPECT_TRUE(DM->Connected());
    EXPECT_TRUE(DM->TablesExist);
    EXPECT_TRUE(DatabaseReady());
    EXPECT_TRUE(DM->ErrorMsg.isEmpty());
}

TEST_P(DataModule, HostileTextRoundTripsThroughBoundValues)
{
    // Quotes, backslashes, SQL-looking text, line breaks, non-Latin text and semicolons must each
    // come back unchanged through bound parameters.
    const QString hostile[] = {
        "O'Brien",
        "back\\slash \\\\ double \\' quote",
        "'; DROP TABLE Clients; --",
        "line one\r\nline two\nthree",
        QString::fromUtf8("Zürich € 東京 Ωμέγα"),
        "\"double\" ; semicolon",
    };
    int n = 0;
    for (const QString& text : hostile) {
        // Ids C1, C2 and so on keep each insert unique.
        const QString id = QStringLiteral("C%1").arg(++n);
        Exec("INSERT INTO Clients (ClientID, Name, Active) VALUES (:id, :name, 1)",
             {{":id", id}, {":name", text}});
        TRows rows = Open(DM->qry1, "SELECT Name FROM Clients WHERE Name = :name", {{":name", text}});
        ASSERT_TRUE(rows.Next()) << text.toStdString();
        EXPECT_EQ(rows.Text("NAME"), text) << "columns are found without regard to case";
    }
    EXPECT_TRUE(HasRows(DM->qry1, "SELECT ClientID FROM Clients"));
}

TEST_P(DataModule, DeletingAReferencedRowFailsAndKeepsBothRows)
{
    Exec("INSERT INTO Employees (EmployeeID, Name) VALUES ('E1', 'Emma')");
    // The EmployeeTime row references E1, so deleting E1 must fail.
    Exec("INSERT INTO EmployeeTime (EmployeeID, WorkDate, Hours, BillingType) VALUES ('E1', :day, 8, 0)",
         {{":day", QDate(2024, 3, 4)}});
    EXPECT_THROW(Execute(DM->qry1, "DELETE FROM Employees WHERE EmployeeID = 'E1'"), EDatabaseError);
    EXPECT_TRUE(HasRows(DM->qry1, "SELECT EmployeeID FROM Employees WHERE EmployeeID = 'E1'"));
    EXPECT_TRUE(HasRows(DM->qry1, "SELECT EmployeeID FROM EmployeeTime WHERE EmployeeID = 'E1'"));
}

TEST_P(DataModule, AFailedTransactionLeavesNothingBehind)
{
    Exec("INSERT INTO Clients (ClientID, Name) VALUES ('KEEP', 'kept')");
    try {
        // When the insert throws, the transaction leaves scope without Commit, and the delete must
        // be rolled back.
        TTransaction transaction(DM->Connection());
        Execute(DM->qry1, "DELETE FROM Clients");
        Execute(DM->qry1, "INSERT INTO NoSuchTable (x) VALUES (1)");
        transaction.Commit();
        FAIL() << "the insert into a missing table should fail";
    } catch (const EDatabaseError&) {
    }
    EXPECT_TRUE(HasRows(DM->qry1, "SELECT ClientID FROM Clients WHERE ClientID = 'KEEP'"));
}

TEST_P(DataModule, DatesAndFlagsReadBackTheSameOnEveryBackend)
{
    Exec("INSERT INTO Employees (EmployeeID, Name) VALUES ('E1', 'Emma')");
    Exec("INSERT INTO EmployeeTime (EmployeeID, WorkDate, Hours, BillingType, Approved) "
         "VALUES ('E1', :day, 7.25, 0, 1)",
         {{":day", QDate(2024, 2, 29)}});
    // The stored 29 February sits exactly on the upper bound of the range.
    TRows rows = Open(
        DM->qry1, "SELECT WorkDate, Hours, Approved FROM EmployeeTime WHERE WorkDate BETWEEN :from AND :to",
        {{":from", QDate(2024, 2, 1)}, {":to", QDate(2024, 2, 29)}});
    ASSERT_TRUE(rows.Next()) << "the range is inclusive at both ends";
    EXPECT_EQ(rows.Date("WorkDate"), QDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(rows.Real("Hours"), 7.25);
    // The stored 1 reads as true through Flag, and Real keeps the 7.25 fraction.
    EXPECT_TRUE(rows.Flag("Approved"));
}

TEST_P(DataModule, NewEmployeesAreActiveByDefault)
{
    // No Active value is given, so the schema default must read as true.
    Exec("INSERT INTO Employees (EmployeeID, Name) VALUES ('E2', 'Ed')");
    TRows rows = Open(DM->qry1, "SELECT Active FROM Employees WHERE EmployeeID = 'E2'");
    ASSERT_TRUE(rows.Next());
    EXPECT_TRUE(rows.Flag("Active"));
}

TALLYHOUR_DATABASE_TESTS(DataModule);
