// A week typed into the main window, saved, and shown again by a new window, as a user works.

#include "support/main_window_test.h"

#include <gtest/gtest.h>

namespace {

class TimesheetEntry : public MainWindowTest
{
protected:
    // The administrator (security is off) enters E1's week.
    void OpenE1Week(const std::function<void(TConfig&)>& options = {})
    {
        Open(options);
        ChooseEmployee("E1");
        ShowWeek(kWeek);
    }
};

TEST_P(TimesheetEntry, AWeekTypedInIsSavedAndShownAgainAfterARestart)
{
    OpenE1Week();
    ChooseAccount(2, 1, "T1"); // the task brings its project and client along
    for (int day = kMonday; day <= kFriday; ++day)
        Type(day, 1, "8");
    Type(kComment, 1, "Build the shop; 'final' pages");
    ChooseAccount(0, 2, "C2");
    ChooseAccount(1, 2, "P2");
    Type(kMonday, 2, "1.5");
    Save();

    EXPECT_TRUE(prompter_.Messages().isEmpty()) << prompter_.MessageTexts().join('\n').toStdString();
    const QStringList stored = StoredTime("E1");
    ASSERT_EQ(stored.size(), 6);
    EXPECT_EQ(stored[0], "2026-11-02 C1 P1 T1   8 Build the shop; 'final' pages 0");
    EXPECT_EQ(stored[1], "2026-11-02 C2 P2    1.5  0");
    EXPECT_EQ(stored[5], "2026-11-06 C1 P1 T1   8 Build the shop; 'final' pages 0");

    Close(); // no question: the grid was saved
    EXPECT_TRUE(prompter_.Messages().isEmpty());
    OpenE1Week();
    EXPECT_EQ(RowTexts(1).mid(0, 3), QStringList({"Acme", "Website", "Design"}));
    EXPECT_EQ(RowTexts(1)[kMonday], "8.00");
    EXPECT_EQ(RowTexts(1)[kComment], "Build the shop; 'final' pages");
    EXPECT_EQ(RowTexts(2).mid(0, 2), QStringList({"Globex", "Audit"}));
    EXPECT_EQ(Totals()->Cells(kMonday, 1), "9.50");
    EXPECT_EQ(Totals()->Cells(kComment, 1), "41.50");
    EXPECT_EQ(Status(), "UnSubmitted");
    EXPECT_FALSE(Grid()->Modified);
}

TEST_P(TimesheetEntry, AnEmployeeLogsInEntersAWeekAndFindsItAgainAtTheNextLogin)
{
    Exec("INSERT INTO Employees (EmployeeID, Name, Password, Level, Active) VALUES ('E2', 'Zoë', 'pw1', '', 1)");
    AnswerLoginWith("E2", "pw1");
    OpenWithLogin();
    ASSERT_TRUE(CancelledDialogs.isEmpty());
    EXPECT_EQ(window_->windowTitle(), "Timesheet entry screen - E2");
    ShowWeek(kWeek);
    ChooseAccount(1, 1, "P2"); // the project brings its client along
    Type(kWednesday, 1, "6.5");
    Type(kComment, 1, "Ledger ünd Belege");
    Save();
    Close();

    AnswerLoginWith("E2", "pw1");
    OpenWithLogin();
    ShowWeek(kWeek);
    EXPECT_EQ(RowTexts(1).mid(0, 2), QStringList({"Globex", "Audit"}));
    EXPECT_EQ(RowTexts(1)[kWednesday], "6.50");
    EXPECT_EQ(RowTexts(1)[kComment], "Ledger ünd Belege");
    EXPECT_EQ(StoredTime("E2"), QStringList({"2026-11-04 C2 P2    6.5 Ledger ünd Belege 0"}));
}

TALLYHOUR_DATABASE_TESTS(TimesheetEntry);

} // namespace
