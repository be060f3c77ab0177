// The main window once connected: initialisation, the login operation behind the automatic login
// and the Login and Logout commands, and the rules that make commands available by level and options.

#include "shell/main_window.h"

#include "config/config.h"
#include "config/localizer.h"
#include "config/secure.h"
#include "data/data_module.h"
#include "masterdata/change_password_window.h"
#include "masterdata/login_window.h"
#include "platform/ini_file.h"
#include "platform/lookup_combo.h"
#include "platform/mf_string_grid.h"
#include "util/messages.h"
#include "util/security_levels.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>

namespace {

// Keeps the main menu out of reach while a login runs, whatever way the login ends.
class TMenuDetached
{
public:
    explicit TMenuDetached(QMenuBar* menu) : menu_(menu) { menu_->setEnabled(false); }
    ~TMenuDetached() { menu_->setEnabled(true); }
    TMenuDetached(const TMenuDetached&) = delete;
    TMenuDetached& operator=(const TMenuDetached&) = delete;

private:
    QMenuBar* menu_;
};

} // namespace

void TfrmTimeSheet::Initialize()
{
    QApplication::processEvents();
    sgTotals->SetCells(0, 1, TranslateMsg(QStringLiteral("Totals:")));
    DM->RecordUserLogin();
    Secure->RefreshSecurity();
    DateEdit1->setDate(
        InitialPickerDate(PeriodKind(), Config->StartOfWeek, Config->DefaultPrevWeek, QDate::currentDate()));
    RefreshPeriodColumns();
    sgTimeSheet->LoadColWidths(TIniFile(Config->UserIniFile));
    RefreshControls();
    FillAccountLists();
    FirstLogin = true;
    {
        TMenuDetached detached(menuBar());
        Login1Click();
    }
    BillingType = 0;
    Config->TrackingEquipment = false;
}

void TfrmTimeSheet::FillAccountLists()
{
    const bool overtimeOnly = billingTypeButtons_[kOvertimeHours]->isChecked();
    DM->FillClientCombo(*cboClient->List(), overtimeOnly, true);
    DM->FillPhaseCombo(*cboPhases->List(), QString(), true);
    DM->FillActionCombo(*cboActions->List(), true);
}

void TfrmTimeSheet::Login1Click()
{
    if (!DatabaseReady())
        return;
    const QString systemUser = GetWindowsUserName();
    bool accepted = true;
    if (Secure->Security && Config->UseWindowsLogin && FirstLogin && DM->IsActiveEmployee(systemUser)) {
        AutomaticLogin(systemUser);
    } else if (Secure->Security) {
        accepted = ShowLoginDialog();
    } else {
        Config->LoginID = QStringLiteral("Administrator");
        Config->SecurityLevel = u'A';
    }
    if (accepted)
        ApplyLogin();
    else if (Config->LoginID.isEmpty())
        close();
}

// The system user is an active employee: logged in without a dialog, with the employee's level.
void TfrmTimeSheet::AutomaticLogin(const QString& systemUser)
{
    FirstLogin = false;
    Config->LoginID = systemUser;
    Config->EmployeeID = systemUser;
    const QString level = DM->GetEmployeeLevel(systemUser);
    Config->SecurityLevel = level.isEmpty() ? QChar(u'U') : level.at(0);
}

bool TfrmTimeSheet::ShowLoginDialog()
{
    loginDialogOpen_ = true;
    ApplyCommandRules();
    struct TReopenMenus
    {
        TfrmTimeSheet* window;
        ~TReopenMenus()
        {
            window->loginDialogOpen_ = false;
            window->ApplyCommandRules();
        }
    } reopen{this};
    TfrmLogin dialog(this);
    return dialog.exec() == QDialog::Accepted;
}

void TfrmTimeSheet::ApplyLogin()
{
    ApplyUserDivision();
    RefreshControls();
    if (Config->SecurityLevel == u'A')
        setWindowTitle(TranslateMsg(QStringLiteral("Timesheet entry screen - Administrator")));
    else
        setWindowTitle(TranslateMsg(QStringLiteral("Timesheet entry screen")) + QStringLiteral(" - ") +
                       Config->EmployeeID);
    ApplyLevelRules();
    SetProjectApprovalMode(false);
    RefillSubjectLists();
    if (Config->LimitProjectsByEmployee)
        DM->FillProjectCombo(*cboProject->List(), QString(), Config->LoginID, true,
                             BillingType == kOvertimeHours);
    if (Config->LimitTasksByEmployee)
        DM->FillTaskCombo(*cboTask->List(), QString(), Config->LoginID, true);
    LoadTimeSheet(rgBillingTypeIndex());
    dateTyped_ = false;
    if (DM->HasPendingLeaveRequests())
        MsgBox(TranslateMsg(QStringLiteral("You have unapproved leave times to review.")),
               mbOK | mbIconWarning);
}

void TfrmTimeSheet::ApplyUserDivision()
{
    const QString division = DM->GetEmployeeDivision(Config->LoginID);
    if (division == Config->DivisionID)
        return;
    Config->DivisionID = division;
    Config->SharedConfigTimeStamp = QDateTime();
    Config->LoadOptions();
    FillAccountLists();
    RefillSubjectLists();
}

// The employee list for managers, with the employee shown chosen, and the equipment list.
void TfrmTimeSheet::RefillSubjectLists()
{
    if (IsManagerLevel()) {
        DM->FillEmployeeCombo(*cboEmployee->List(), true, true);
        cboEmployee->SetCurrentID(Config->EmployeeID);
    }
    if (!Config->HideEquipment)
        DM->FillEquipmentCombo(*cboEquipment->List(), true, true);
}

bool TfrmTimeSheet::IsManagerLevel() const
{
    return IsManagerClass(Config->SecurityLevel);
}

void TfrmTimeSheet::ApplyLevelRules()
{
    const bool manager = IsManagerLevel();
    lblEmployee->setVisible(manager);
    cboEmployee->setVisible(manager);
    ApplyCommandRules(TCommandEvent::LoggedIn);
}

TCommandSnapshot TfrmTimeSheet::CommandSnapshot(TCommandEvent event) const
{
    TCommandSnapshot snapshot;
    snapshot.Security = Secure->Security;
    TakeConfiguration(snapshot, *Config);
    snapshot.ProjectApprovalMode = projectApprovalMode_;
    snapshot.LoginDialogOpen = loginDialogOpen_;
    snapshot.Timesheet = timesheet_;
    snapshot.TimesheetCommands = timesheetCommands_;
    snapshot.Event = event;
    return snapshot;
}

void TfrmTimeSheet::ApplyCommandRules(TCommandEvent event)
{
    const TCommandStates states = WorkOutCommands(CommandSnapshot(event));
    timesheetCommands_ = states.TimesheetCommands;
    for (auto it = commands_.cbegin(); it != commands_.cend(); ++it) {
        QAction* action = it.value();
        const TCommandState state = states.Of(it.key());
        const bool built = builtCommands_.contains(action) || action->isSeparator();
        action->setEnabled(state.Enabled && built);
        action->setVisible(state.Visible);
        if (action->isCheckable())
            action->setChecked(state.Checked);
    }
    for (QMenu* menu : {mnuFile, mnuView, mnuTools, mnuHelp})
        menu->menuAction()->setEnabled(states.TopMenusEnabled);
}

// With the language English, the captions follow the configured terms.
void TfrmTimeSheet::ApplyTermCaptions()
{
    if (Config->Language != QLatin1String("English"))
        return;
    lblEmployee->setText(Config->EmployeeTerm + QLatin1Char(':'));
    const QString manage = TranslateMsg(QStringLiteral("Manage"));
    const QString plural = QStringLiteral("s");
    const auto setCaption = [this](const char* command, const QString& caption) {
        Command(QLatin1String(command))->setText(caption);
    };
    const QString manageAmp = manage + QStringLiteral(" &");
    const QString manageSpace = manage + QLatin1Char(' ');
    const QString employeeSpace = Config->EmployeeTerm + QLatin1Char(' ');
    setCaption("Approveprojects1",
               TranslateMsg(QStringLiteral("Approve")) + QStringLiteral(" &") + Config->ProjectTerm + plural);
    setCaption("ManageEmployees1", manageAmp + Config->EmployeeTerm + plural);
    setCaption("ManageClients1", manageAmp + Config->ClientTerm + plural);
    setCaption("ManageProjects1", manageAmp + Config->ProjectTerm + plural);
    setCaption("ManageTasks1", manageAmp + Config->TaskTerm + plural);
    setCaption("ManagePhases1", manageSpace + Config->PhaseTerm + plural);
    setCaption("ManageActions1", manageAmp + Config->ActionTerm + plural);
    setCaption("ManageEmployeeProjects1", manageSpace + employeeSpace + Config->ProjectTerm + plural);
    setCaption("ManageEmployeeTasks1", manageSpace + employeeSpace + Config->TaskTerm + plural);
}

// The user's week is saved or left before anything else happens, and nothing of it stays in the
// window for whoever logs in next.
void TfrmTimeSheet::LogOut1Click()
{
    if (!OfferToSaveModified(QStringLiteral("Time sheet has been modified, save now?"))) {
        MsgBox(TranslateMsg(QStringLiteral("You are still logged in: the timesheet could not be saved.")),
               mbOK | mbIconWarning);
        return;
    }
    ClearShownTimesheet();
    SetProjectApprovalMode(false);
    Config->SecurityLevel = u'U';
    Config->LastLogin = Config->LoginID;
    Config->LoginID.clear();
    Config->EmployeeID.clear();
    Config->EquipmentID.clear();
    Config->TrackingEquipment = false;
    cboEmployee->ClearChoice();
    cboEquipment->ClearChoice();
    TMenuDetached detached(menuBar());
    Login1Click();
}

void TfrmTimeSheet::Changepassword1Click()
{
    if (!DatabaseReady())
        return;
    TfrmChangePassword dialog(this);
    dialog.exec();
}
