// Loading a timesheet into the main window: rows built from records, prefilled new periods, holiday
// marking, and what each level may do with a submitted or approved week.

#include "support/main_window_test.h"

#include "util/periods.h"
#include "util/quor_time.h"
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

const QStringList kWebsiteDesign = {"C1", "P1", "T1"};
const QStringList kGlobexAudit = {"C2", "P2"};

class TimesheetLoading : public MainWindowTest
{
protected:
    // The folder is created first so the file can be opened even on a fresh data path. The text is
    // written as UTF-16LE with a byte order mark.
    static void WriteDefaultTimesheet(const QString& text)
    {
        QDir().mkpath(Config->UserDataPath);
        QFile file(Config->UserDataPath + "DefaultTimeSheet.csv");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&file);
        out.setEncoding(QStringConverter::Utf16LE);
        out.setGenerateByteOrderMark(true);
        out << text;
    }
};

TEST_P(TimesheetLoading, RecordsOfOneAccountAndCommentBecomeOneRowWithTheirHoursAddedUp)
{
    // Monday's two records share the account and the comment, so they become one row with 2 + 1.25
    // = 3.25 hours. The Globex record has another account and comment, so it gets the second row.
    AddTime("E1", kWeek, kWebsiteDesign, 2, "typed twice");
    AddTime("E1", kWeek, kWebsiteDesign, 1.25, "typed twice");
    AddTime("E1", kWeek.addDays(1), kWebsiteDesign, 3, "typed twice");
    AddTime("E1", kWeek, kGlobexAudit, 4, "other");
    OpenE1Week();

    EXPECT_EQ(RowTexts(1).mid(0, 3), QStringList({"Acme", "Website", "Design"}));
    EXPECT_EQ(RowTexts(1)[kMonday], "3.25");
    EXPECT_EQ(RowTexts(1)[kTuesday], "3.00");
    EXPECT_EQ(RowTexts(1)[kComment], "typed twice");
    EXPECT_EQ(RowTexts(2).mid(0, 2), QStringList({"Globex", "Audit"}));
    EXPECT_EQ(RowTexts(3)[0], "");
    // The Monday total adds both rows, 3.25 + 4 = 7.25. The totals grid's comment column holds the
    // week total, 3.25 + 3 + 4 = 10.25.
    EXPECT_EQ(Totals()->Cells(kMonday, 1), "7.25");
    EXPECT_EQ(Totals()->Cells(kComment, 1), "10.25");
}

TEST_P(TimesheetLoading, DailyCommentsKeepOneRowPerAccountAndTheCommentOfEachDay)
{
    AddTime("E1", kWeek, kWebsiteDesign, 2, "Monday's work");
    AddTime("E1", kWeek.addDays(1), kWebsiteDesign, 3, "Tuesday's work");

    OpenE1Week();
    EXPECT_EQ(RowTexts(1)[kMonday], "2.00");
    EXPECT_EQ(RowTexts(2)[kTuesday], "3.00") << "without daily comments each comment is a row of its own";
    Close();

    // With daily comments, the two days share one row, and each day's record keeps its own
    // comment.
    OpenE1Week([](TConfig& config) { config.DailyComments = true; });
    EXPECT_EQ(RowTexts(1)[kMonday], "2.00");
    EXPECT_EQ(RowTexts(1)[kTuesday], "3.00");
    EXPECT_EQ(RowTexts(2)[0], "");
    ASSERT_NE(Grid()->Record(kTuesday, 1), nullptr);
    EXPECT_EQ(Grid()->Record(kMonday, 1)->Text, "Monday's work");
    EXPECT_EQ(Grid()->Record(kTuesday, 1)->Text, "Tuesday's work");
}

struct TPrefillCase
{
    const char* Name;
    bool DefaultToPreviousWeek;
    bool IncludePreviousData;
    bool PreviousWeekHasTime;
    bool DefaultFileExists;
    QStringList FirstRow; // client, project, task
    QString Monday;
    QString Comment;
};

// Each case sets the two options, whether last week has hours and whether the default file exists,
// and gives the first row expected for the empty week.
const TPrefillCase kPrefillCases[] = {
    {"default file when the previous week is off",
     false,
     false,
     true,
     true,
     {"Globex", "Audit", ""},
     "",
     "from the file"},
    {"previous week without hours", true, false, true, true, {"Acme", "Website", "Design"}, "", "last week"},
    {"previous week with hours", true, true, true, true, {"Acme", "Website", "Design"}, "6.00", "last week"},
    {"default file when the previous week is empty",
     true,
     true,
     false,
     true,
     {"Globex", "Audit", ""},
     "",
     "from the file"},
    {"nothing without either", true, false, false, false, {"", "", ""}, "", ""},
};

TEST_P(TimesheetLoading, AnEmptyWeekIsPrefilledFromThePreviousWeekOrTheDefaultTimesheet)
{
    for (const TPrefillCase& c : kPrefillCases) {
        SCOPED_TRACE(c.Name);
        Open([&c](TConfig& config) {
            config.DefaultToPreviousWeeksTimesheet = c.DefaultToPreviousWeek;
            config.IncludePreviousData = c.IncludePreviousData;
        });
        // All time is deleted so each case begins with an empty week and only the previous week it
        // adds.
        Exec("DELETE FROM EmployeeTime");
        if (c.PreviousWeekHasTime)
            AddTime("E1", kWeek.addDays(-7), kWebsiteDesign, 6, "last week");
        QFile::remove(Config->UserDataPath + "DefaultTimeSheet.csv");
        if (c.DefaultFileExists)
            WriteDefaultTimesheet("C2;P2;;\"from the file\"\r\n");
        ChooseEmployee("E1");
        ShowWeek(kWeek);

        EXPECT_EQ(RowTexts(1).mid(0, 3), c.FirstRow);
        EXPECT_EQ(RowTexts(1)[kMonday], c.Monday);
        EXPECT_EQ(RowTexts(1)[kComment], c.Comment);
        if (!c.FirstRow[0].isEmpty()) {
            // The cell shows the client's name, while its record holds the ID.
            EXPECT_EQ(Grid()->Record(0, 1)->Text, c.FirstRow[0] == "Acme" ? "C1" : "C2");
        }
        // A prefilled week counts as unchanged, so leaving it asks nothing.
        EXPECT_FALSE(Grid()->Modified);
        Close();
    }
}

TEST_P(TimesheetLoading, AnOpenHolidayShowsTheHoursASaveWillAddInItsHeader)
{
    AddHoliday(kWeek.addDays(2));
    OpenE1Week();
    // With the first billing type, the header shows the weekday; with billing type 1, the
    // holiday's header shows the 8.00 hours a save will add, and other days keep their weekday.
    EXPECT_EQ(Grid()->Cells(kWednesday, 0), "We");
    ChooseBillingType(1);
    EXPECT_EQ(Grid()->Cells(kWednesday, 0), "8.00");
    EXPECT_EQ(Grid()->Cells(kThursday, 0), "Th");
}

TEST_P(TimesheetLoading, OnlyTheShownPeriodsHolidaysAreMarked)
{
    // The week shown starts on a Monday, so five days earlier is the previous week's Wednesday.
    AddHoliday(kWeek.addDays(-5)); // last week's Wednesday
    AddTime("E1", kWeek.addDays(-7), {"C1"}, 8, "", 1);
    OpenE1Week([](TConfig& config) {
        config.DefaultToPreviousWeeksTimesheet = true;
        config.IncludePreviousData = true;
    });
    ChooseBillingType(1);

    EXPECT_EQ(RowTexts(1)[kMonday], "8.00") << "last week's holiday hours are carried over";
    EXPECT_EQ(Grid()->Cells(kWednesday, 0), "We") << "this week's Wednesday is no holiday";
}

TEST_P(TimesheetLoading, AMonthlyHeaderKeepsItsWeekdayHintWhenMarkedAsAHoliday)
{
    AddHoliday(QDate(2026, 11, 4));
    OpenE1Week([](TConfig& config) { config.TimesheetEntryPeriod = 3; });
    ChooseBillingType(1);

    // The monthly period starts on the 1st, so the fourth day column is the 4th.
    const int col = kFirstDayColumn + 3; // the 4th
    EXPECT_EQ(Grid()->Cells(col, 0), "8.00");
    EXPECT_EQ(Grid()->horizontalHeaderItem(col)->toolTip(),
              WeekdayName(QDate(2026, 11, 4).dayOfWeek() % 7 + 1));
}

TEST_P(TimesheetLoading, AnHourlyEmployeeCannotChooseAnotherBillingType)
{
    AddEmployee("H1", "U", 1);
    AddTime("H1", kWeek, kWebsiteDesign, 5);
    Open();
    ChooseEmployee("H1");
    ShowWeek(kWeek);
    prompter_.AnswerButton(idOK);
    // Choosing billing type 2 is refused; the first billing type stays checked, both on the radio
    // button and in the view.
    ChooseBillingType(2);

    EXPECT_EQ(prompter_.MessageTexts(), QStringList({"Hourly employees can only enter regular hours."}));
    EXPECT_TRUE(window_->findChild<QRadioButton*>("rgBillingType0")->isChecked());
    EXPECT_EQ(RowTexts(1)[kMonday], "5.00") << "the regular timesheet stays shown";
    EXPECT_EQ(View()->BillingType, 0);
}

struct TReadOnlyCase
{
    const char* Name;
    const char* Level;
    bool Submitted;
    bool Approved;
    bool ManagersEditTimesheets;
    bool GridEnabled;
    bool SaveEnabled;
    const char* Status;
};

// Each row gives the user's level, the week's state, whether managers may edit timesheets, and the
// grid, save commands and status expected.
const TReadOnlyCase kReadOnlyCases[] = {
    // A week the user cannot edit offers no save either: there is nothing of his to write.
    {"user, submitted", "U", true, false, false, false, false, "Submitted"},
    {"user, approved", "U", true, true, false, false, false, "Approved"},
    {"manager, submitted", "M", true, false, false, false, false, "Submitted"},
    {"manager who may edit approved weeks", "M", true, true, true, true, true, "Approved"},
    {"administrator, approved", "A", true, true, false, true, true, "Approved"},
    {"user, not submitted", "U", false, false, false, true, true, "UnSubmitted"},
};

TEST_P(TimesheetLoading, ASubmittedOrApprovedWeekIsClosedByLevel)
{
    for (const TReadOnlyCase& c : kReadOnlyCases) {
        SCOPED_TRACE(c.Name);
        Open();
        // The time and the system user are removed and added again with this case's level, so the
        // login that follows takes that level.
        Exec("DELETE FROM EmployeeTime");
        Exec("DELETE FROM Employees WHERE EmployeeID = :id", {{":id", SystemUser()}});
        AddEmployee(SystemUser(), c.Level);
        AddTime(SystemUser(), kWeek, kWebsiteDesign, 7, "", 0, c.Submitted, c.Approved);
        Close();
        // The window is reopened as the system user, so the level and the option take effect when
        // the week loads.
        OpenAsSystemUser([&c](TConfig& config) { config.ManagersEditTimesheets = c.ManagersEditTimesheets; });
        ShowWeek(kWeek);

        EXPECT_EQ(Grid()->isEnabled(), c.GridEnabled);
        EXPECT_EQ(Command("btnSave")->isEnabled(), c.SaveEnabled);
        EXPECT_EQ(Command("Savetimesheet1")->isEnabled(), c.SaveEnabled);
        EXPECT_EQ(Status(), c.Status);
        Close();
    }
}

TEST_P(TimesheetLoading, AUserMayNotEnterTimeBeyondThePastEntryLimit)
{
    AddEmployee(SystemUser(), "U");
    OpenAsSystemUser([](TConfig& config) { config.PastTimeEntryPeriod = 1; });
    prompter_.AnswerButton(idOK);
    // A week 28 days back lies beyond the configured past-entry limit. The saves are disabled, but
    // the grid stays enabled.
    ShowWeek(QDate::currentDate().addDays(-28));

    EXPECT_EQ(prompter_.MessageTexts(),
              QStringList({"You are not allowed to enter timesheets for this date."}));
    EXPECT_FALSE(Command("btnSave")->isEnabled());
    EXPECT_FALSE(Command("Savetimesheet1")->isEnabled());
    EXPECT_TRUE(Grid()->isEnabled()) << "the grid is still shown and may be edited";
}

TALLYHOUR_DATABASE_TESTS(TimesheetLoading);

} // namespace
