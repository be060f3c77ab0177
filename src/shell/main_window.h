#pragma once
// The main window, "Timesheet entry screen": the program's hub with every command in its menus and
// tool bar, around the timesheet view where hours are typed (timesheet/timesheet_view.h). It owns
// the configuration for the life of the program: the configuration is created when the window is
// created and freed when it is destroyed.
//
// The class is implemented in several files, one per concern:
//   shell/main_window.cpp            creation, controls, placement, closing
//   shell/main_window_login.cpp      initialisation, login, logout, command availability
//   shell/main_window_commands.cpp   commands that open other windows, help and web pages
//   shell/main_window_records.cpp    commands that open the record windows of the Tools menu
//   shell/main_window_handheld.cpp   the exchange with a handheld
//   shell/main_window_timesheet.cpp  the timesheet commands, handed to the view

#include "handheld/look_waiter.h"
#include "shell/command_rules.h"
#include "timesheet/timesheet_model.h"

#include <QHash>
#include <QMainWindow>
#include <QSet>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class TTimesheetView;

class TfrmTimeSheet : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmTimeSheet(QWidget* parent = nullptr);
    ~TfrmTimeSheet() override;

    // Once connected: shapes the grid, fills the lists and logs a user in.
    void Initialize();
    // Loads the grid with the stored timesheet of the chosen subject, period and billing type.
    // False when the grid was kept because the hours typed could not be saved first.
    bool LoadTimeSheet(int billingType);
    // Applies the options to the timesheet view and the menus.
    void RefreshControls();
    // Translates the window again after the language was changed in the options window.
    void LangExec();

    // The timesheet shown: whose, which period, and what the user may do with it.
    const TTimesheetModel& Timesheet() const;

    // How often and how long apart the handheld synchronisation looks for the device's answer.
    TLookSchedule HandheldLooks;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // --- Creation and life cycle (main_window.cpp)
    // The menus, the tool bar and the grid's pop-up menu, made from the table of commands.
    void CreateCommands();
    void CreateMenusAndToolBar();
    void CreateLoginShortcut();
    // The command of that object name (the menu item's, where a tool button shares it).
    QAction* Command(const QString& name) const;
    void CreateView();
    void CreateStatusBar();
    void CreateTrimMemoryTimer();
    void FormCreate();
    void FormActivate();
    // False when the window stays open: the hours typed could not be saved.
    bool FormClose();
    void FormDestroy();
    void SaveLayout();
    void Exit1Click();
    void TrimMemoryTimerTimer();
    // Offers to save the hours typed before something else happens; false when they are still
    // unsaved after a Yes, and the caller then keeps the grid as it is.
    bool OfferToSaveModified(const QString& question);

    // --- Commands that open other windows (main_window_commands.cpp)
    void Options1Click();
    void Contents1Click();
    void Keywordsearch1Click();
    void Tipoftheday1Click();
    void Tallyhourwebpage1Click();
    void CheckforNewVersion1Click();
    void Quorvanewebsite1Click();
    void Emailfeedback1Click();
    void OtherQuorvanesoftware1Click();
    void AboutTallyhour1Click();
    void StartRemindersWhenSwitchedOn();
    // The data manager, modal, with the reminder timer stopped while it is open.
    void DataManager1Click();

    // --- The exchange with a handheld (main_window_handheld.cpp)
    void SynchwithPocketPC1Click();

    // --- Commands that open the record windows (main_window_records.cpp)
    void report1Click();
    void ManageEmployees1Click();
    void ManageEmployeeProjects1Click();
    void ManageEmployeeTasks1Click();
    void ManageClients1Click();
    void ManageProjects1Click();
    void ManageTasks1Click();
    void ManagePhases1Click();
    void ManageActions1Click();
    void ManageDivisions1Click();
    void ManageEquipment1Click();
    void ManageExpenseTypes1Click();
    void ManageEstimates1Click();
    void ManageLeaveRequests1Click();
    void Billing1Click();
    void Expenses1Click();
    template <class TWindow> void ShowWindowOverTimesheet();

    // --- Initialisation, login and command availability (main_window_login.cpp)
    void Login1Click();
    void LogOut1Click();
    void Changepassword1Click();
    void AutomaticLogin(const QString& systemUser);
    bool ShowLoginDialog();
    void ApplyLogin();
    void ApplyUserDivision();
    void ApplyLevelRules();
    void ApplyTermCaptions();
    // Works out every command's state after event and shows it on the menus and the tool bar.
    void ApplyCommandRules(TCommandEvent event = TCommandEvent::None);
    TCommandSnapshot CommandSnapshot(TCommandEvent event) const;

    // --- The timesheet commands, handed to the view (main_window_timesheet.cpp)
    void Savetimesheet1Click();
    void btnSubmitClick();
    void Approvetimesheet1Click();
    void Rejecttimesheet1Click();
    void Approveprojects1Click();
    void Cleartimesheet1Click();
    void Deletetimesheet1Click();
    void Addrow1Click();
    void Deleterow1Click();
    void Copyrow1Click();
    void Pasterow1Click();
    void Addcomment1Click();
    void ConnectView();

    // Menus, tool bar and pop-up menu; object names are the commands' names.
    QMenu* mnuFile = nullptr;
    QMenu* mnuView = nullptr;
    QMenu* mnuTools = nullptr;
    QMenu* mnuHelp = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    // One action per command, by object name; a tool button shares the action of its menu item.
    QHash<QString, QAction*> commands_;
    // Commands whose handlers exist; the others stay disabled whatever the rules say.
    QSet<QAction*> builtCommands_;
    // The timesheet commands as the last events set them.
    TTimesheetCommands timesheetCommands_;
    bool loginDialogOpen_ = false;

    // The timesheet view and the status bar.
    TTimesheetView* view_ = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QLabel* StatusPanel2 = nullptr;
    QTimer* TrimMemoryTimer = nullptr;

    // Window state.
    bool FirstLogin = false;
};

// The main window of the running program.
extern TfrmTimeSheet* frmTimeSheet;
