#pragma once
// The main window, "Timesheet entry screen": the program's hub with every command in its menus and
// tool bar, and the timesheet grid where hours are typed. It owns the configuration for the life of
// the program: the configuration is created when the window is created and freed when it is
// destroyed.
//
// The class is implemented in several files, one per concern:
//   shell/main_window.cpp            creation, controls, placement, closing
//   shell/main_window_login.cpp      initialisation, login, logout, command availability
//   shell/main_window_commands.cpp   commands that open other windows, help and web pages
//   shell/main_window_records.cpp    commands that open the record windows of the Tools menu
//   shell/main_window_handheld.cpp   the exchange with a handheld
//   timesheet/timesheet_grid.cpp     the grid's layout, lists, typing rules and row commands
//   timesheet/timesheet_loading.cpp  loading a timesheet and the controls that choose it
//   timesheet/timesheet_saving.cpp   saving, deleting and clearing a timesheet
//   timesheet/timesheet_approval.cpp submitting, approving, rejecting, project approval mode

#include "handheld/look_waiter.h"
#include "shell/command_rules.h"
#include "timesheet/timesheet_model.h"
#include "timesheet/timesheet_store.h"
#include "util/periods.h"

#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <QSet>

class QAction;
class QDateEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QRadioButton;
class QTimer;
class QToolBar;
class TLookupCombo;
class TMFStringGrid;
struct TApprovalWeek;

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
    // Applies the options to the grid, the lists and the menus.
    void RefreshControls();
    // Translates the window again after the language was changed in the options window.
    void LangExec();

    // The billing type a save writes; follows the radio group after each accepted change.
    int BillingType = 0;

    // The timesheet shown: whose, which period, and what the user may do with it.
    const TTimesheetModel& Timesheet() const { return timesheet_; }

    // How often and how long apart the handheld synchronisation looks for the device's answer.
    TLookSchedule HandheldLooks;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // --- Creation and life cycle (main_window.cpp)
    // The menus, the tool bar and the grid's pop-up menu, made from the table of commands.
    void CreateCommands();
    void CreateMenusAndToolBar();
    void CreateLoginShortcut();
    // The command of that object name (the menu item's, where a tool button shares it).
    QAction* Command(const QString& name) const;
    void CreateControls();
    QWidget* CreateSubjectPanel();
    void CreateGridLists();
    void CreateStatusBar();
    void FormCreate();
    void FormActivate();
    // False when the window stays open: the hours typed could not be saved.
    bool FormClose();
    void FormDestroy();
    void LoadBillingTypeCaptions();
    void SaveLayout();
    void Exit1Click();
    void TrimMemoryTimerTimer();
    // Asks question when the grid holds changes this user may save; Yes saves. False when the hours
    // typed are still unsaved after a Yes (the save was refused or failed): the caller then keeps the
    // grid as it is.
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
    void RefillSubjectLists();
    void FillAccountLists();
    // Works out every command's state after event and shows it on the menus and the tool bar.
    void ApplyCommandRules(TCommandEvent event = TCommandEvent::None);
    TCommandSnapshot CommandSnapshot(TCommandEvent event) const;
    bool IsManagerLevel() const;

    // --- The grid (timesheet_grid.cpp)
    void ClearTimeSheet();
    void ResetRowCount();
    void ClearRow(int row);
    void SumDayColumns();
    void ApplyColumnLayout();
    void ApplyListColumns();
    void SetDayHeaders();
    void SetDayHint(int col, const QString& hint);
    int DayColumnCount() const;
    bool IsDayColumn(int col) const;
    TLookupCombo* ListOfColumn(int col) const;
    bool IsDataRow(int row) const;
    bool IsBlankRow(int row) const;
    void sgTimeSheetSelectCell(int col, int row);
    void sgTimeSheetGridFocusIn(Qt::FocusReason reason);
    void sgTimeSheetSetEditText(int col, int row, const QString& text);
    QString sgTimeSheetGetEditText(int col, int row, const QString& text) const;
    void sgTimeSheetColWidthsChanged();
    void sgTimeSheetTopLeftChanged();
    void sgTimeSheetMouseDown(const QPoint& position);
    void ShowListOverCell(TLookupCombo* list, int col, int row);
    void cboProjectExit(TLookupCombo* list);
    void cboClientChange();
    void cboProjectChange();
    void cboTaskChange();
    void cboPhasesChange();
    void cboActionsChange();
    void cboClientDropDown();
    void cboProjectEnter();
    void cboTaskEnter();
    void cboPhasesDropDown();
    void cboActionsDropDown();
    void FilterTasks(const QString& project);
    // Sets column col of row iARow to the ID: its record always, its text when showText is set.
    void SetAccountCell(int col, const QString& id, bool showText);
    QString AccountText(int col, const QString& id) const;
    QString AccountID(int col, int row) const;
    bool IsTypedByHand(int col) const;
    void LookUpAccountCell(int col, int row);
    void LookUpPastedRow(int row);
    void Addrow1Click();
    void Deleterow1Click();
    void Copyrow1Click();
    void Pasterow1Click();
    void Addcomment1Click();

    // --- Loading (timesheet_loading.cpp)
    // Loads without asking about the grid: the caller has offered the save already.
    void LoadShownTimesheet(int billingType);
    TTimesheetIdentity ChosenIdentity(int billingType) const;
    // Empties the grid and forgets the timesheet: nothing of one user's week stays for the next.
    void ClearShownTimesheet();
    void ShowGridEditable(bool editable);
    bool FillTimeSheet(int billingType, bool byProject, bool fallback, bool noHours,
                       const QDate& periodStart);
    void FillFromDefaultTimesheet();
    void FillRows(const QList<TTimesheetRow>& rows, bool noHours, const QDate& periodStart);
    void MarkOpenHolidays(const QDate& periodStart);
    void ApplyLoadedState();
    void ShowStatus(const QString& text);
    TPeriodKind PeriodKind() const;
    void DateEdit1CloseUp();
    void DateEdit1Exit();
    void ChangePeriod();
    void RefreshPeriodColumns();
    void rgBillingTypeClick(int billingType);
    // The billing type the radio group stands on.
    int rgBillingTypeIndex() const;
    void SetBillingTypeIndex(int billingType);
    void cboEmployeeChange();
    void cboEquipmentChange();
    void cboEmployeeDropDown();
    void cboEquipmentDropDown();

    // --- Saving (timesheet_saving.cpp)
    void Savetimesheet1Click();
    // The one save gate; true when the grid was written.
    bool SaveShownTimesheet();
    void CommitGridEditor();
    // Whether the grid holds changes, once an open editor has handed its text to the grid.
    bool IsGridModified();
    QList<TEnteredRow> GridRows() const;
    void ShowCutDays(const QList<TEnteredRow>& rows);
    QString CheckAccountsExist(const TAccountIDs& values);
    bool ExceedsSickDayLimit(const QList<TTimeEntry>& entries) const;
    bool EnsureDatabaseForSave();
    bool ReconnectForSave();
    bool FailedSave(const QString& reason);
    bool CheckAndWriteGrid();
    void DeleteTimeSheetRecords();
    void Deletetimesheet1Click();
    void Cleartimesheet1Click();

    // --- Submission and approval (timesheet_approval.cpp)
    TApprovalWeek ShownApprovalWeek() const;
    void btnSubmitClick();
    bool SubmissionHoursAccepted(const TApprovalWeek& week);
    void Approvetimesheet1Click();
    void Rejecttimesheet1Click();
    void Approveprojects1Click();
    void SetProjectApprovalMode(bool on);
    void cboApproveProjectClick();
    void CloseGridUnlessAdministrator();
    bool MailEmployee(const QString& subject, const QString& body);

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
    bool projectApprovalMode_ = false;
    bool loginDialogOpen_ = false;

    // The controls above the grid.
    QLabel* lblDate = nullptr;
    QDateEdit* DateEdit1 = nullptr;
    QGroupBox* rgBillingType = nullptr;
    QList<QRadioButton*> billingTypeButtons_;
    QLabel* lblEmployee = nullptr;
    TLookupCombo* cboEmployee = nullptr;
    QLabel* lblEquipment = nullptr;
    TLookupCombo* cboEquipment = nullptr;
    TLookupCombo* cboApproveProject = nullptr;

    // The grid, its totals row, its in-grid lists and the status bar.
    TMFStringGrid* sgTimeSheet = nullptr;
    TMFStringGrid* sgTotals = nullptr;
    TLookupCombo* cboClient = nullptr;
    TLookupCombo* cboProject = nullptr;
    TLookupCombo* cboTask = nullptr;
    TLookupCombo* cboPhases = nullptr;
    TLookupCombo* cboActions = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QLabel* StatusPanel2 = nullptr;
    QTimer* TrimMemoryTimer = nullptr;

    // Window state.
    bool FirstLogin = false;
    bool k = false;
    int iACol = 0;
    int iARow = 1;
    // Keys were typed into the date field since it last received the focus.
    bool dateTyped_ = false;
    bool changingPeriod_ = false;
    TTimesheetModel timesheet_;
    QDate shownPickerDate_;
    bool shownOnce_ = false;
};

// The main window of the running program.
extern TfrmTimeSheet* frmTimeSheet;
