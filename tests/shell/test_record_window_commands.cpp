// The Tools menu opens the record windows, modally, and only while the database is there.

#include "support/main_window_test.h"

#include <QAction>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs on the fixture that opens the real time sheet window on each backend's test database and
// cancels each modal dialog that opens, recording its object name.
class RecordWindowCommands : public MainWindowTest
{
};

struct TOpener
{
    // Object name of the menu action, as Command() looks it up.
    const char* Command;
    // Object name that the opened dialog is recorded under when the watch cancels it.
    const char* Window;
};

// Each menu command paired with the dialog it should open; the two employee-account commands both
// open the same dialog.
const TOpener kOpeners[] = {
    {"ManageClients1", "frmManageClient"},
    {"ManageProjects1", "frmManageProjects"},
    {"ManageTasks1", "frmManageTasks"},
    {"ManagePhases1", "frmManagePhases"},
    {"ManageActions1", "frmManageActions"},
    {"ManageDivisions1", "frmManageDivisions"},
    {"ManageEquipment1", "frmManageEquipment"},
    {"ManageExpenseTypes1", "frmManageExpenseTypes"},
    {"ManageEstimates1", "frmManageEstimates"},
    {"ManageLeaveRequests1", "frmManageLeaveRequests"},
    {"ManageEmployees1", "frmManageEmployee"},
    {"ManageEmployeeProjects1", "frmManageEmployeeAccounts"},
    {"ManageEmployeeTasks1", "frmManageEmployeeAccounts"},
    {"DataManager1", "frmTables"},
};

// Every grid column shown, so that every command is offered.
void ShowAllColumns(TConfig& config)
{
    // All five column flags are cleared; Open applies this after the shared configuration record
    // has been read.
    config.HideClientColumn = config.HideProjectColumn = config.HideTaskColumn = false;
    config.HidePhaseColumn = config.HideActionColumn = false;
}

TEST_P(RecordWindowCommands, EachToolsCommandOpensItsWindow)
{
    Open(ShowAllColumns);
    for (const TOpener& opener : kOpeners) {
        SCOPED_TRACE(opener.Command);
        QAction* command = Command(opener.Command);
        // Asserted first so that a disabled command stops the test here rather than showing up as
        // a wrong dialog list.
        ASSERT_TRUE(command->isEnabled());
        // Cleared before each trigger so the comparison sees only this command's dialog, which
        // must already be cancelled when trigger() returns.
        CancelledDialogs.clear();
        command->trigger();
        EXPECT_EQ(CancelledDialogs, QStringList{opener.Window});
    }
}

// Reminders would otherwise run a check while the administrator edits the tables under it.
TEST_P(RecordWindowCommands, TheReminderTimerWaitsWhileTheDataManagerIsOpen)
{
    Open(ShowAllColumns);
    Config->SendEmailReminders = true;
    QTimer& reminders = DM->TimerCheckForUnsubmittedTimesheets;
    reminders.setInterval(TDM::kReminderInterval);
    reminders.start();
    bool activeWhileOpen = true;
    // With zero delay this runs inside the data manager's modal loop, so it samples the timer
    // while the window is open; starting at true makes the check fail if it never ran.
    QTimer::singleShot(0, [&] { activeWhileOpen = reminders.isActive(); });
    Command("DataManager1")->trigger();
    EXPECT_FALSE(activeWhileOpen);
    // Once the window has closed, the timer must be running again.
    EXPECT_TRUE(reminders.isActive());
}

TEST_P(RecordWindowCommands, WithoutTheDatabaseNothingOpens)
{
    Open(ShowAllColumns);
    DM->Disconnect();
    CancelledDialogs.clear();
    // Every command is triggered with the database gone; whether a command is disabled or refuses,
    // no dialog may appear.
    for (const TOpener& opener : kOpeners)
        Command(opener.Command)->trigger();
    EXPECT_TRUE(CancelledDialogs.isEmpty());
}

} // namespace

// One instantiation per backend from TestBackends(), each test named after its backend.
TALLYHOUR_DATABASE_TESTS(RecordWindowCommands);
