// Saving the main window's timesheet: the rules applied to the hours, the validation of the rows,
// the records added for holidays, the sick-day limit, and a database that fails during the save.

#include "support/main_window_test.h"

#include "timesheet/timesheet_store.h"
#include "util/quor_time.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <gtest/gtest.h>

namespace {

// Client, project and task IDs in column order for AddTime. Stored records print them as "C1 P1
// T1".
const QStringList kWebsiteDesign = {"C1", "P1", "T1"};

// The tests are value-parameterized (TEST_P) and depend on the TALLYHOUR_DATABASE_TESTS line at
// the end of the file.
class TimesheetSaving : public MainWindowTest
{
protected:
    // Only active tasks count, so a task present but inactive reads as missing.
    static bool TaskExists(const QString& id)
    {
        return HasRows(DM->qry3, "SELECT TaskID FROM Tasks WHERE TaskID = :id AND Active = 1", {{":id", id}});
    }
};

TEST_P(TimesheetSaving, HoursBelowTheMinimumIncrementAreStoredAsTheIncrement)
{
    OpenE1Week([](TConfig& config) { config.MinimumBillingIncrement = 0.25; });
    ChooseAccount(0, 1, "C1");
    Type(kMonday, 1, "0.1");
    Type(kTuesday, 1, "0");
    Save();

    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-02 C1     0.25  0", "2026-11-03 C1     0.25  0"}));
    EXPECT_EQ(RowTexts(1)[kMonday], "0.10") << "the grid keeps what was typed until it is loaded again";
    EXPECT_EQ(Grid()->OnGetEditText(kMonday, 1, "0.10"), "0.25") << "the editor opens with the increment";
    EXPECT_EQ(Grid()->OnGetEditText(kMonday, 1, "abc"), "abc") << "a text that is no number stays to be mended";
}

// Answers are queued in the order the messages come: OK for the more-than-24 notice, Yes for the
// over-18 question, then OK for the notice that the day was cut.
TEST_P(TimesheetSaving, LongDaysAreQuestionedInOrderAndCutAt24Hours)
{
    OpenE1Week();
    ChooseAccount(0, 1, "C1");
    Type(kMonday, 1, "19");
    prompter_.AnswerButton(idOK);
    Type(kTuesday, 1, "25");
    prompter_.AnswerButton(idYes).AnswerButton(idOK);
    Save();

    EXPECT_EQ(
        prompter_.MessageTexts(),
        QStringList({"Row 1, " + ShortDateText(kWeek.addDays(1)) +
                         ": more than 24 hours. A day is saved with at most 24 hours.",
                     "Are you sure you want to bill over 18 hours a day?",
                     "At least one day had over 24 hours charged to it. This has been set to 24 hours."}));
    EXPECT_EQ(RowTexts(1)[kTuesday], "24");
    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-02 C1     19  0", "2026-11-03 C1     24  0"}));
}

// The Friday record stored beforehand shows that refusing the question leaves stored hours
// untouched. The grid stays modified so the typed hours can still be saved.
TEST_P(TimesheetSaving, NoToTheLongDayQuestionWritesNothing)
{
    AddTime("E1", kWeek.addDays(4), kWebsiteDesign, 3);
    OpenE1Week();
    Type(kMonday, 1, "20");
    prompter_.AnswerButton(idNo);
    Save();

    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-06 C1 P1 T1   3  0"}));
    EXPECT_TRUE(Grid()->Modified);
}

struct TRequiredCase
{
    const char* Name;
    std::function<void(TConfig&)> Options;
    QString Warning; // empty: the row is saved
};

// Each case clears EmployeeTime and reopens the week with its own options. The action column is
// shown explicitly because a hidden forced column is not required.
TEST_P(TimesheetSaving, ForcedAccountsAreRequiredUnlessTheirColumnIsHidden)
{
    const TRequiredCase cases[] = {
        {"forced project missing", [](TConfig& c) { c.ForceProject = true; },
         "You must enter a Project for every timesheet entry."},
        {"forced project in a hidden column",
         [](TConfig& c) {
             c.ForceProject = true;
             c.HideProjectColumn = true;
         },
         ""},
        {"forced action missing",
         [](TConfig& c) {
             c.ForceAction = true;
             c.HideActionColumn = false;
         },
         "You must enter a Action for every timesheet entry."},
        {"forced client present", [](TConfig& c) { c.ForceClient = true; }, ""},
    };
    for (const TRequiredCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Exec("DELETE FROM EmployeeTime");
        OpenE1Week(c.Options);
        ChooseAccount(0, 1, "C1");
        Type(kMonday, 1, "2");
        if (!c.Warning.isEmpty())
            prompter_.AnswerButton(idOK);
        Save();
        EXPECT_EQ(NewMessages(), c.Warning.isEmpty() ? QStringList() : QStringList({c.Warning}));
        EXPECT_EQ(StoredTime("E1").size(), c.Warning.isEmpty() ? 1 : 0);
        if (!c.Warning.isEmpty())
            prompter_.AnswerButton(idNo); // the refused grid is still modified when it closes
        Close();
        // Drains the close question so the next case compares only its own messages.
        NewMessages();
    }
}

// Column 2 holds the task. The unknown task is added to Tasks as active and saved with no message;
// the project column stays empty.
TEST_P(TimesheetSaving, AnUnknownTaskTypedByHandIsCreatedAndSaved)
{
    OpenE1Week([](TConfig& config) { config.ManualTaskEntry = true; });
    ChooseAccount(0, 1, "C1");
    Type(2, 1, "NEW-TASK");
    Type(kMonday, 1, "3");
    Save();

    EXPECT_TRUE(prompter_.Messages().isEmpty()) << prompter_.MessageTexts().join('\n').toStdString();
    EXPECT_TRUE(TaskExists("NEW-TASK"));
    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-02 C1  NEW-TASK   3  0"}));
}

// The length check runs before any task is created, so the refused name never reaches Tasks.
TEST_P(TimesheetSaving, ATaskTypedByHandIsAtMost15Characters)
{
    OpenE1Week([](TConfig& config) { config.ManualTaskEntry = true; });
    Type(2, 1, "SIXTEEN-LETTERS!");
    Type(kMonday, 1, "3");
    prompter_.AnswerButton(idOK);
    Save();

    EXPECT_EQ(prompter_.MessageTexts(), QStringList({"Tasks cannot be longer than 15 characters."}));
    EXPECT_FALSE(TaskExists("SIXTEEN-LETTERS!"));
}

// The refusal names the client by the text shown (Acme), not by its ID. No record is written.
TEST_P(TimesheetSaving, AnAccountThatIsNoLongerActiveIsRefused)
{
    OpenE1Week();
    ChooseAccount(0, 1, "C1");
    Type(kMonday, 1, "3");
    Exec("UPDATE Clients SET Active = 0 WHERE ClientID = 'C1'");
    prompter_.AnswerButton(idOK);
    Save();

    EXPECT_EQ(prompter_.MessageTexts(), QStringList({"Acme is not a valid Client."}));
    EXPECT_TRUE(StoredTime("E1").isEmpty());
}

// Saving twice still leaves a single holiday record for Wednesday: 8 hours, no account, type 1.
TEST_P(TimesheetSaving, AnOpenHolidayGetsOneHolidayRecord)
{
    AddHoliday(kWeek.addDays(2));
    OpenE1Week();
    ChooseAccount(0, 1, "C1");
    Type(kMonday, 1, "8");
    Save();
    Type(kTuesday, 1, "8");
    Save();

    EXPECT_EQ(StoredTime("E1"),
              QStringList({"2026-11-02 C1     8  0", "2026-11-03 C1     8  0", "2026-11-04      8  1"}));
}

// Typed hours on the holiday are stored as ordinary type-0 hours, and no holiday record is added
// beside them.
TEST_P(TimesheetSaving, HoursOnAHolidayAreWarnedAboutAndLeaveNoHolidayRecord)
{
    AddHoliday(kWeek.addDays(2));
    OpenE1Week();
    prompter_.AnswerButton(idOK);
    Type(kWednesday, 1, "4");
    Save();

    EXPECT_EQ(prompter_.MessageTexts(), QStringList({"Are you sure you want to enter hours on a holiday?"}));
    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-04      4  0"}));
}

// The 8 sick hours already stored this year fill the one-day limit, so the 4 new sick hours are
// refused. Only the earlier record remains.
TEST_P(TimesheetSaving, SickHoursBeyondTheYearlyLimitAreRefused)
{
    const QDate earlier(QDate::currentDate().year(), 1, 5);
    AddTime("E1", earlier, {}, 8, "", 2);
    OpenE1Week([](TConfig& config) { config.MaxSickDays = 1; });
    ChooseBillingType(2);
    Type(kMonday, 1, "4");
    prompter_.AnswerButton(idOK);
    Save();

    EXPECT_EQ(prompter_.MessageTexts(),
              QStringList({"You have already used up all your sick days for this year."}));
    EXPECT_EQ(StoredTime("E1").size(), 1);
}

// The 8 sick hours stored for this Monday are the ones being replaced, so they are not counted
// against the limit on top of the new 8.
TEST_P(TimesheetSaving, ResavingStoredSickHoursDoesNotCountThemTwice)
{
    AddTime("E1", kWeek, {}, 8, "", 2);
    OpenE1Week([](TConfig& config) { config.MaxSickDays = 1; });
    ChooseBillingType(2);
    Type(kMonday, 1, "8");
    Save();

    EXPECT_TRUE(prompter_.Messages().isEmpty()) << prompter_.MessageTexts().join('\n').toStdString();
}

TEST_P(TimesheetSaving, AManagerMustChooseAnEmployeeBeforeSaving)
{
    // Level T is held to the same rule as A and M, so no record is written for nobody.
    for (const char* level : {"M", "T"}) {
        SCOPED_TRACE(level);
        // The system user is recreated at each level before the window opens as that user.
        Exec("DELETE FROM Employees WHERE EmployeeID = :id", {{":id", SystemUser()}});
        AddEmployee(SystemUser(), level);
        OpenAsSystemUser();
        List("cboEmployee")->ClearChoice();
        ShowWeek(kWeek);
        Type(kMonday, 1, "3");
        prompter_.AnswerButton(idOK);
        Save();
        EXPECT_EQ(NewMessages(), QStringList({"You must select an Employee before saving."}));
        EXPECT_FALSE(HasRows(DM->qry3, "SELECT Hours FROM EmployeeTime"));
        prompter_.AnswerButton(idNo);
        Close();
        NewMessages();
    }
}

// Rows 1 and 2 fill the configured two. Addrow1 makes a third, so the save is refused before
// anything is written.
TEST_P(TimesheetSaving, MoreRowsThanConfiguredCannotBeSaved)
{
    OpenE1Week([](TConfig& config) { config.TimesheetRows = 2; });
    Type(kMonday, 1, "1");
    window_->findChild<QAction*>("Addrow1")->trigger();
    prompter_.AnswerButton(idOK);
    Save();

    EXPECT_EQ(
        prompter_.MessageTexts(),
        QStringList({"Your timesheet cannot be saved because it has more rows than the amount set in the "
                     "Timesheet Rows configuration setting."}));
    EXPECT_TRUE(StoredTime("E1").isEmpty());
}

// Choosing only task T1 fills in its client and project. The clipboard row gives names, not IDs:
// five account fields, an empty Monday, then 5 on Tuesday. The paste resolves Globex and Audit to
// C2 and P2.
TEST_P(TimesheetSaving, APastedRowSavesTheAccountsItShows)
{
    OpenE1Week();
    ChooseAccount(2, 1, "T1");
    Type(kMonday, 1, "2");
    Grid()->SetCurrentCell(kMonday, 1);
    window_->findChild<QAction*>("Copyrow1")->trigger();
    Grid()->SetCurrentCell(kMonday, 2);
    window_->findChild<QAction*>("Pasterow1")->trigger();
    // A row typed elsewhere, names and all.
    QApplication::clipboard()->setText("Globex\tAudit\t\t\t\t\t5");
    Grid()->SetCurrentCell(kMonday, 3);
    window_->findChild<QAction*>("Pasterow1")->trigger();
    Save();

    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-02 C1 P1 T1   2  0", "2026-11-02 C1 P1 T1   2  0",
                                             "2026-11-03 C2 P2    5  0"}));
}

// One message, captioned Warning. Closing without saving keeps the week as stored.
TEST_P(TimesheetSaving, ASaveTheDatabaseRefusesLeavesTheStoredWeekAndTheGridModified)
{
    AddTime("E1", kWeek, kWebsiteDesign, 6, "stored");
    OpenE1Week();
    ChooseAccount(0, 2, "C2");
    Type(kTuesday, 2, "7");
    // Meanwhile somebody renames the client: the row's ID names no client any more, and the save is
    // refused before anything is written.
    Exec("UPDATE Clients SET ClientID = 'C9' WHERE ClientID = 'C2'");
    prompter_.AnswerButton(idOK);
    Save();

    ASSERT_EQ(prompter_.Messages().size(), 1);
    EXPECT_EQ(prompter_.Messages()[0].Caption, "Warning");
    EXPECT_TRUE(Grid()->Modified) << "the hours typed are still offered for saving";
    prompter_.AnswerButton(idNo);
    Close();
    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-02 C1 P1 T1   6 stored 0"}));
}

// Both moving to another week and closing the window are stopped when the save they trigger is
// refused. In each case the answer is Yes to the save question, then OK to the refusal, and the
// typed hours, the week and the window all stay.
TEST_P(TimesheetSaving, HoursThatCouldNotBeSavedStayWhenTheWeekOrTheWindowWouldChange)
{
    OpenE1Week();
    ChooseAccount(0, 1, "C2");
    Type(kMonday, 1, "7");
    Exec("UPDATE Clients SET ClientID = 'C9' WHERE ClientID = 'C2'");
    prompter_.AnswerButton(idYes).AnswerButton(idOK);
    ShowWeek(kWeek.addDays(7));

    EXPECT_EQ(NewMessages().size(), 2) << "the question, then the refusal";
    EXPECT_EQ(RowTexts(1)[kMonday], "7") << "the typed hours are still there";
    EXPECT_EQ(window_->findChild<QDateEdit*>("DateEdit1")->date(), kWeek);
    EXPECT_TRUE(Grid()->Modified);

    prompter_.AnswerButton(idYes).AnswerButton(idOK);
    window_->close();
    EXPECT_EQ(NewMessages().size(), 2);
    EXPECT_TRUE(window_->isVisible()) << "closing would lose the hours";

    prompter_.AnswerButton(idNo);
    Close();
    EXPECT_TRUE(StoredTime("E1").isEmpty());
}

// Data rows start at row 1, so three stored records give a row count of 4. All three are shown
// even though only two are configured, and the save is refused until one is deleted.
TEST_P(TimesheetSaving, AWeekWithMoreRowsThanConfiguredShowsThemAllAndMustBeReducedToSave)
{
    AddTime("E1", kWeek, {"C1"}, 1);
    AddTime("E1", kWeek, {"C2"}, 2);
    AddTime("E1", kWeek, {"C2", "P2"}, 3);
    OpenE1Week([](TConfig& config) { config.TimesheetRows = 2; });
    ASSERT_EQ(Grid()->RowCount(), 4);
    prompter_.AnswerButton(idOK);
    Save();
    EXPECT_EQ(NewMessages().size(), 1);

    // Databases sort the missing project apart differently: the row is found by its hours.
    int rowOfThree = 1;
    // Only rows 1 and 2 are tested; if neither holds 3.00, the loop stops at row 3, the one left.
    while (rowOfThree < 3 && RowTexts(rowOfThree)[kMonday] != "3.00")
        ++rowOfThree;
    Grid()->SetCurrentCell(kMonday, rowOfThree);
    window_->findChild<QAction*>("Deleterow1")->trigger();
    Save();
    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-02 C1     1  0", "2026-11-02 C2     2  0"}));
    ShowWeek(kWeek.addDays(7));
    EXPECT_EQ(Grid()->RowCount(), 3) << "an ordinary week has the configured rows";
}

// Clear asks first: No keeps the grid, and Yes empties it without writing, so both stored records
// remain. Delete then removes only the records of the type shown (0) and keeps the type-1 record.
TEST_P(TimesheetSaving, DeleteRemovesTheStoredWeekAndClearAsksFirstAndWritesNothing)
{
    AddTime("E1", kWeek, kWebsiteDesign, 6);
    AddTime("E1", kWeek, kWebsiteDesign, 2, "", 1);
    OpenE1Week();
    prompter_.AnswerButton(idNo);
    Command("Cleartimesheet1")->trigger();
    EXPECT_EQ(RowTexts(1)[kMonday], "6.00");
    prompter_.AnswerButton(idYes);
    Command("Cleartimesheet1")->trigger();
    EXPECT_EQ(RowTexts(1)[kMonday], "");
    EXPECT_EQ(StoredTime("E1").size(), 2);

    Command("Deletetimesheet1")->trigger();
    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-02 C1 P1 T1   2  1"})) << "only the type shown goes";
}

TALLYHOUR_DATABASE_TESTS(TimesheetSaving);

} // namespace
