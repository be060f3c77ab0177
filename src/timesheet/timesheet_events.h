#pragma once
// What just happened to the timesheet shown or around it. The timesheet view reports these events;
// the main window's command rules apply the rules of that moment (see shell/command_rules.h).

enum class TCommandEvent
{
    // The options, the login dialog or the security switch may have changed: nothing more.
    None,
    LoggedIn,
    ProjectModeSwitched,
    TimesheetLoaded,
    // The grid was emptied and the timesheet forgotten (a logout).
    TimesheetUnloaded,
    TimesheetSaved,
    TimesheetSubmitted,
    TimesheetRejected,
    EmployeeChosen,
    EquipmentChosen
};
