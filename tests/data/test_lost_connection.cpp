// A connection that is closed, or that the server drops: statements say why they failed, and the
// writes reconnect with the known settings and save.

#include "config/config.h"
#include "config/shared_options.h"
#include "data/data_module.h"
#include "data/shared_options_store.h"
#include "data/sql.h"
#include "data/write_transaction.h"
#include "timesheet/timesheet_store.h"

#include "support/database_test.h"

#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Parameterized tests run over each database backend and check how the data module behaves once
// its connection is gone. One test closes the connection on purpose and expects each kind of
// statement to throw an error that starts with the closed-connection message, without marking the
// connection lost. Another drops the connection on the driver side or on the server, then expects
// a timesheet write and a shared option write to reconnect, leave every query usable, rerun the
// session statement and save. The last test makes reconnecting impossible and checks that each
// failed write reports the loss and the connect error; it then restores the configuration and
// saves.
const QDate kMonday(2024, 3, 4);
const QString kClosed = "The connection to the database is closed.";
const QString kLost = "The connection to the database was lost";

// What the session statement set, read back on the connection.
struct TSessionProbe
{
    std::string Backend;
    QString Sql;
    QString Expected;
};

// Only the entry whose Backend equals the running parameter's Name is checked, so a backend with
// no entry here skips the session check.
const TSessionProbe kSessionProbes[] = {
    {"sqlite", "PRAGMA foreign_keys", "1"},
    {"postgresql", "SHOW transaction_isolation", "repeatable read"},
    {"mariadb", "SELECT @@tx_isolation", "REPEATABLE-READ"},
};

TTimesheetSave MondaySave(double hours)
{
    // From and To span the seven days from kMonday, and the single entry carries the given hours,
    // which StoredMondayHours reads back.
    TTimesheetSave save;
    save.Subject = {"EmployeeTime", "EmployeeID", "E1", false, {}};
    save.From = kMonday;
    save.To = kMonday.addDays(6);
    save.Entries = {{{}, kMonday, hours, "after the drop"}};
    return save;
}

class LostConnection : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // After a fatal failure in the base setup there is no database to seed, so the inserts are
        // skipped.
        if (HasFatalFailure())
            return;
        // Seeds the configured employee E1 and the North division that the option write targets.
        Config->EmployeeID = "E1";
        Exec("INSERT INTO Employees (EmployeeID, Name, Active) VALUES (:id, :name, 1)",
             {{":id", "E1"}, {":name", "Ann"}});
        Exec("INSERT INTO Divisions (DivisionID, Description) VALUES (:id, :name)",
             {{":id", "North"}, {":name", "North"}});
    }

    static double StoredMondayHours()
    {
        TRows rows =
            Open(DM->qry2, "SELECT Hours FROM EmployeeTime WHERE EmployeeID = 'E1' AND WorkDate = :day",
                 {{":day", kMonday}});
        // Returns -1 when no row exists, which no saved hours value in these tests equals.
        return rows.Next() ? rows.Real("Hours") : -1;
    }

    static QString StoredRecord(const QString& division)
    {
        TRows rows =
            Open(DM->qry3, "SELECT ini FROM Config WHERE DivisionID = :division", {{":division", division}});
        // Returns an empty string when the division has no Config row.
        return rows.Next() ? rows.Text("ini") : QString();
    }

    void ExpectUsableConnection() const
    {
        EXPECT_TRUE(DatabaseReady());
        EXPECT_FALSE(DM->ConnectionLost());
        // All three shared queries must work after a reconnect, not just the connection itself.
        for (QSqlQuery* query : {&DM->qry1, &DM->qry2, &DM->qry3})
            EXPECT_NO_THROW(HasRows(*query, "SELECT EmployeeID FROM Employees")) << "qry1..qry3 are rebuilt";
        for (const TSessionProbe& probe : kSessionProbes) {
            if (probe.Backend != GetParam().Name)
                continue;
            QSqlQuery query(DM->Connection());
            ASSERT_TRUE(query.exec(probe.Sql) && query.next()) << query.lastError().text().toStdString();
            EXPECT_EQ(query.value(0).toString(), probe.Expected) << "the session statement ran again";
        }
    }
};

TEST_P(LostConnection, AStatementOnAClosedConnectionSaysSo)
{
    // Disconnect is a deliberate close, so ConnectionLost must still be false after the loop.
    DM->Disconnect();
    const std::pair<const char*, std::function<void()>> uses[] = {
        {"Execute", [] { Execute(DM->qry1, "DELETE FROM Config"); }},
        {"Open", [] { TRows rows = Open(DM->qry2, "SELECT ini FROM Config"); }},
        {"a transaction", [] { TTransaction transaction(DM->Connection()); }},
    };
    for (const auto& [use, run] : uses) {
        try {
            run();
            // Reached only when run() did not throw.
            ADD_FAILURE() << use << " ran on a closed connection";
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(error.Message().startsWith(kClosed)) << use << ": " << error.what();
            // A deliberate close still counts as a lost-connection error here, even though
            // ConnectionLost() stays false.
            EXPECT_TRUE(IsLostConnection(DM->Dialect(), error)) << use;
        }
    }
    EXPECT_FALSE(DM->ConnectionLost()) << "a connection closed on purpose was not lost";
}

// The driver closes the connection when a statement finds the server gone (PostgreSQL), or the
// server ends it and the driver finds out at the next statement (MariaDB, Firebird).
TEST_P(LostConnection, TheNextWriteReconnectsAndSaves)
{
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"timesheet", [] { WriteTimesheet(*DM, MondaySave(3)); }},
        {"option record", [] { WriteSharedOptions("[Options]\r\nTaskTerm=Job\r\n", "North"); }},
    };
    for (const auto& [write, run] : writes) {
        // Each write runs after both kinds of drop, so there are up to four rounds, each followed
        // by a check that the connection is usable again.
        for (const bool byServer : {false, true}) {
            SCOPED_TRACE(std::string(write) +
                         (byServer ? ", ended by the server" : ", closed by the driver"));
            // Backends that cannot end a session from the server run only the driver-side case.
            if (byServer && !CanEndConnectionOnServer())
                continue;
            if (byServer) {
                EndConnectionOnServer();
            } else {
                DM->Connection().close();
                // A close that does not go through Disconnect counts as lost, and that flag is
                // what makes the next write reconnect.
                EXPECT_TRUE(DM->ConnectionLost());
            }

            EXPECT_NO_THROW(run());

            ExpectUsableConnection();
        }
    }
    // Every timesheet round saves 3 hours, so the stored value is 3 however many rounds ran.
    EXPECT_EQ(StoredMondayHours(), 3);
    EXPECT_EQ(StoredRecord("North"), "[Options]\r\nTaskTerm=Job\r\n");
}

TEST_P(LostConnection, AWriteThatCannotReconnectSaysTheConnectionWasLostAndWhy)
{
    LoseDatabaseForGood();

    // Two attempts show that a failed reconnect leaves ConnectionLost set, so the second write
    // tries to reconnect again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            WriteTimesheet(*DM, MondaySave(4));
            ADD_FAILURE() << "saved without a connection";
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(error.Message().startsWith(kLost)) << error.what();
            EXPECT_TRUE(error.Message().contains("Could not connect")) << error.what();
        }
        EXPECT_TRUE(DM->ConnectionLost()) << "every later save tries again";
    }

    // Restoring the database settings and reloading them lets the third write reconnect and
    // replace the hours with 5.
    UseDatabaseInConfig();
    DM->ConnectionSettings(false);
    EXPECT_NO_THROW(WriteTimesheet(*DM, MondaySave(5)));
    EXPECT_EQ(StoredMondayHours(), 5);
}

TALLYHOUR_DATABASE_TESTS(LostConnection);

} // namespace
