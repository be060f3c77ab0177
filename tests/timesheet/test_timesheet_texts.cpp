/*
 * Checks that texts as long as their columns allow are stored whole, and that a longer one makes
 * the save or the hand-typed creation throw EDatabaseError naming the column, with nothing
 * written. Each test builds a one-entry week with Entry and Save and reads it back with
 * StoredWeek. Lengths are counted in characters, not UTF-16 units: 1000 emoji pass and 1001 fail,
 * just as 1000 and 1001 plain letters do.
 */
#include "config/config.h"
#include "data/data_module.h"
#include "data/sql.h"
#include "timesheet/timesheet_store.h"

#include "support/database_test.h"

#include <gtest/gtest.h>

namespace {

// Each save and each read covers this day through six days later, one whole week.
const QDate kMonday(2024, 3, 4);

QString Emoji(int count)
{
    return QString::fromUtf8("\xF0\x9F\x98\x80").repeated(count); // U+1F600, two UTF-16 units each
}

// Texts written by a save or a hand-typed account are checked against their columns before the
// database sees them: no database may cut them short.
class TimesheetTexts : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // With a failed base setup the inserts would only add errors of their own.
        if (HasFailure())
            return;
        Exec("INSERT INTO Employees (EmployeeID,Name,Active) VALUES ('E1','Eve',1)");
        // The task carries the longest accepted ID, 15 characters, so an entry naming it fills the
        // TaskID column exactly.
        Exec("INSERT INTO Tasks (TaskID,Description,Active) VALUES (:id,'Full length',1)",
             {{":id", kLongestTask}});
    }

    static TTimesheetSave Save(const TTimeEntry& entry)
    {
        TTimesheetSave save;
        save.Subject = {"EmployeeTime", "EmployeeID", "E1", false, {}};
        save.From = kMonday;
        save.To = kMonday.addDays(6);
        save.Entries = {entry};
        return save;
    }

    static TTimeEntry Entry(const QString& task, const QString& comments)
    {
        TTimeEntry entry;
        entry.Account[kTaskColumn] = task;
        entry.WorkDate = kMonday;
        entry.Hours = 8;
        entry.Comments = comments;
        return entry;
    }

    static QList<TTimeEntry> StoredWeek()
    {
        // Save({}) is used only for its subject, so the read targets the same employee and table
        // that the saves write.
        return ReadTimeRecords(DM->qry1, Save({}).Subject, kRegularHours, kMonday, kMonday.addDays(6));
    }

    static int TaskCount()
    {
        TRows rows = Open(DM->qry1, "SELECT TaskID FROM Tasks");
        int count = 0;
        while (rows.Next())
            ++count;
        return count;
    }

    const QString kLongestTask = QStringLiteral("T23456789012345");
};

TEST_P(TimesheetTexts, TextsThatFillTheirColumnsAreStoredWhole)
{
    // The third text is 17 characters repeated 50 times, 850 in all, mixing accents, CJK, quotes,
    // a backslash and a semicolon that must reach the column unchanged.
    const QString comments[] = {QString(1000, u'x'), Emoji(1000),
                                QString::fromUtf8("Zürich 東京 'x' \\ ;").repeated(50)};
    for (const QString& comment : comments) {
        WriteTimesheet(*DM, Save(Entry(kLongestTask, comment)));
        const QList<TTimeEntry> stored = StoredWeek();
        // Each save replaces the same week, so one row is expected after every pass.
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0].Comments, comment) << "a comment of " << comment.size() << " UTF-16 units";
        EXPECT_EQ(stored[0].Account[kTaskColumn], kLongestTask);
    }
}

TEST_P(TimesheetTexts, ATooLongTextIsRefusedWithItsColumnNamedAndTheWeekKept)
{
    WriteTimesheet(*DM, Save(Entry(kLongestTask, "before")));
    struct Case
    {
        TTimeEntry entry;
        const char* column;
    };
    // Each case breaks one limit: 1001 letters, 1001 emoji, a 16-character task, or a
    // 10000-character comment with no task, where the error still has to name Comments.
    const Case cases[] = {
        {Entry(kLongestTask, QString(1001, u'x')), "EmployeeTime.Comments"},
        {Entry(kLongestTask, Emoji(1001)), "EmployeeTime.Comments"},
        {Entry(kLongestTask + "6", "typed task"), "EmployeeTime.TaskID"},
        {Entry(QString(), QString(10000, u'y')), "EmployeeTime.Comments"},
    };
    for (const Case& c : cases) {
        try {
            WriteTimesheet(*DM, Save(c.entry));
            ADD_FAILURE() << c.column << ": the save was accepted";
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(c.column)) << error.what();
        }
        // A refused save must leave the week as the first save wrote it, so a partial write fails
        // here.
        const QList<TTimeEntry> stored = StoredWeek();
        ASSERT_EQ(stored.size(), 1) << c.column;
        EXPECT_EQ(stored[0].Comments, "before") << c.column << ": the stored week must stay as it was";
    }
}

TEST_P(TimesheetTexts, AHandTypedTaskOrPhaseLongerThanAnIdIsRefused)
{
    EXPECT_THROW(CreateManualTask(DM->qry1, kLongestTask + "6"), EDatabaseError);
    EXPECT_THROW(CreateManualPhase(DM->qry1, Emoji(16)), EDatabaseError);
    // Only the task from SetUp remains, so the refused hand-typed task left no row.
    EXPECT_EQ(TaskCount(), 1);
    // Fifteen emoji are 30 UTF-16 units, yet they still fit, because the ID column is measured in
    // characters.
    EXPECT_NO_THROW(CreateManualPhase(DM->qry1, Emoji(15)));
    TRows rows = Open(DM->qry1, "SELECT PhaseID, Description FROM Phases");
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Text("PhaseID"), Emoji(15));
    EXPECT_EQ(rows.Text("Description"), Emoji(15));
}

TALLYHOUR_DATABASE_TESTS(TimesheetTexts);

} // namespace
