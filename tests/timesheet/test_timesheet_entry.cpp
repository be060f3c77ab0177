// A week typed into the main window, saved, and shown again by a new window, as a user works.

#include "support/main_window_test.h"

#include "util/quor_time.h"

#include <QHeaderView>
#include <gtest/gtest.h>

namespace {

// Adds nothing to MainWindowTest; it names the suite that the macro below registers.
class TimesheetEntry : public MainWindowTest
{
};

TEST_P(TimesheetEntry, AWeekTypedInIsSavedAndShownAgainAfterARestart)
{
    OpenE1Week();
    // Column 2 is the task column.
    ChooseAccount(2, 1, "T1"); // the task brings its project and client along
    for (int day = kMonday; day <= kFriday; ++day)
        Type(day, 1, "8");
    // A semicolon and single quotes must be stored and shown back exactly as typed.
    Type(kComment, 1, "Build the shop; 'final' pages");
    ChooseAccount(0, 2, "C2");
    ChooseAccount(1, 2, "P2");
    Type(kMonday, 2, "1.5");
    Save();

    EXPECT_TRUE(prompter_.Messages().isEmpty()) << prompter_.MessageTexts().join('\n').toStdString();
    const QStringList stored = StoredTime("E1");
    // Five days on the first row plus Monday on the second row make six records.
    ASSERT_EQ(stored.size(), 6);
    EXPECT_EQ(stored[0], "2026-11-02 C1 P1 T1   8 Build the shop; 'final' pages 0");
    // The audit row has no task, so that field is blank.
    EXPECT_EQ(stored[1], "2026-11-02 C2 P2    1.5  0");
    EXPECT_EQ(stored[5], "2026-11-06 C1 P1 T1   8 Build the shop; 'final' pages 0");

    Close(); // no question: the grid was saved
    EXPECT_TRUE(prompter_.Messages().isEmpty());
    OpenE1Week();
    EXPECT_EQ(RowTexts(1).mid(0, 3), QStringList({"Acme", "Website", "Design"}));
    EXPECT_EQ(RowTexts(1)[kMonday], "8.00");
    EXPECT_EQ(RowTexts(1)[kComment], "Build the shop; 'final' pages");
    EXPECT_EQ(RowTexts(2).mid(0, 2), QStringList({"Globex", "Audit"}));
    // Monday's total is 8 + 1.5 = 9.50.
    EXPECT_EQ(Totals()->Cells(kMonday, 1), "9.50");
    // The comment column of the totals holds the week's total: 5 × 8 + 1.5 = 41.50.
    EXPECT_EQ(Totals()->Cells(kComment, 1), "41.50");
    EXPECT_EQ(Status(), "UnSubmitted");
    EXPECT_FALSE(Grid()->Modified);
}

TEST_P(TimesheetEntry, AnEmployeeLogsInEntersAWeekAndFindsItAgainAtTheNextLogin)
{
    Exec("INSERT INTO Employees (EmployeeID, Name, Password, Level, Active) VALUES ('E2', 'Zoë', 'pw1', '', "
         "1)");
    // Login answers are queued before each opening, since every opening asks again.
    AnswerLoginWith("E2", "pw1");
    OpenWithLogin();
    // No dialog was cancelled, so the login went through.
    ASSERT_TRUE(CancelledDialogs.isEmpty());
    EXPECT_EQ(window_->windowTitle(), "Timesheet entry screen - E2");
    ShowWeek(kWeek);
    ChooseAccount(1, 1, "P2"); // the project brings its client along
    Type(kWednesday, 1, "6.5");
    // Non-ASCII text must survive the save and the next login.
    Type(kComment, 1, "Ledger ünd Belege");
    Save();
    Close();

    AnswerLoginWith("E2", "pw1");
    OpenWithLogin();
    ShowWeek(kWeek);
    EXPECT_EQ(RowTexts(1).mid(0, 2), QStringList({"Globex", "Audit"}));
    EXPECT_EQ(RowTexts(1)[kWednesday], "6.50");
    EXPECT_EQ(RowTexts(1)[kComment], "Ledger ünd Belege");
    // The Wednesday record has a client and project but no task.
    EXPECT_EQ(StoredTime("E2"), QStringList({"2026-11-04 C2 P2    6.5 Ledger ünd Belege 0"}));
}

TEST_P(TimesheetEntry, EquipmentTimeIsKeptApartFromEmployeeTime)
{
    Exec("INSERT INTO Equipment (EquipmentID, Description, Active) VALUES ('X1', 'Excavator', 1)");
    AddTime("E1", kWeek, {"C1"}, 4);
    Open([](TConfig& config) { config.HideEquipment = false; });
    TLookupCombo* equipment = List("cboEquipment");
    ASSERT_TRUE(equipment->isVisible());
    const int row = equipment->RowOfId("X1");
    equipment->setCurrentIndex(row);
    emit equipment->activated(row);
    ShowWeek(kWeek);
    // E1's four Monday hours are not shown for the excavator.
    EXPECT_EQ(RowTexts(1)[kMonday], "") << "the employee's hours are not the excavator's";
    ChooseAccount(0, 1, "C2");
    Type(kFriday, 1, "9");
    Save();

    TRows rows = ::Open(DM->qry3, "SELECT EquipmentID, WorkDate, ClientID, Hours FROM EquipmentTime");
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Text("EquipmentID"), "X1");
    EXPECT_EQ(rows.Date("WorkDate"), kWeek.addDays(4));
    EXPECT_EQ(rows.Text("ClientID"), "C2");
    // The record lands on Friday (kWeek + 4) in EquipmentTime, the only row there.
    EXPECT_EQ(rows.Real("Hours"), 9.0);
    EXPECT_FALSE(rows.Next());
    // E1 keeps only the record added before.
    EXPECT_EQ(StoredTime("E1").size(), 1);
}

TEST_P(TimesheetEntry, DailyCommentsAreAddedPerDayAndSavedWithTheirDay)
{
    Open([](TConfig& config) { config.DailyComments = true; });
    ChooseEmployee("E1");
    ShowWeek(kWeek);
    ChooseAccount(0, 1, "C1");
    Type(kMonday, 1, "2");
    Type(kTuesday, 1, "3");
    Grid()->SetCurrentCell(kTuesday, 1);
    // The queued text answers the input dialog that Addcomment1 opens for the current Tuesday
    // cell.
    prompter_.AnswerText("Fixed the \"cart\"; tested");
    Command("Addcomment1")->trigger();
    ASSERT_EQ(prompter_.Inputs().size(), 1);
    EXPECT_EQ(prompter_.Inputs()[0].Caption, "Enter comment");
    Save();

    // The comment goes only to Tuesday's record; Monday's stays blank.
    EXPECT_EQ(StoredTime("E1"),
              QStringList({"2026-11-02 C1     2  0", "2026-11-03 C1     3 Fixed the \"cart\"; tested 0"}));
}

TEST_P(TimesheetEntry, ClickingAHeaderSortsTheRowsWithTheirAccounts)
{
    AddTime("E1", kWeek, {"C2", "P2"}, 1);
    AddTime("E1", kWeek, {"C1", "P1"}, 2);
    Open([](TConfig& config) { config.IDsInFirstColumn = true; });
    ChooseEmployee("E1");
    ShowWeek(kWeek);
    // With IDs in the first column, C1 comes first before any sorting.
    ASSERT_EQ(RowTexts(1)[0], "C1");
    // The first press sorts ascending, the second descending.
    emit Grid()->horizontalHeader()->sectionPressed(0);
    emit Grid()->horizontalHeader()->sectionPressed(0);

    EXPECT_EQ(RowTexts(1).mid(0, 2), QStringList({"C2", "P2"})) << "descending on the second click";
    EXPECT_EQ(RowTexts(3)[0], "") << "empty rows stay at the bottom";
    // Sorting counts as a change to the grid.
    EXPECT_TRUE(Grid()->Modified);
    Save();
    // The stored order does not follow the grid's sorted order.
    EXPECT_EQ(StoredTime("E1"), QStringList({"2026-11-02 C1 P1    2  0", "2026-11-02 C2 P2    1  0"}));
}

TEST_P(TimesheetEntry, ChoosingAPhaseFillsItsTaskProjectAndClient)
{
    Open([](TConfig& config) { config.HidePhaseColumn = false; });
    ChooseEmployee("E1");
    ShowWeek(kWeek);
    // Column 3 is the phase column, shown because HidePhaseColumn is off.
    ChooseAccount(3, 1, "PH1");

    EXPECT_EQ(RowTexts(1).mid(0, 4), QStringList({"Acme", "Website", "Design", "Draft"}));
    for (const auto& [col, id] : {std::pair{0, "C1"}, {1, "P1"}, {2, "T1"}, {3, "PH1"}})
        EXPECT_EQ(Grid()->Record(col, 1)->Text, id);
}

TEST_P(TimesheetEntry, TheProjectListOffersTheProjectsOfTheRowsClient)
{
    Exec("INSERT INTO Projects (ProjectID, Description, Active) VALUES ('P0', 'Internal', 1)");
    OpenE1Week();
    ChooseAccount(0, 1, "C1");
    Grid()->SetCurrentCell(1, 1);
    TLookupCombo* projects = List("cboProject");
    ASSERT_TRUE(projects->isVisible());
    EXPECT_GE(projects->RowOfId("P1"), 0);
    EXPECT_GE(projects->RowOfId("P0"), 0) << "projects without a client are offered to every client";
    EXPECT_LT(projects->RowOfId("P2"), 0) << "another client's project is not";
}

TEST_P(TimesheetEntry, DayHeadersHintTheirDates)
{
    Open();
    // A Thursday still shows its whole week from Monday, so the header tooltips run from kWeek to
    // kWeek + 6.
    ShowWeek(kWeek.addDays(3));
    EXPECT_EQ(Grid()->Cells(kMonday, 0), "Mo");
    EXPECT_EQ(Grid()->horizontalHeaderItem(kMonday)->toolTip(), ShortDateText(kWeek));
    EXPECT_EQ(Grid()->horizontalHeaderItem(kSunday)->toolTip(), ShortDateText(kWeek.addDays(6)));
}

TALLYHOUR_DATABASE_TESTS(TimesheetEntry);

} // namespace
