/*
 * Turns a snapshot of the main window's state into the enabled, visible and checked flags of its
 * commands. WorkOutCommands first derives the four timesheet commands from their previous values
 * and the last event. It then runs the session, timesheet, report, tools and column rules, each
 * writing into one hash keyed by object name. An entry is created on first write with the defaults
 * enabled and visible, so a rule that sets only visibility leaves enabling to another rule. The
 * caller must store the returned timesheet commands and pass them back in the next snapshot.
 */
#include "shell/command_rules.h"

#include "config/config.h"
#include "util/security_levels.h"

namespace {

bool IsSecondManager(QChar level)
{
    // Levels M and T both count here. The equipment case in AfterEvent is where the two are told
    // apart.
    return level == u'M' || level == u'T';
}

// The approve rule of a login and of a save.
bool ApprovesByLevel(const TCommandSnapshot& s)
{
    // Level A always approves. M and T approve only when the option lets managers approve
    // timesheets.
    return s.Level == u'A' || (IsSecondManager(s.Level) && s.ManagersApproveTimesheets);
}

// The approve rule of a load: a manager may approve a week not approved yet, the administrator any
// week with records.
bool ApprovesLoadedWeek(const TCommandSnapshot& s)
{
    const TTimesheetLock& lock = s.Timesheet.Lock();
    // For example, level A on a week without records gets false even if the week is unapproved.
    // Level T on an unapproved week gets true whether or not it has records, and false once it is
    // approved.
    return (lock.HasRecords && s.Level == u'A') || (!lock.Approved && IsSecondManager(s.Level));
}

TTimesheetCommands AfterEvent(const TCommandSnapshot& s)
{
    // Starts from the previous values, so each event changes only the commands it names. For
    // example, after a rejection, Save and Approve keep whatever the last load or save set.
    TTimesheetCommands commands = s.TimesheetCommands;
    switch (s.Event) {
    case TCommandEvent::None:
        break;
    case TCommandEvent::LoggedIn:
        commands.Approve = ApprovesByLevel(s);
        commands.Reject = IsManagerClass(s.Level);
        break;
    case TCommandEvent::ProjectModeSwitched:
        // While project approval mode is on, saving is off whatever the timesheet allows.
        commands.Save = !s.ProjectApprovalMode && s.Timesheet.SaveAllowed();
        break;
    case TCommandEvent::TimesheetLoaded:
        commands.Save = s.Timesheet.SaveAllowed();
        commands.Submit = s.Timesheet.SubmitAllowed();
        commands.Approve = ApprovesLoadedWeek(s);
        break;
    case TCommandEvent::TimesheetUnloaded:
        commands.Save = false;
        commands.Submit = false;
        break;
    case TCommandEvent::TimesheetSaved:
        commands.Approve = ApprovesByLevel(s);
        break;
    case TCommandEvent::TimesheetSubmitted:
        commands.Submit = false;
        commands.Reject = IsManagerClass(s.Level);
        break;
    case TCommandEvent::TimesheetRejected:
        commands.Reject = false;
        commands.Submit = true;
        break;
    case TCommandEvent::EmployeeChosen:
        commands.Reject = IsManagerClass(s.Level);
        break;
    case TCommandEvent::EquipmentChosen:
        // Equipment time is rejected by the administrator and the first manager level only.
        commands.Reject = s.Level == u'A' || s.Level == u'M';
        break;
    }
    return commands;
}

void SetEnabled(TCommandStates& states, const QString& name, bool enabled)
{
    // operator[] inserts a default entry (enabled, visible) on first use; that insertion is how a
    // command comes under a rule.
    states.Commands[name].Enabled = enabled;
}

void SetVisible(TCommandStates& states, const QString& name, bool visible)
{
    states.Commands[name].Visible = visible;
}

void AddSessionRules(const TCommandSnapshot& s, TCommandStates& states)
{
    SetEnabled(states, QStringLiteral("Login1"), s.Security && !s.LoggedIn);
    // Reached by its shortcut only.
    SetVisible(states, QStringLiteral("Login1"), false);
    SetEnabled(states, QStringLiteral("LogOut1"), s.Security && s.LoggedIn);
    SetEnabled(states, QStringLiteral("Changepassword1"), s.Security);
    SetEnabled(states, QStringLiteral("LanguageSeparator"), s.Security);
    // The language is chosen in the options window.
    SetVisible(states, QStringLiteral("Language2"), false);
}

void AddTimesheetRules(const TCommandSnapshot& s, TCommandStates& states)
{
    // Must run after AfterEvent has filled states.TimesheetCommands; before that, all four read as
    // false.
    const TTimesheetCommands& commands = states.TimesheetCommands;
    SetEnabled(states, QStringLiteral("Savetimesheet1"), commands.Save);
    SetEnabled(states, QStringLiteral("Submittimesheet1"), commands.Submit);
    SetEnabled(states, QStringLiteral("Approvetimesheet1"), commands.Approve);
    SetEnabled(states, QStringLiteral("Rejecttimesheet1"), commands.Reject);
    TCommandState& projects = states.Commands[QStringLiteral("Approveprojects1")];
    projects.Enabled = IsManagerClass(s.Level);
    projects.Visible = !s.HideProjectColumn;
    projects.Checked = s.ProjectApprovalMode;
    SetEnabled(states, QStringLiteral("Addcomment1"), s.DailyComments);
}

void AddReportRule(const TCommandSnapshot& s, TCommandStates& states)
{
    // With security off, every user gets reports. Otherwise levels A and M always do, and other
    // levels only when user reporting is allowed.
    SetEnabled(states, QStringLiteral("report1"),
               !s.Security || s.Level == u'A' || s.Level == u'M' || s.AllowUserReporting);
}

// The expenses and options tool buttons follow no rule: they stay enabled.
void AddToolsRules(const TCommandSnapshot& s, TCommandStates& states)
{
    const bool manager = IsManagerClass(s.Level);
    // Users outside the manager class reach the account and master-data commands only through the
    // per-user option.
    const bool accounts = manager || s.UserCanChangeAccounts;
    for (const char* name :
         {"Billing1", "ManageEmployees1", "ManageClients1", "ManageProjects1", "ManageTasks1",
          "ManagePhases1", "ManageActions1", "ManageEmployeeProjects1", "ManageEmployeeTasks1",
          "ManageEquipment1", "ManageEstimates1", "ManageExpenseTypes1", "Expenses1"})
        SetEnabled(states, QLatin1String(name), accounts);
    SetEnabled(states, QStringLiteral("ManageDivisions1"), s.Level == u'A');
    SetEnabled(states, QStringLiteral("DataManager1"), manager);
    // Set explicitly so that these two enter the hash as governed commands, always enabled.
    SetEnabled(states, QStringLiteral("ManageLeaveRequests1"), true);
    SetEnabled(states, QStringLiteral("Options1"), true);
}

// A command for an account column the grid does not show is not shown either.
void AddColumnRules(const TCommandSnapshot& s, TCommandStates& states)
{
    // Only visibility is set here, so the enabling done by AddToolsRules survives: a command can
    // be enabled yet hidden.
    for (const char* name : {"ManageProjects1", "ManageEmployeeProjects1"})
        SetVisible(states, QLatin1String(name), !s.HideProjectColumn);
    SetVisible(states, QStringLiteral("ManageClients1"), !s.HideClientColumn);
    for (const char* name : {"ManageTasks1", "ManageEmployeeTasks1"})
        SetVisible(states, QLatin1String(name), !s.HideTaskColumn);
    SetVisible(states, QStringLiteral("ManagePhases1"), !s.HidePhaseColumn);
    SetVisible(states, QStringLiteral("ManageActions1"), !s.HideActionColumn);
}

} // namespace

void TakeConfiguration(TCommandSnapshot& snapshot, const TConfig& config)
{
    // Logged in means any non-empty login ID. Security, the project mode, the login dialog flag,
    // the timesheet, its commands and the event are left for the caller to fill.
    snapshot.LoggedIn = !config.LoginID.isEmpty();
    snapshot.Level = config.SecurityLevel;
    snapshot.UserCanChangeAccounts = config.UserCanChangeAccounts;
    snapshot.AllowUserReporting = config.AllowUserReporting;
    snapshot.ManagersApproveTimesheets = config.ManagersApproveTimesheets;
    snapshot.DailyComments = config.DailyComments;
    snapshot.HideClientColumn = config.HideClientColumn;
    snapshot.HideProjectColumn = config.HideProjectColumn;
    snapshot.HideTaskColumn = config.HideTaskColumn;
    snapshot.HidePhaseColumn = config.HidePhaseColumn;
    snapshot.HideActionColumn = config.HideActionColumn;
}

TCommandStates WorkOutCommands(const TCommandSnapshot& snapshot)
{
    TCommandStates states;
    states.TimesheetCommands = AfterEvent(snapshot);
    AddSessionRules(snapshot, states);
    AddTimesheetRules(snapshot, states);
    AddReportRule(snapshot, states);
    AddToolsRules(snapshot, states);
    AddColumnRules(snapshot, states);
    // Every rule is applied afresh on each call; only the four timesheet commands carry state from
    // one call to the next.
    states.TopMenusEnabled = !snapshot.LoginDialogOpen;
    return states;
}
