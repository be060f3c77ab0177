// Two computers saving the same employee's week at the same moment: the saves take turns, so the week
// ends with one saver's records and one holiday record per holiday, and neither save fails.

#include "config/config.h"
#include "data/data_module.h"
#include "timesheet/timesheet_store.h"

#include "support/database_test.h"

#include <QMutex>
#include <QThread>
#include <barrier>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QDate kFirstMonday(2024, 3, 4);
constexpr int kWeeks = 8;
constexpr int kSavers = 2;

// Week n starts 7n days after kFirstMonday, so week 0 is that Monday and week 7, the last of
// kWeeks, starts 49 days later.
QDate WeekStart(int week)
{
    return kFirstMonday.addDays(7 * week);
}

// The Wednesday of the week (Monday plus two days): SetUp stores one Holidays row on it, and
// HolidayRecords counts the holiday records on it.
QDate Holiday(int week)
{
    return WeekStart(week).addDays(2);
}

QString SaverComment(int saver)
{
    return QStringLiteral("saver %1").arg(saver);
}

// Saver n's week: hours on Monday and Tuesday under its own comment, and the open holiday filled.
TTimesheetSave SaveOf(int saver, int week)
{
    TTimesheetSave save;
    save.Subject = {"EmployeeTime", "EmployeeID", "E1", false, {}};
    save.From = WeekStart(week);
    save.To = WeekStart(week).addDays(6);
    save.BillingType = kRegularHours;
    save.HoursPerDay = 8;
    // Monday and Tuesday each get 1 + saver hours (saver 1 books 2.0, saver 2 books 3.0) under the
    // saver's own comment, so RegularComments can tell whose records survived.
    for (int day = 0; day < 2; ++day)
        save.Entries.append({{}, WeekStart(week).addDays(day), 1.0 + saver, SaverComment(saver)});
    return save;
}

class ConcurrentSaves : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // If the base fixture failed to set up, the inserts below are skipped.
        if (HasFatalFailure())
            return;
        Config->EmployeeID = "E1";
        Exec("INSERT INTO Employees (EmployeeID, Name, Active) VALUES (:id, :name, 1)",
             {{":id", "E1"}, {":name", "Ann"}});
        for (int week = 0; week < kWeeks; ++week)
            Exec("INSERT INTO Holidays (HolidayDate, Holiday) VALUES (:day, :name)",
                 {{":day", Holiday(week)}, {":name", "Holiday"}});
    }

    void StoreEarlierRecords()
    {
        for (int week = 0; week < kWeeks; ++week) {
            // Saver 0's save with its entries replaced by one Thursday record of 5 hours; the test
            // later expects the concurrent saves to leave none of these "stored before" records in
            // the week.
            TTimesheetSave save = SaveOf(0, week);
            save.Entries = {{{}, WeekStart(week).addDays(3), 5, "stored before"}};
            save.HoursPerDay = 0;
            WriteTimesheet(*DM, save);
        }
    }

    // Every saver on a connection of its own saves each week at the same moment as the others.
    // Returns the failures.
    static QStringList SaveEveryWeekAtOnce()
    {
        // Both saver threads block here at the start of each week until the other arrives, so the
        // two writes of the same week begin together.
        std::barrier together(kSavers);
        QStringList failures;
        QMutex failuresLock;
        std::vector<std::unique_ptr<QThread>> savers;
        for (int saver = 1; saver <= kSavers; ++saver)
            savers.emplace_back(QThread::create([&, saver] {
                TDM dm;
                // Each thread connects on its own TDM. A failed connection is reported inside the
                // loop rather than ending the thread, so the thread still arrives at the barrier
                // every week and the other saver is never left waiting.
                const bool connected = dm.ConnectToDB();
                for (int week = 0; week < kWeeks; ++week) {
                    together.arrive_and_wait();
                    try {
                        if (!connected)
                            throw TError(dm.ErrorMsg);
                        WriteTimesheet(dm, SaveOf(saver, week));
                    } catch (const std::exception& error) {
                        QMutexLocker locked(&failuresLock);
                        failures
                            << QStringLiteral("saver %1, week %2: %3").arg(saver).arg(week).arg(error.what());
                    }
                }
            }));
        for (auto& saver : savers)
            saver->start();
        for (auto& saver : savers)
            EXPECT_TRUE(saver->wait(120000));
        return failures;
    }

    // The comments of the week's regular records, one per record.
    static QStringList RegularComments(int week)
    {
        // BillingType 0 selects the regular records; ordering by comment makes the comparison
        // independent of row order.
        TRows rows = Open(DM->qry1,
                          "SELECT Comments FROM EmployeeTime WHERE EmployeeID = 'E1' AND BillingType = 0"
                          " AND WorkDate BETWEEN :from AND :to ORDER BY Comments",
                          {{":from", WeekStart(week)}, {":to", WeekStart(week).addDays(6)}});
        QStringList comments;
        while (rows.Next())
            comments << rows.Text("Comments");
        return comments;
    }

    static int HolidayRecords(int week)
    {
        // BillingType 1 selects the holiday records; the count must be exactly one even though
        // both savers filled the holiday.
        TRows rows = Open(DM->qry1,
                          "SELECT Hours FROM EmployeeTime WHERE EmployeeID = 'E1' AND BillingType = 1"
                          " AND WorkDate = :day",
                          {{":day", Holiday(week)}});
        int count = 0;
        while (rows.Next())
            ++count;
        return count;
    }
};

TEST_P(ConcurrentSaves, EachWeekKeepsOneSaversRecordsAndOneHolidayRecord)
{
    // The same check runs on an empty table and on weeks already holding a Thursday record.
    for (const bool recordsBefore : {false, true}) {
        SCOPED_TRACE(recordsBefore ? "weeks with records" : "empty weeks");
        // Clears what the previous pass left.
        Exec("DELETE FROM EmployeeTime");
        if (recordsBefore)
            StoreEarlierRecords();

        EXPECT_EQ(SaveEveryWeekAtOnce(), QStringList()) << "a save that a repeat would fix must not fail";

        for (int week = 0; week < kWeeks; ++week) {
            const QStringList comments = RegularComments(week);
            // Two records, Monday and Tuesday, both from one saver; a mix of comments, four
            // records or a leftover "stored before" record means the saves overlapped.
            const bool oneSavers =
                comments == QStringList(2, SaverComment(1)) || comments == QStringList(2, SaverComment(2));
            EXPECT_TRUE(oneSavers) << "week " << week << ": " << comments.join(", ").toStdString();
            EXPECT_EQ(HolidayRecords(week), 1) << "week " << week;
        }
    }
}

TALLYHOUR_DATABASE_TESTS(ConcurrentSaves);

} // namespace
