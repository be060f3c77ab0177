/*
 * Checks the shared-options record kept per division in the Config table. The tests cover how the
 * store is installed on the connected data module, that text and division reach the database
 * unchanged, and what a read gives with no row, no connection or a failing query. They also cover
 * how Config's load and save use the record's LastUpdate stamp. The fixture's helpers query Config
 * directly through DM->qry1 and Exec rather than through the store, so each test can compare what
 * the store did with what the table holds. Two tests run saves at once from extra threads, each
 * with its own TDM connection, and expect each division to end with one row.
 */
#include "config/config.h"
#include "config/shared_options.h"
#include "data/data_module.h"
#include "data/shared_options_store.h"
#include "data/sql.h"
#include "platform/ini_file.h"

#include "support/database_test.h"
#include "support/recording_prompter.h"

#include <QFile>
#include <QSqlError>
#include <QMutex>
#include <QThread>
#include <barrier>
#include <gtest/gtest.h>

namespace {

// Fixed LastUpdate stamp for rows put in by hand; the newer-record test compares against it and
// against it plus one second.
const QDateTime kMonday(QDate(2024, 3, 4), QTime(9, 0));

// Fixture giving direct access to the Config table, so tests can count, read and plant rows
// without going through the store under test.
class SharedOptionsRecord : public DatabaseTest
{
protected:
    static int RowCount(const QString& division)
    {
        // Rows are counted by stepping through the result, so a division stored twice shows as 2
        // and a missing one as 0.
        TRows rows =
            Open(DM->qry1, "SELECT ini FROM Config WHERE DivisionID = :division", {{":division", division}});
        int count = 0;
        while (rows.Next())
            ++count;
        return count;
    }

    static TSharedOptions StoredRecord(const QString& division)
    {
        TRows rows = Open(DM->qry1, "SELECT ini, LastUpdate FROM Config WHERE DivisionID = :division",
                          {{":division", division}});
        // An absent division returns a value-initialised record, so its Text is empty.
        if (!rows.Next())
            return {};
        return {rows.Text("ini"), rows.DateTime("LastUpdate")};
    }

    // Lets a test set LastUpdate to any stamp, including the same stamp twice, which a real save
    // would not produce.
    void PutRecord(const QString& division, const QString& text, const QDateTime& lastUpdate) const
    {
        // Deleting first keeps one row per division, so the insert does not trip a unique index on
        // DivisionID.
        Exec("DELETE FROM Config WHERE DivisionID = :division", {{":division", division}});
        Exec("INSERT INTO Config (ini, DivisionID, LastUpdate) VALUES (:ini, :division, :lastUpdate)",
             {{":ini", text}, {":division", division}, {":lastUpdate", lastUpdate}});
    }
};

TEST_P(SharedOptionsRecord, TheConnectedDataModuleInstallsTheStoreAndAnotherOneDoesNot)
{
    EXPECT_EQ(SharedOptionsStore(), &ProgramSharedOptions());
    // reset() destroys the second module at once, so the check also shows that destroying it does
    // not clear the program's store.
    ConnectAnotherDataModule().reset();
    EXPECT_EQ(SharedOptionsStore(), &ProgramSharedOptions())
        << "a second data module leaves the program's alone";
    // Disconnecting the installing module is what removes the store, leaving nullptr.
    DM->Disconnect();
    EXPECT_EQ(SharedOptionsStore(), nullptr);
}

TEST_P(SharedOptionsRecord, TextAndDivisionGoToTheDatabaseExactlyAsTheyAre)
{
    // Quotes, backslashes, non-Latin letters and an SQL fragment in the text would fail the later
    // exact comparison if any layer altered or mis-escaped the text.
    const QString text = QString::fromUtf8("[Options]\r\nReportsPath=C:\\Reports\\'Q' \\\\server\r\n"
                                           "EmployeeTerm=Mitarbeiter ü 東京; DROP TABLE Config; --\r\n");
    // An apostrophe with a trailing backslash, the empty string and a plain name; the empty
    // division is the general record.
    const QString divisions[] = {"O'Neil\\", "", "North"};
    for (const QString& division : divisions) {
        // One second of slack on each side lets a backend that stores LastUpdate in whole seconds
        // pass the time-window checks.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        WriteSharedOptions(text + "Division=" + division + "\r\n", division);
        // Writing twice must replace, not append: RowCount expects exactly one row afterwards.
        WriteSharedOptions(text + "Division=" + division + "\r\n", division);

        EXPECT_EQ(RowCount(division), 1) << division.toStdString();
        const TSharedOptions read = ReadSharedOptions(division);
        EXPECT_EQ(read.Text, text + "Division=" + division + "\r\n");
        EXPECT_GE(read.TimeStamp, before);
        EXPECT_LE(read.TimeStamp, QDateTime::currentDateTime().addSecs(1));
    }
    // The loop's last write, for the empty division, left "Division=" with nothing after it, so a
    // null QString must reach the same row as an empty one.
    EXPECT_EQ(ReadSharedOptions(QString()).Text, text + "Division=\r\n")
        << "the general record is a record of its own, also for a null division text";
    // A write under a null division must also land on that same single row.
    WriteSharedOptions(text, QString());
    EXPECT_EQ(RowCount(""), 1);
}

TEST_P(SharedOptionsRecord, NoRowGivesAnEmptyTextStampedNow)
{
    const QDateTime before = QDateTime::currentDateTime();
    const TSharedOptions read = ReadSharedOptions("South");
    EXPECT_TRUE(read.Text.isEmpty());
    // With no row the stamp is the current time, so it is no earlier than the time taken before
    // the read.
    EXPECT_GE(read.TimeStamp, before);
}

TEST_P(SharedOptionsRecord, WithoutTheDatabaseNothingIsReadOrWritten)
{
    // The store is built while connected and the module then disconnects, so Write and Read find
    // no database; Write must neither throw nor leave a row.
    TDatabaseSharedOptions store;
    DM->Disconnect();
    EXPECT_NO_THROW(store.Write("[Options]\r\n", "North"));
    const QDateTime before = QDateTime::currentDateTime();
    const TSharedOptions read = store.Read("North");
    EXPECT_TRUE(read.Text.isEmpty());
    EXPECT_GE(read.TimeStamp, before);

    // The reconnect is only there to check that the earlier Write stored nothing.
    ASSERT_TRUE(DM->ConnectToDB());
    EXPECT_EQ(RowCount("North"), 0);
}

TEST_P(SharedOptionsRecord, AReadErrorIsShownAsAWarningAndGivesTheNoDatabaseAnswer)
{
    // The recording prompter answers OK and keeps each message, so the read's warning can be
    // inspected without a dialog.
    TRecordingPrompter prompter;
    prompter.AnswerButton(idOK);
    // Dropping Config makes every later statement on it fail; it is run through a plain QSqlQuery
    // on the same connection.
    ASSERT_TRUE(QSqlQuery(DM->Connection()).exec("DROP TABLE Config"))
        << "session statements are not prepared";
    const QDateTime before = QDateTime::currentDateTime();

    const TSharedOptions read = ReadSharedOptions("North");

    EXPECT_TRUE(read.Text.isEmpty());
    EXPECT_GE(read.TimeStamp, before);
    // Exactly one message, with a warning icon and non-empty text, while the read still returns
    // the empty, now-stamped answer.
    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_EQ(prompter.Messages()[0].Flags & mbIconMask, mbIconWarning);
    EXPECT_FALSE(prompter.Messages()[0].Text.isEmpty());

    // The same failure on a write is not prompted but thrown as EDatabaseError.
    EXPECT_THROW(WriteSharedOptions("[Options]\r\n", "North"), EDatabaseError)
        << "write errors reach the caller";
}

TEST_P(SharedOptionsRecord, OnlyARecordNewerThanTheAppliedOneIsApplied)
{
    // LoadOptions reads the record of Config->DivisionID, so the division is set before the first
    // load.
    Config->DivisionID = "North";
    PutRecord("North", "[Options]\r\nEmployeeTerm=Staff\r\n", kMonday);
    Config->LoadOptions();
    EXPECT_EQ(Config->EmployeeTerm, "Staff");
    // The first load applies the record and remembers its LastUpdate in SharedConfigTimeStamp.
    EXPECT_EQ(Config->SharedConfigTimeStamp, kMonday);

    // Different text under the same stamp, so the record is not newer than the one applied.
    PutRecord("North", "[Options]\r\nEmployeeTerm=Crew\r\n", kMonday);
    Config->LoadOptions();
    EXPECT_EQ(Config->EmployeeTerm, "Staff");
    EXPECT_EQ(TIniFile(Config->TransferFileName("North")).ReadString("Options", "EmployeeTerm", ""), "Crew")
        << "a record not newer is written to the transfer file but not applied";

    // One second later than kMonday counts as newer, so Crew is applied and the transfer file is
    // expected to be gone.
    PutRecord("North", "[Options]\r\nEmployeeTerm=Crew\r\n", kMonday.addSecs(1));
    Config->LoadOptions();
    EXPECT_EQ(Config->EmployeeTerm, "Crew");
    EXPECT_FALSE(QFile::exists(Config->TransferFileName("North")));
}

TEST_P(SharedOptionsRecord, ASavedRecordIsReadBackByTheNextLoad)
{
    Config->DivisionID = "North";
    Config->TaskTerm = "Activity";
    Config->SaveOptions();
    // TaskTerm is set back after saving, so only a read from the database can restore "Activity".
    Config->TaskTerm = "Task";

    Config->LoadOptions();

    EXPECT_EQ(RowCount("North"), 1);
    EXPECT_EQ(Config->TaskTerm, "Activity");
}

TEST_P(SharedOptionsRecord, ADuplicateDivisionCountsAsAConcurrentSaveAndOtherErrorsDoNot)
{
    // Empty text and a NULL LastUpdate keep the row minimal, so only the repeated DivisionID can
    // make the second insert fail.
    const QString insert = "INSERT INTO Config (ini, DivisionID, LastUpdate) VALUES ('', 'North', NULL)";
    Exec(insert);
    // The unique index rejects the repeat; IsConcurrentWriteConflict must classify that backend's
    // native error code as a concurrent save.
    EXPECT_THROW(Execute(DM->qry1, insert), EDatabaseError);
    EXPECT_TRUE(IsConcurrentWriteConflict(DM->Dialect(), DM->qry1.lastError()))
        << DM->qry1.lastError().nativeErrorCode().toStdString();

    // An unknown table also throws EDatabaseError but must not be classified as a conflict.
    EXPECT_THROW(Execute(DM->qry1, "INSERT INTO NoSuchTable (x) VALUES (1)"), EDatabaseError);
    EXPECT_FALSE(IsConcurrentWriteConflict(DM->Dialect(), DM->qry1.lastError()))
        << DM->qry1.lastError().nativeErrorCode().toStdString();
}

// Another computer has replaced North's row (or added the first one) and not committed yet; this
// computer saves North meanwhile from a thread of its own. Whatever the database makes the second
// save do (wait, or fail on the unique index or as a serialisation failure and repeat), North ends
// with one row: the later save's.
TEST_P(SharedOptionsRecord, TwoComputersSavingOneDivisionAtOnceLeaveOneRow)
{
    // Each pass starts from an empty table: first the other computer inserts North's first row,
    // then it replaces an existing one.
    for (const bool rowBefore : {false, true}) {
        Exec("DELETE FROM Config");
        if (rowBefore)
            PutRecord("North", "[Options]\r\nEmployeeTerm=Old\r\n", kMonday);
        // A second data module has its own connection, so its open transaction stays invisible to
        // the other connections until committed.
        std::unique_ptr<TDM> first = ConnectAnotherDataModule();
        ASSERT_TRUE(first->Connected());

        // The transaction lives until the Commit below, keeping the delete and insert uncommitted
        // while the second save starts.
        auto transaction = std::make_unique<TTransaction>(first->Connection());
        Execute(first->qry1, "DELETE FROM Config WHERE DivisionID = :division", {{":division", "North"}});
        Execute(first->qry1,
                "INSERT INTO Config (ini, DivisionID, LastUpdate) VALUES (:ini, :division, :lastUpdate)",
                {{":ini", "[Options]\r\nEmployeeTerm=First\r\n"},
                 {":division", "North"},
                 {":lastUpdate", QDateTime::currentDateTime()}});

        std::string failure;
        // The second computer gets its own TDM on its own thread, because a Qt database connection
        // is used only from the thread that created it; an exception is kept as text for the main
        // thread to check.
        QThread* second = QThread::create([&failure] {
            try {
                TDM dm;
                if (!dm.ConnectToDB())
                    throw TError(dm.ErrorMsg);
                TDatabaseSharedOptions(&dm).Write("[Options]\r\nEmployeeTerm=Second\r\n", "North");
            } catch (const std::exception& error) {
                failure = error.what();
            }
        });
        second->start();
        // Half a second gives the second save time to reach the database and wait or fail on the
        // uncommitted row before the commit.
        QThread::msleep(500);
        // Committing releases the first computer's row; the second save must then finish, and its
        // text must be the one left.
        transaction->Commit();
        // Thirty seconds bound a lock wait, so a hung save fails the assertion instead of stalling
        // the run.
        ASSERT_TRUE(second->wait(30000));
        // QThread::create returns an unparented thread, deleted here only after it has finished.
        delete second;

        EXPECT_EQ(failure, "") << "row before: " << rowBefore;
        EXPECT_EQ(RowCount("North"), 1) << "row before: " << rowBefore;
        EXPECT_EQ(StoredRecord("North").Text, "[Options]\r\nEmployeeTerm=Second\r\n")
            << "row before: " << rowBefore;
    }
}

// A database made by another script has no unique index on Config.DivisionID: two computers saving
// a new division's record at the same moment still leave one row.
TEST_P(SharedOptionsRecord, WithoutTheUniqueIndexTwoComputersSavingANewDivisionLeaveOneRow)
{
    // Only the syntax differs: MySQL's DROP INDEX needs the table, the other backends take the
    // index name alone.
    Exec(DM->Dialect().Class == TDialectClass::MySql ? "DROP INDEX ix_config_division ON Config"
                                                      : "DROP INDEX ix_config_division");
    constexpr int kDivisions = 8;
    // Each division gets a Divisions row before any Config row names it.
    for (int division = 0; division < kDivisions; ++division)
        Exec("INSERT INTO Divisions (DivisionID, Description) VALUES (:id, :id)",
             {{":id", QString("D%1").arg(division)}});

    // A barrier of two releases both threads into each division's write together, so both can find
    // no row and try to insert.
    std::barrier together(2);
    QStringList failures;
    QMutex failuresLock;
    std::vector<std::unique_ptr<QThread>> computers;
    for (int computer = 1; computer <= 2; ++computer)
        computers.emplace_back(QThread::create([&, computer] {
            TDM dm;
            // A failed connection is thrown inside the loop, not here, so the thread still reaches
            // the barrier every round and the other thread is never left waiting.
            const bool connected = dm.ConnectToDB();
            for (int division = 0; division < kDivisions; ++division) {
                together.arrive_and_wait();
                try {
                    if (!connected)
                        throw TError(dm.ErrorMsg);
                    TDatabaseSharedOptions(&dm).Write(QString("[Options]\r\nEmployeeTerm=%1\r\n").arg(computer),
                                                      QString("D%1").arg(division));
                } catch (const std::exception& error) {
                    QMutexLocker locked(&failuresLock);
                    failures << QString("computer %1, D%2: %3").arg(computer).arg(division).arg(error.what());
                }
            }
        }));
    for (auto& computer : computers)
        computer->start();
    for (auto& computer : computers)
        ASSERT_TRUE(computer->wait(120000));

    EXPECT_EQ(failures, QStringList());
    // Each division must end with exactly one row, whichever computer's save came last.
    for (int division = 0; division < kDivisions; ++division)
        EXPECT_EQ(RowCount(QString("D%1").arg(division)), 1) << "D" << division;
}

TALLYHOUR_DATABASE_TESTS(SharedOptionsRecord);

} // namespace
