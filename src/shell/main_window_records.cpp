// The commands of the Tools menu that open the record windows. Each window is opened only while the
// database is connected and holds the tables, owned by the main window, modally, and released when
// it closes.

#include "shell/main_window.h"

#include "billing/billing_window.h"
#include "billing/expenses_window.h"
#include "billing/reports_window.h"
#include "config/config.h"
#include "config/localizer.h"
#include "data/data_module.h"
#include "datamanager/data_manager_window.h"
#include "masterdata/manage_actions_window.h"
#include "masterdata/manage_client_window.h"
#include "masterdata/manage_divisions_window.h"
#include "masterdata/manage_employee_accounts_window.h"
#include "masterdata/manage_employee_window.h"
#include "masterdata/manage_equipment_window.h"
#include "masterdata/manage_estimates_window.h"
#include "masterdata/manage_expense_types_window.h"
#include "masterdata/manage_leave_requests_window.h"
#include "masterdata/manage_phases_window.h"
#include "masterdata/manage_projects_window.h"
#include "masterdata/manage_tasks_window.h"
#include "timesheet/timesheet_view.h"
#include "util/messages.h"

namespace {

template <class TWindow> void ShowRecordWindow(QWidget* owner)
{
    if (!DatabaseReady())
        return;
    TWindow window(owner);
    window.exec();
}

} // namespace

// A window that edits rows the timesheet shows (a rename of a key carries the time records along):
// the hours typed are offered for saving first, and the lists and the week shown follow whatever
// the window changed once it closes.
template <class TWindow> void TfrmTimeSheet::ShowWindowOverTimesheet()
{
    if (!DatabaseReady())
        return;
    if (!OfferToSaveModified(QStringLiteral("Time sheet has been modified, save now?")))
        return;
    ShowRecordWindow<TWindow>(this);
    view_->ReloadAfterOutsideChange();
}

namespace {

void ShowAccountsWindow(QWidget* owner, TAccountType accounts)
{
    if (!DatabaseReady())
        return;
    TfrmManageEmployeeAccounts window(owner);
    window.AccountType = accounts;
    window.exec();
}

} // namespace

void TfrmTimeSheet::ManageEmployees1Click()
{
    ShowWindowOverTimesheet<TfrmManageEmployee>();
}

void TfrmTimeSheet::ManageEmployeeProjects1Click()
{
    ShowAccountsWindow(this, atProject);
}

void TfrmTimeSheet::ManageEmployeeTasks1Click()
{
    ShowAccountsWindow(this, atTask);
}

void TfrmTimeSheet::ManageClients1Click()
{
    ShowWindowOverTimesheet<TfrmManageClient>();
}

void TfrmTimeSheet::ManageProjects1Click()
{
    ShowWindowOverTimesheet<TfrmManageProjects>();
}

void TfrmTimeSheet::ManageTasks1Click()
{
    ShowWindowOverTimesheet<TfrmManageTasks>();
}

void TfrmTimeSheet::ManagePhases1Click()
{
    ShowWindowOverTimesheet<TfrmManagePhases>();
}

void TfrmTimeSheet::ManageActions1Click()
{
    ShowWindowOverTimesheet<TfrmManageActions>();
}

void TfrmTimeSheet::ManageDivisions1Click()
{
    ShowRecordWindow<TfrmManageDivisions>(this);
}

void TfrmTimeSheet::ManageEquipment1Click()
{
    ShowWindowOverTimesheet<TfrmManageEquipment>();
}

void TfrmTimeSheet::ManageExpenseTypes1Click()
{
    ShowRecordWindow<TfrmManageExpenseTypes>(this);
}

void TfrmTimeSheet::report1Click()
{
    if (!DatabaseReady())
        return;
    TfrmReports window(this);
    window.exec();
}

// The estimates of the employee chosen (everyone's without one), opened on the accounts of the
// grid's current row.
void TfrmTimeSheet::ManageEstimates1Click()
{
    if (!DatabaseReady())
        return;
    TfrmManageEstimates window(this);
    const TShownAccounts accounts = view_->ListAccounts();
    window.Client = accounts.Client;
    window.Project = accounts.Project;
    window.Task = accounts.Task;
    window.ShowRecordsOf(Config->EmployeeID);
    window.exec();
}

void TfrmTimeSheet::ManageLeaveRequests1Click()
{
    if (!DatabaseReady())
        return;
    TfrmManageLeaveRequests window(this);
    window.ShowRecordsOf(Config->EmployeeID);
    window.exec();
}

// The data manager edits the tables under the timesheet: the hours typed are saved (or kept) first,
// the reminder timer waits while it is open, and the lists and the week shown follow its changes.
void TfrmTimeSheet::DataManager1Click()
{
    if (!OfferToSaveModified(QStringLiteral("Time sheet has been modified, save now?")))
        return;
    if (!DatabaseReady())
        return;
    DM->TimerCheckForUnsubmittedTimesheets.stop();
    {
        TfrmTables window(this);
        window.exec();
    }
    if (DM->RemindersArmed() && Config->SendEmailReminders)
        DM->TimerCheckForUnsubmittedTimesheets.start();
    // Its tables, archive and project plan import may have changed the records of the week shown.
    view_->ReloadAfterOutsideChange();
}

// The invoices of the client chosen in the main window. Invoicing marks time records, those of the
// week shown among them: the hours typed are offered for saving first, and the week follows.
void TfrmTimeSheet::Billing1Click()
{
    if (!DatabaseReady())
        return;
    if (!OfferToSaveModified(QStringLiteral("Time sheet has been modified, save now?")))
        return;
    {
        TfrmBilling window(this);
        window.Client = view_->ListAccounts().Client;
        window.exec();
    }
    view_->ReloadAfterOutsideChange();
}

// The expenses of the employee chosen in the week shown, opened on the account of the grid row the
// user stands on. An ordinary user without an employee chosen has no expenses to see.
void TfrmTimeSheet::Expenses1Click()
{
    const QChar level = Config->SecurityLevel;
    if (Config->EmployeeID.isEmpty() && (level == u'U' || level.isNull() || level.isSpace())) {
        MsgBox(TranslateMsg(QStringLiteral("An employee must be selected before viewing expense data.")),
               mbOK | mbIconWarning);
        return;
    }
    if (!DatabaseReady())
        return;
    TfrmExpenses window(this);
    const TShownAccounts accounts = view_->CurrentRowAccounts();
    window.Client = accounts.Client;
    window.Project = accounts.Project;
    window.Task = accounts.Task;
    window.ShowExpensesOf(Config->EmployeeID, view_->Timesheet().PeriodStart());
    window.exec();
}
