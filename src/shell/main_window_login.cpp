// The main window once connected: initialisation, the login operation behind the automatic login
// and the Login and Logout commands, and the rules that make commands available by level and options.

#include "shell/main_window.h"

#include "config/config.h"
#include "config/localizer.h"
#include "config/secure.h"
#include "data/data_module.h"
#include "masterdata/change_password_window.h"
#include "masterdata/login_window.h"
#include "timesheet/timesheet_view.h"
#include "util/messages.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace {

// Keeps the main menu out of reach while a login runs, whatever way the login ends.
class TMenuDetached
{
public:
    // Disabling in the constructor and enabling in the destructor brings the menu bar back however
    // the login ends, even when the window is closed inside it or a call throws. Copying is
    // deleted so that only one object enables it again.
    explicit TMenuDetached(QMenuBar* menu) : menu_(menu) { menu_->setEnabled(false); }
    ~TMenuDetached() { menu_->setEnabled(true); }
    TMenuDetached(const TMenuDetached&) = delete;
    TMenuDetached& operator=(const TMenuDetached&) = delete;

private:
    // Not owned. It points at the main window's menu bar, and the object lives only inside that
    // window's methods.
    QMenuBar* menu_;
};

} // namespace

void TfrmTimeSheet::Initialize()
{
    // Pending events run before the database work below.
    QApplication::processEvents();
    DM->RecordUserLogin();
    Secure->RefreshSecurity();
    view_->PrepareForFirstLogin();
    RefreshControls();
    view_->FillAccountLists();
    // Lets Login1Click try the automatic login; AutomaticLogin clears it again.
    FirstLogin = true;
    {
        // The menu stays disabled only for the login; it comes back when this block ends.
        TMenuDetached detached(menuBar());
        Login1Click();
    }
    // Whoever logged in, the grid starts on billing type 0 and on employee time rather than
    // equipment.
    view_->BillingType = 0;
    Config->TrackingEquipment = false;
}

// The options applied to the timesheet view and the commands.
void TfrmTimeSheet::RefreshControls()
{
    StartRemindersWhenSwitchedOn();
    ApplyTermCaptions();
    view_->RefreshControls();
    ApplyCommandRules();
}

void TfrmTimeSheet::Login1Click()
{
    if (!DatabaseReady())
        return;
    const QString systemUser = GetWindowsUserName();
    bool accepted = true;
    // An automatic login needs all four: security on, the system login option, FirstLogin still
    // set, and the system user found as an active employee.
    if (Secure->Security && Config->UseWindowsLogin && FirstLogin && DM->IsActiveEmployee(systemUser)) {
        AutomaticLogin(systemUser);
    } else if (Secure->Security) {
        accepted = ShowLoginDialog();
    } else {
        // Without security there is no dialog: everyone works as Administrator at level A.
        Config->LoginID = QStringLiteral("Administrator");
        Config->SecurityLevel = u'A';
    }
    // A cancelled dialog closes the window only when nobody is logged in, as after a logout, which
    // clears LoginID. A user who cancels while logged in stays logged in.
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
    // Only the first character of the stored level counts. An empty level gives the ordinary level
    // U.
    Config->SecurityLevel = level.isEmpty() ? QChar(u'U') : level.at(0);
}

bool TfrmTimeSheet::ShowLoginDialog()
{
    // The flag is set and the rules applied before the dialog opens, so the commands show it as
    // open. TReopenMenus undoes both however exec returns.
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
    // The division goes first because it may reload the options that RefreshControls then applies.
    ApplyUserDivision();
    RefreshControls();
    if (Config->SecurityLevel == u'A')
        setWindowTitle(TranslateMsg(QStringLiteral("Timesheet entry screen - Administrator")));
    else
        setWindowTitle(TranslateMsg(QStringLiteral("Timesheet entry screen")) + QStringLiteral(" - ") +
                       Config->EmployeeID);
    // Level rules come last, once the options and the lists of the user's division are in place.
    ApplyLevelRules();
    view_->ShowLoggedInUser();
    if (DM->HasPendingLeaveRequests())
        MsgBox(TranslateMsg(QStringLiteral("You have unapproved leave times to review.")),
               mbOK | mbIconWarning);
}

void TfrmTimeSheet::ApplyUserDivision()
{
    const QString division = DM->GetEmployeeDivision(Config->LoginID);
    // Same division: the options and lists already loaded stay as they are.
    if (division == Config->DivisionID)
        return;
    Config->DivisionID = division;
    Config->SharedConfigTimeStamp = QDateTime();
    Config->LoadOptions();
    view_->FillAccountLists();
    view_->RefillSubjectLists();
}

void TfrmTimeSheet::ApplyLevelRules()
{
    view_->ShowSubjectListsForLevel();
    ApplyCommandRules(TCommandEvent::LoggedIn);
}

TCommandSnapshot TfrmTimeSheet::CommandSnapshot(TCommandEvent event) const
{
    // Everything the rules read is collected into one value, so WorkOutCommands depends only on
    // the snapshot.
    TCommandSnapshot snapshot;
    snapshot.Security = Secure->Security;
    TakeConfiguration(snapshot, *Config);
    snapshot.ProjectApprovalMode = view_->ProjectApprovalMode();
    snapshot.LoginDialogOpen = loginDialogOpen_;
    snapshot.Timesheet = view_->Timesheet();
    snapshot.TimesheetCommands = timesheetCommands_;
    snapshot.Event = event;
    return snapshot;
}

void TfrmTimeSheet::ApplyCommandRules(TCommandEvent event)
{
    const TCommandStates states = WorkOutCommands(CommandSnapshot(event));
    // Kept so that the next snapshot carries these timesheet command states forward.
    timesheetCommands_ = states.TimesheetCommands;
    for (auto it = commands_.cbegin(); it != commands_.cend(); ++it) {
        QAction* action = it.value();
        const TCommandState state = states.Of(it.key());
        // Separators count as built. An action without a handler stays disabled even when the
        // rules enable it, though its visibility and check mark still follow them.
        const bool built = builtCommands_.contains(action) || action->isSeparator();
        action->setEnabled(state.Enabled && built);
        action->setVisible(state.Visible);
        if (action->isCheckable())
            action->setChecked(state.Checked);
    }
    for (QMenu* menu : {mnuFile, mnuView, mnuTools, mnuHelp})
        menu->menuAction()->setEnabled(states.TopMenusEnabled);
}

// With the language English, the commands' captions follow the configured terms.
void TfrmTimeSheet::ApplyTermCaptions()
{
    // Other languages keep their translated captions.
    if (Config->Language != QLatin1String("English"))
        return;
    const QString manage = TranslateMsg(QStringLiteral("Manage"));
    const QString plural = QStringLiteral("s");
    const auto setCaption = [this](const char* command, const QString& caption) {
        Command(QLatin1String(command))->setText(caption);
    };
    // The terms are pluralised by appending "s". For example, a client term of "Customer" gives
    // Manage &Customers. Phases and the employee accounts get a space instead of an accelerator
    // mark.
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
    // Without a save the user stays logged in and nothing below runs.
    if (!OfferToSaveModified(QStringLiteral("Time sheet has been modified, save now?"))) {
        MsgBox(TranslateMsg(QStringLiteral("You are still logged in: the timesheet could not be saved.")),
               mbOK | mbIconWarning);
        return;
    }
    view_->ClearShownTimesheet();
    view_->SetProjectApprovalMode(false);
    Config->SecurityLevel = u'U';
    // The leaving user is remembered in LastLogin before the login fields are cleared.
    Config->LastLogin = Config->LoginID;
    Config->LoginID.clear();
    Config->EmployeeID.clear();
    Config->EquipmentID.clear();
    Config->TrackingEquipment = false;
    view_->ClearSubjectChoices();
    // From here LoginID is empty, so cancelling the login that follows closes the window.
    TMenuDetached detached(menuBar());
    Login1Click();
}

void TfrmTimeSheet::Changepassword1Click()
{
    if (!DatabaseReady())
        return;
    // Opened modally only while the database is ready.
    TfrmChangePassword dialog(this);
    dialog.exec();
}
