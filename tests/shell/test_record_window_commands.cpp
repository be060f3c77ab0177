// The Tools menu opens the record windows, modally, and only while the database is there.

#include "support/dialog_watch.h"
#include "support/main_window_test.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

class RecordWindowCommands : public MainWindowTest
{
};

struct TOpener
{
    const char* Command;
    const char* Window;
};

const TOpener kOpeners[] = {
    {"ManageClients1", "frmManageClient"},      {"ManageProjects1", "frmManageProjects"},
    {"ManageTasks1", "frmManageTasks"},         {"ManagePhases1", "frmManagePhases"},
    {"ManageActions1", "frmManageActions"},     {"ManageDivisions1", "frmManageDivisions"},
    {"ManageEquipment1", "frmManageEquipment"}, {"ManageExpenseTypes1", "frmManageExpenseTypes"},
};

TEST_P(RecordWindowCommands, EachToolsCommandOpensItsWindow)
{
    Open();
    for (const TOpener& opener : kOpeners) {
        SCOPED_TRACE(opener.Command);
        QAction* command = Command(opener.Command);
        ASSERT_TRUE(command->isEnabled());
        TDialogWatch watch;
        command->trigger();
        EXPECT_EQ(watch.Cancelled, QStringList{opener.Window});
    }
}

TEST_P(RecordWindowCommands, WithoutTheDatabaseNothingOpens)
{
    Open();
    DM->Disconnect();
    for (const TOpener& opener : kOpeners) {
        SCOPED_TRACE(opener.Command);
        TDialogWatch watch;
        Command(opener.Command)->trigger();
        EXPECT_TRUE(watch.Cancelled.isEmpty());
    }
}

} // namespace

TALLYHOUR_DATABASE_TESTS(RecordWindowCommands);
