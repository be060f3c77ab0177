#pragma once
// Which of the main window's commands are enabled, visible and checked, worked out without a window
// from what the window knows: security, the user logged in and his level, the options, the timesheet
// shown and the project approval mode.
//
// Most commands follow the present state. The four timesheet commands (save, submit, approve, reject)
// are set by what last happened to the timesheet: a load, a save, a submission, a rejection, a login,
// the choice of an employee or equipment. Each of these sets some of the four and leaves the others as
// an earlier event set them, so the window keeps the four between calls and hands them back in.

#include "timesheet/timesheet_events.h"
#include "timesheet/timesheet_model.h"

#include <QChar>
#include <QHash>
#include <QString>

class TConfig;

// The four timesheet commands as the events so far left them. Nothing shown, nothing offered.
struct TTimesheetCommands
{
    bool Save = false;
    bool Submit = false;
    bool Approve = false;
    bool Reject = false;

    bool operator==(const TTimesheetCommands&) const = default;
};

struct TCommandSnapshot
{
    bool Security = false;
    bool LoggedIn = false;
    QChar Level;
    bool UserCanChangeAccounts = false;
    bool AllowUserReporting = false;
    bool ManagersApproveTimesheets = false;
    bool DailyComments = false;
    bool HideClientColumn = false;
    bool HideProjectColumn = false;
    bool HideTaskColumn = false;
    bool HidePhaseColumn = false;
    bool HideActionColumn = false;
    // Approve projects is checked: the grid shows (or will show at the next load) one project.
    bool ProjectApprovalMode = false;
    bool LoginDialogOpen = false;
    TTimesheetModel Timesheet;
    TTimesheetCommands TimesheetCommands;
    TCommandEvent Event = TCommandEvent::None;
};

// The user logged in, his level and the options, as the configuration holds them now.
void TakeConfiguration(TCommandSnapshot& snapshot, const TConfig& config);

struct TCommandState
{
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
};

struct TCommandStates
{
    // The commands that some rule governs, by object name (the menu item's when a tool button shares
    // its command). A command no rule governs is enabled and visible.
    QHash<QString, TCommandState> Commands;
    // To be handed to the next snapshot.
    TTimesheetCommands TimesheetCommands;
    // The menu bar's menus: closed while the login dialog is open.
    bool TopMenusEnabled = true;

    TCommandState Of(const QString& name) const { return Commands.value(name); }
};

TCommandStates WorkOutCommands(const TCommandSnapshot& snapshot);
