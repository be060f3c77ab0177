/*
 * Tests that each database backend is driven the same way through its own SQL dialect. The dialect
 * gives the session statements for repeatable reads and the test for an empty text. The live tests
 * check how the server handles the general shared-options record, over-long texts and transaction
 * isolation. A final test checks that stored date-times follow the client's clock, not the
 * server's zone. ScopedClientZone changes the process's TZ and resets it afterwards, so a zone set
 * by one test does not leak into the next.
 */
#include "config/config.h"
#include "config/shared_options.h"
#include "data/data_module.h"
#include "data/dialect.h"
#include "data/shared_options_store.h"
#include "data/sql.h"

#include "support/database_test.h"

#include <QSqlQuery>
#include <ctime>
#include <gtest/gtest.h>

namespace {

TEST(Dialect, EveryServerReadsRepeatablyInItsOwnWords)
{
    struct Case
    {
        const char* protocol;
        const char* statement;
    };
    const Case cases[] = {
        {"mssql", "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"},
        {"ado", "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"},
        {"sybase", "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"},
        // Db2's read stability is the standard's repeatable read; its RR would be serializable.
        {"db2", "SET CURRENT ISOLATION = RS"},
        // Oracle knows no repeatable read; serializable is the nearest level that includes it.
        {"oracle", "ALTER SESSION SET ISOLATION_LEVEL = SERIALIZABLE"},
        {"mysql-5", "SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"},
        {"postgresql-8", "SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL REPEATABLE READ"},
    };
    // Only containment is checked, so each dialect may run further session statements alongside
    // the isolation one.
    for (const Case& c : cases)
        EXPECT_TRUE(DialectFor(c.protocol).SessionStatements.contains(c.statement))
            << c.protocol << ": " << DialectFor(c.protocol).SessionStatements.join(" | ").toStdString();
    EXPECT_EQ(DialectFor("sqlite").SessionStatements, QStringList{"PRAGMA foreign_keys = ON"})
        << "SQLite runs without isolation settings";
}

TEST(Dialect, OnlyOracleFindsTheEmptyTextAsNull)
{
    for (const char* protocol : {"sqlite", "mysql", "postgresql", "firebird-2.0", "mssql", "sybase", "db2"})
        EXPECT_EQ(DialectFor(protocol).EmptyTextTest.arg("DivisionID"), "DivisionID = ''") << protocol;
    EXPECT_EQ(DialectFor("oracle").EmptyTextTest.arg("DivisionID"), "DivisionID IS NULL");
}

// Sets the computer's time zone for the lifetime of the object.
class ScopedClientZone
{
public:
    // The constructor records whether TZ existed at all, so the destructor can unset it instead of
    // leaving an empty value. tzset makes the C library read TZ again.
    explicit ScopedClientZone(const char* zone)
        : hadZone_(qEnvironmentVariableIsSet("TZ")), saved_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedClientZone()
    {
        if (hadZone_)
            qputenv("TZ", saved_);
        else
            qunsetenv("TZ");
        tzset();
    }
    // Copies are refused, since each copy's destructor would restore the zone again.
    ScopedClientZone(const ScopedClientZone&) = delete;
    ScopedClientZone& operator=(const ScopedClientZone&) = delete;

private:
    bool hadZone_;
    QByteArray saved_;
};

class SessionRules : public DatabaseTest
{
protected:
    static QString GeneralRecordFoundBy(const TDialect& dialect)
    {
        TParams params;
        // With an empty division, SharedRecordCondition builds the dialect's empty-text test and
        // adds its bind values to params.
        const QString condition = SharedRecordCondition(dialect, QString(), params);
        TRows rows = Open(DM->qry1, "SELECT ini FROM Config WHERE " + condition, params);
        QStringList found;
        while (rows.Next())
            found << rows.Text("ini");
        // The matching ini values are joined by commas, giving "" when no row matches.
        return found.join(',');
    }

    // The server's own zone is UTC for this connection, whatever it was started with.
    void PutServerInUtc() const
    {
        // Only PostgreSQL and MariaDB are switched. Other backends keep their own zone.
        if (GetParam().Name == "postgresql")
            Exec("SET TIME ZONE 'UTC'");
        else if (GetParam().Name == "mariadb")
            Exec("SET time_zone = '+00:00'");
    }
};

TEST_P(SessionRules, TheGeneralRecordIsFoundWhereverTheDatabaseKeepsTheEmptyText)
{
    Exec("INSERT INTO Config (ini, DivisionID) VALUES ('North', 'North')");
    Exec("INSERT INTO Config (ini, DivisionID) VALUES ('kept as NULL', NULL)");
    // The NULL-division row is found only through Oracle's test. The live dialect's "= ''" test
    // misses it until WriteSharedOptions writes a general record with an empty division.
    EXPECT_EQ(GeneralRecordFoundBy(DialectFor("oracle")), "kept as NULL")
        << "Oracle stores the general record's empty text as NULL";
    EXPECT_EQ(GeneralRecordFoundBy(DM->Dialect()), "");

    WriteSharedOptions("[Options]\r\n", QString());
    EXPECT_EQ(GeneralRecordFoundBy(DM->Dialect()), "[Options]\r\n");
    EXPECT_EQ(ReadSharedOptions("North").Text, "North");
}

TEST_P(SessionRules, ATextTooLongForItsColumnIsRefusedByTheServer)
{
    if (GetParam().Name == "sqlite")
        GTEST_SKIP() << "SQLite keeps texts of any length";
    // Without STRICT_ALL_TABLES in sql_mode, MariaDB cuts an over-long value with a warning
    // instead of refusing it, so the mode is checked first.
    if (GetParam().Name == "mariadb") {
        TRows rows = Open(DM->qry1, "SELECT @@SESSION.sql_mode AS mode");
        ASSERT_TRUE(rows.Next());
        EXPECT_TRUE(rows.Text("mode").contains("STRICT_ALL_TABLES")) << rows.Text("mode").toStdString();
    }
    // Unbound, so that no driver cuts the value on its way.
    QSqlQuery direct(DM->Connection());
    // The TaskID literal is longer than the column allows, so the insert must fail and leave the
    // table empty.
    EXPECT_FALSE(direct.exec("INSERT INTO Tasks (TaskID, Description) VALUES ('T2345678901234567', 'x')"));
    direct.finish();
    EXPECT_FALSE(HasRows(DM->qry1, "SELECT TaskID FROM Tasks"));
}

TEST_P(SessionRules, EveryServerTransactionReadsRepeatably)
{
    struct Case
    {
        const char* backend;
        const char* sql;
        const char* expected;
    };
    // Firebird: isolation mode 1 is a snapshot ("concurrency"), which reads repeatably.
    const Case cases[] = {
        {"postgresql", "SELECT current_setting('transaction_isolation') AS level", "repeatable read"},
        {"mariadb", "SELECT @@SESSION.tx_isolation AS level", "REPEATABLE-READ"},
        {"firebird",
         "SELECT MON$ISOLATION_MODE AS level FROM MON$TRANSACTIONS"
         " WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION",
         "1"},
    };
    for (const Case& c : cases) {
        if (GetParam().Name != c.backend)
            continue;
        // The isolation level is read inside an open transaction. Firebird's MON$TRANSACTIONS row
        // for CURRENT_TRANSACTION exists only there.
        TTransaction transaction(DM->Connection());
        TRows rows = Open(DM->qry1, c.sql);
        ASSERT_TRUE(rows.Next());
        EXPECT_EQ(rows.Text("level").trimmed(), c.expected);
        // Only the case for the current backend runs. A backend with no case, SQLite here, falls
        // through to the skip.
        return;
    }
    GTEST_SKIP() << "SQLite runs without isolation settings";
}

TEST_P(SessionRules, DateTimesAreStoredAsTheComputersClockShowsThemWhateverTheServersZone)
{
    ScopedClientZone zone("Asia/Kolkata"); // UTC+05:30 all year
    // 19800 seconds is 5.5 hours, which confirms the zone took effect before anything is written.
    ASSERT_EQ(QDateTime::currentDateTime().offsetFromUtc(), 19800);
    // With the server at UTC, a value taken from the server's clock would be 5.5 hours off and
    // fall outside the two-second window checked below.
    PutServerInUtc();
    Exec("INSERT INTO Employees (EmployeeID, Name, Active) VALUES ('E1', 'Eve', 1)");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);

    DM->AddAudit("E1", "submitted timesheet", QDate(2024, 3, 4));
    DM->RecordUserLogin();
    WriteSharedOptions("[Options]\r\n", "North");
    const QDateTime after = QDateTime::currentDateTime().addSecs(2);

    const struct
    {
        const char* sql;
        const char* column;
    } stored[] = {{"SELECT ModifyDate FROM Audit", "ModifyDate"},
                  {"SELECT LastIn FROM Users", "LastIn"},
                  {"SELECT LastUpdate FROM Config", "LastUpdate"}};
    for (const auto& s : stored) {
        TRows rows = Open(DM->qry1, s.sql);
        ASSERT_TRUE(rows.Next()) << s.sql;
        const QDateTime value = rows.DateTime(s.column);
        EXPECT_GE(value, before) << s.column << " " << value.toString(Qt::ISODate).toStdString();
        EXPECT_LE(value, after) << s.column << " " << value.toString(Qt::ISODate).toStdString();
    }
    EXPECT_GE(ReadSharedOptions("North").TimeStamp, before);

    const QDateTime written(QDate(2024, 3, 4), QTime(9, 30));
    // The bound value must be written and matched exactly. It reads back as the same wall-clock
    // time with no offset added.
    Exec("UPDATE Users SET LastOut = :written", {{":written", written}});
    EXPECT_TRUE(
        HasRows(DM->qry1, "SELECT LoginID FROM Users WHERE LastOut = :written", {{":written", written}}))
        << "a bound date-time finds the row it wrote";
    TRows rows = Open(DM->qry1, "SELECT LastOut FROM Users");
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.DateTime("LastOut").toString(Qt::ISODate), "2024-03-04T09:30:00");
}

TALLYHOUR_DATABASE_TESTS(SessionRules);

} // namespace
