// The main window's command rules without a window: what the level, the options and the security
// switch allow, and what each event leaves the timesheet commands at.

#include "shell/command_rules.h"

#include <QStringList>
#include <gtest/gtest.h>

// Readable timesheet commands in the messages of failed expectations.
void PrintTo(const TTimesheetCommands& c, std::ostream* out)
{
    *out << "save " << c.Save << " submit " << c.Submit << " approve " << c.Approve << " reject " << c.Reject;
}

namespace {

// All seventeen Tools commands in one fixed order; Having walks this list, so the expected and
// actual texts come out in the same order and compare as plain strings.
const QStringList kToolsItems = {"DataManager1",
                                 "Billing1",
                                 "ManageEmployees1",
                                 "ManageClients1",
                                 "ManageProjects1",
                                 "ManageTasks1",
                                 "ManagePhases1",
                                 "ManageActions1",
                                 "ManageDivisions1",
                                 "ManageEmployeeProjects1",
                                 "ManageEmployeeTasks1",
                                 "ManageEquipment1",
                                 "ManageEstimates1",
                                 "ManageExpenseTypes1",
                                 "Expenses1",
                                 "ManageLeaveRequests1",
                                 "Options1"};

// Security defaults to on; every other field keeps the snapshot's default, which each test changes
// as it needs.
TCommandSnapshot LoggedIn(QChar level, bool security = true)
{
    TCommandSnapshot snapshot;
    snapshot.Security = security;
    snapshot.LoggedIn = true;
    snapshot.Level = level;
    return snapshot;
}

// The names of those commands that have the state, one text for readable failures.
std::string Having(const TCommandStates& states, const QStringList& names, bool TCommandState::*state,
                   bool value)
{
    // Collects, in the order of names, those commands whose flag picked by the member pointer
    // equals value, joined by ", ", so a failed check prints which names differ.
    QStringList having;
    for (const QString& name : names)
        if (states.Of(name).*state == value)
            having.append(name);
    return having.join(QStringLiteral(", ")).toStdString();
}

struct TToolsCase
{
    char Level;
    bool UserCanChangeAccounts;
    // The commands expected disabled; every other Tools command is expected enabled.
    QStringList Disabled;
};

// The thirteen commands a 'U' loses when UserCanChangeAccounts is off.
const QStringList kAccountItems = {"Billing1",
                                   "ManageEmployees1",
                                   "ManageClients1",
                                   "ManageProjects1",
                                   "ManageTasks1",
                                   "ManagePhases1",
                                   "ManageActions1",
                                   "ManageEmployeeProjects1",
                                   "ManageEmployeeTasks1",
                                   "ManageEquipment1",
                                   "ManageEstimates1",
                                   "ManageExpenseTypes1",
                                   "Expenses1"};

TEST(CommandRules, ToolsMenuFollowsTheLevelAndUserCanChangeAccounts)
{
    // For 'U' without account changes, 17 Tools commands minus DataManager1, ManageDivisions1 and
    // the 13 account commands leaves ManageLeaveRequests1 and Options1 enabled; 'A' keeps all 17.
    const TToolsCase cases[] = {
        {'A', false, {}},
        {'M', false, {"ManageDivisions1"}},
        {'T', false, {"ManageDivisions1"}},
        {'U', true, {"DataManager1", "ManageDivisions1"}},
        // Everything but the leave requests and the options.
        {'U', false, QStringList{"DataManager1", "ManageDivisions1"} + kAccountItems},
    };
    for (const TToolsCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.Level) + (c.UserCanChangeAccounts ? " changing accounts" : ""));
        TCommandSnapshot snapshot = LoggedIn(QChar::fromLatin1(c.Level));
        snapshot.UserCanChangeAccounts = c.UserCanChangeAccounts;
        const TCommandStates states = WorkOutCommands(snapshot);

        // Removing the disabled names from a copy of the full list keeps its order, matching the
        // order Having produces.
        QStringList expected = kToolsItems;
        for (const QString& name : c.Disabled)
            expected.removeAll(name);
        EXPECT_EQ(Having(states, kToolsItems, &TCommandState::Enabled, true),
                  expected.join(QStringLiteral(", ")).toStdString());
        EXPECT_TRUE(states.Of("ToolButton2").Enabled) << "the expenses tool button stays enabled";
        EXPECT_TRUE(states.Of("btnConfiguration").Enabled);
    }
}

struct TSessionCase
{
    const char* Name;
    bool Security;
    bool LoggedIn;
    char Level;
    bool AllowUserReporting;
    bool Login, LogOut, ChangePassword, Reports, ApproveProjects;
};

TEST(CommandRules, SessionCommandsFollowSecurityTheLoginAndTheLevel)
{
    // After the security switch, the login state, the level and the reporting option come the
    // expected Login, LogOut, ChangePassword, Reports and ApproveProjects states; for example a
    // 'T' manager may approve projects but, without user reporting, not report, while an 'M'
    // manager does both.
    const TSessionCase cases[] = {
        {"security off", false, true, 'A', false, false, false, false, true, true},
        {"before the login", true, false, 'U', false, true, false, true, false, false},
        {"a user", true, true, 'U', false, false, true, true, false, false},
        {"a user who may report", true, true, 'U', true, false, true, true, true, false},
        {"a manager", true, true, 'M', false, false, true, true, true, true},
        {"a second manager", true, true, 'T', false, false, true, true, false, true},
    };
    for (const TSessionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCommandSnapshot snapshot = LoggedIn(QChar::fromLatin1(c.Level), c.Security);
        // LoggedIn always sets the login, so it is overridden here for the case before the login.
        snapshot.LoggedIn = c.LoggedIn;
        snapshot.AllowUserReporting = c.AllowUserReporting;
        const TCommandStates states = WorkOutCommands(snapshot);

        EXPECT_EQ(states.Of("Login1").Enabled, c.Login);
        EXPECT_EQ(states.Of("LogOut1").Enabled, c.LogOut);
        EXPECT_EQ(states.Of("Changepassword1").Enabled, c.ChangePassword);
        // The language separator is expected to follow the change-password item.
        EXPECT_EQ(states.Of("LanguageSeparator").Enabled, c.ChangePassword);
        EXPECT_EQ(states.Of("report1").Enabled, c.Reports);
        EXPECT_EQ(states.Of("Approveprojects1").Enabled, c.ApproveProjects);
        EXPECT_FALSE(states.Of("Login1").Visible) << "reached by its shortcut only";
    }
}

TEST(CommandRules, HiddenColumnsHideTheirCommands)
{
    struct TCase
    {
        bool TCommandSnapshot::*Option;
        QStringList Hidden;
    };
    const TCase cases[] = {
        {&TCommandSnapshot::HideProjectColumn,
         {"Approveprojects1", "ManageProjects1", "ManageEmployeeProjects1"}},
        {&TCommandSnapshot::HideClientColumn, {"ManageClients1"}},
        {&TCommandSnapshot::HideTaskColumn, {"ManageTasks1", "ManageEmployeeTasks1"}},
        {&TCommandSnapshot::HidePhaseColumn, {"ManagePhases1"}},
        {&TCommandSnapshot::HideActionColumn, {"ManageActions1"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Hidden.first().toStdString());
        TCommandSnapshot snapshot = LoggedIn(u'A');
        // One hide option per case, on an administrator, whose level leaves every command visible
        // otherwise.
        snapshot.*c.Option = true;
        const TCommandStates states = WorkOutCommands(snapshot);

        // Checking Approveprojects1 together with all Tools commands shows that exactly the listed
        // commands, and no others, are hidden.
        EXPECT_EQ(
            Having(states, QStringList{"Approveprojects1"} + kToolsItems, &TCommandState::Visible, false),
            c.Hidden.join(QStringLiteral(", ")).toStdString());
    }
}

TEST(CommandRules, TheLoginDialogClosesTheMenusAndDailyCommentsOpenTheCommentItem)
{
    TCommandSnapshot snapshot = LoggedIn(u'A');
    EXPECT_TRUE(WorkOutCommands(snapshot).TopMenusEnabled);
    EXPECT_FALSE(WorkOutCommands(snapshot).Of("Addcomment1").Enabled);
    // The login dialog flag and the daily comments flag are set together, so the checks below show
    // the menus closed and the comment item open with both on; WorkOutCommands is called afresh
    // for each check.
    snapshot.LoginDialogOpen = true;
    snapshot.DailyComments = true;
    EXPECT_FALSE(WorkOutCommands(snapshot).TopMenusEnabled);
    EXPECT_TRUE(WorkOutCommands(snapshot).Of("Addcomment1").Enabled);
}

// --- The timesheet commands: each event sets some, the others keep what earlier events set ---------

// A week of the user U1 as loaded.
TTimesheetModel Week(QChar level, bool hasRecords, bool submitted, bool approved)
{
    // Employee E1 seen by login U1 at the given level, over a seven-day period, with the lock
    // flags as passed; Load takes both.
    TTimesheetIdentity identity;
    identity.Subject = {
        QStringLiteral("EmployeeTime"), QStringLiteral("EmployeeID"), QStringLiteral("E1"), false, {}};
    identity.LoginID = QStringLiteral("U1");
    identity.Level = level;
    identity.PeriodStart = QDate(2026, 11, 2);
    identity.PeriodEnd = identity.PeriodStart.addDays(6);
    TTimesheetLock lock;
    lock.HasRecords = hasRecords;
    lock.Submitted = submitted;
    lock.Approved = approved;
    TTimesheetModel model;
    model.Load(identity, lock);
    return model;
}

// Runs the events one after the other as the window does, each snapshot taking the timesheet
// commands the one before left.
class TimesheetCommands : public testing::Test
{
protected:
    // Each event's result is fed back as the next snapshot's timesheet commands, so a command that
    // an event does not set keeps what an earlier event, or an earlier Run call in the same test,
    // left.
    TTimesheetCommands Run(std::initializer_list<TCommandEvent> events)
    {
        for (TCommandEvent event : events) {
            snapshot_.Event = event;
            snapshot_.TimesheetCommands = WorkOutCommands(snapshot_).TimesheetCommands;
        }
        return snapshot_.TimesheetCommands;
    }

    // Every test starts from a logged-in 'M' with security on.
    TCommandSnapshot snapshot_ = LoggedIn(u'M');
};

// Save, submit, approve, reject.
TTimesheetCommands Commands(bool save, bool submit, bool approve, bool reject)
{
    return {save, submit, approve, reject};
}

TEST_F(TimesheetCommands, NothingIsOfferedBeforeATimesheetIsShown)
{
    EXPECT_EQ(Run({TCommandEvent::None}), Commands(false, false, false, false));
}

TEST_F(TimesheetCommands, ManagersApproveTimesheetsOffClosesApproveAtTheLoginUntilALoad)
{
    // With ManagersApproveTimesheets off, the login closes Approve; a load of a submitted week
    // then opens it only while the week is not approved.
    snapshot_.ManagersApproveTimesheets = false;
    EXPECT_FALSE(Run({TCommandEvent::LoggedIn}).Approve);
    snapshot_.Timesheet = Week(u'M', true, true, false);
    EXPECT_TRUE(Run({TCommandEvent::TimesheetLoaded}).Approve) << "a week not approved yet";
    snapshot_.Timesheet = Week(u'M', true, true, true);
    EXPECT_FALSE(Run({TCommandEvent::TimesheetLoaded}).Approve) << "an approved week";
    snapshot_.ManagersApproveTimesheets = true;
    // Turning the option back on before a save shows that the save reapplies the level's rule.
    EXPECT_TRUE(Run({TCommandEvent::TimesheetSaved}).Approve) << "a save follows the level again";
}

TEST_F(TimesheetCommands, TheAdministratorApprovesAnyWeekWithRecords)
{
    snapshot_.Level = u'A';
    snapshot_.Timesheet = Week(u'A', true, true, true);
    // An administrator may approve a week that is already approved, as long as it has records.
    EXPECT_TRUE(Run({TCommandEvent::TimesheetLoaded}).Approve);
    snapshot_.Timesheet = Week(u'A', false, false, false);
    EXPECT_FALSE(Run({TCommandEvent::TimesheetLoaded}).Approve) << "nothing to approve";
}

TEST_F(TimesheetCommands, TheLastEventToSetACommandWins)
{
    snapshot_.Timesheet = Week(u'M', true, false, false);
    // Traced here: the load of an unsubmitted week opens all four; the submission closes only
    // Submit; the rejection reopens Submit and closes Reject; the next load leaves Reject closed;
    // choosing an employee reopens Reject; the unload closes Save and Submit and keeps Approve and
    // Reject.
    EXPECT_EQ(Run({TCommandEvent::LoggedIn, TCommandEvent::TimesheetLoaded}),
              Commands(true, true, true, true));
    EXPECT_EQ(Run({TCommandEvent::TimesheetSubmitted}), Commands(true, false, true, true))
        << "a submission leaves the save as the load set it";
    EXPECT_EQ(Run({TCommandEvent::TimesheetRejected}), Commands(true, true, true, false));
    EXPECT_EQ(Run({TCommandEvent::TimesheetLoaded}), Commands(true, true, true, false))
        << "a load leaves the reject as the rejection set it";
    EXPECT_EQ(Run({TCommandEvent::EmployeeChosen}), Commands(true, true, true, true));
    EXPECT_EQ(Run({TCommandEvent::TimesheetUnloaded}), Commands(false, false, true, true));
}

TEST_F(TimesheetCommands, ProjectApprovalModeClosesTheSaveWithoutALoad)
{
    snapshot_.Timesheet = Week(u'M', true, false, false);
    Run({TCommandEvent::TimesheetLoaded});
    snapshot_.ProjectApprovalMode = true;
    // The mode switch alone changes Save: on closes it, off reopens it without a new load.
    EXPECT_FALSE(Run({TCommandEvent::ProjectModeSwitched}).Save);
    snapshot_.ProjectApprovalMode = false;
    EXPECT_TRUE(Run({TCommandEvent::ProjectModeSwitched}).Save);
}

TEST_F(TimesheetCommands, EquipmentIsRejectedByTheAdministratorAndTheFirstManagerLevelOnly)
{
    // The two events alternate in the same fixture, so each overwrites Reject: choosing equipment
    // opens it for 'A' and 'M' only, choosing an employee for every level but 'U'.
    for (const auto& [level, reject] : {std::pair{u'A', true}, {u'M', true}, {u'T', false}, {u'U', false}}) {
        snapshot_.Level = level;
        EXPECT_EQ(Run({TCommandEvent::EquipmentChosen}).Reject, reject) << char(level);
        EXPECT_EQ(Run({TCommandEvent::EmployeeChosen}).Reject, level != u'U') << char(level);
    }
}

} // namespace
