// What the task and phase windows add: their pick lists offer only active projects or tasks, so
// a record belonging to an inactive one shows none and loses it when saved again.

#include "masterdata/manage_phases_window.h"
#include "masterdata/manage_tasks_window.h"

#include "keyed_window_test.h"

namespace {

class ManageTasksAndPhases : public KeyedWindowTest
{
};

// One case of the table-driven test: the window to open, the parent table and key column that
// receive an inactive "OLD" and an active "LIVE" parent, the statement that adds "CHILD" under
// "OLD", and the column whose lookup combo is checked.
struct TInactiveParentCase
{
    const char* Name;
    std::function<std::unique_ptr<TRecordWindow>()> Create;
    const char* ParentTable;
    const char* ParentKey;
    const char* InsertChild; // the record "CHILD" of the window, belonging to "OLD"
    const char* PickColumn;
};

TEST_P(ManageTasksAndPhases, AnInactiveParentIsNotOfferedAndSavingAgainDropsIt)
{
    const TInactiveParentCase cases[] = {
        {"task of an inactive project", [] { return std::make_unique<TfrmManageTasks>(); }, "Projects",
         "ProjectID", "INSERT INTO Tasks (TaskID,Description,ProjectID) VALUES('CHILD','Paint','OLD')",
         "ProjectID"},
        {"phase of an inactive task", [] { return std::make_unique<TfrmManagePhases>(); }, "Tasks", "TaskID",
         "INSERT INTO Phases (PhaseID,Description,TaskID) VALUES('CHILD','Plan','OLD')", "TaskID"},
    };
    for (const TInactiveParentCase& entry : cases) {
        SCOPED_TRACE(entry.Name);
        const QString parents =
            QStringLiteral("INSERT INTO %1 (%2,Description,Active) VALUES(:id,:id,:active)")
                .arg(entry.ParentTable, entry.ParentKey);
        // One statement serves both parents, binding the id into both the key and Description;
        // "OLD" is stored inactive (0) and "LIVE" active (1).
        Exec(parents, {{":id", "OLD"}, {":active", 0}});
        Exec(parents, {{":id", "LIVE"}, {":active", 1}});
        Exec(entry.InsertChild);
        TRecordingPrompter prompter;
        // The window is made only after the parents exist, so its pick list is filled from these
        // rows.
        window_ = entry.Create();
        window_->show();
        QApplication::setActiveWindow(window_.get());
        auto* pick = qobject_cast<TLookupCombo*>(Window().FieldControl(entry.PickColumn));
        ASSERT_NE(pick, nullptr);
        EXPECT_EQ(pick->RowOfId("OLD"), -1);
        EXPECT_NE(pick->RowOfId("LIVE"), -1);

        // Loading "CHILD" leaves the pick list showing no id, because "OLD" is not among its rows.
        Window().RecordList()->SetCurrentID("CHILD");
        Window().RecordListClick();
        EXPECT_TRUE(Window().btnEdit->isEnabled());
        EXPECT_EQ(pick->CurrentID(), "");

        // Saving without touching the pick list writes its empty choice back, so the parent column
        // ends NULL and no message is shown.
        Window().btnEdit->click();
        Window().btnSave->click();
        EXPECT_TRUE(prompter.MessageTexts().isEmpty()) << prompter.MessageTexts().join('|').toStdString();
        EXPECT_TRUE(Stored(entry.PickColumn, "CHILD").isNull());
        // The window is destroyed before the next case, so each case starts with a new window.
        window_.reset();
    }
}

} // namespace

TALLYHOUR_DATABASE_TESTS(ManageTasksAndPhases);
