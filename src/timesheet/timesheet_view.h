#pragma once
// The timesheet view: the controls that choose the timesheet shown (date, billing type, employee,
// equipment, the project being approved), the grid where hours are typed with its totals row and the
// lists that open over its account cells, and the timesheet model behind them. It loads, saves,
// submits and approves through the model, and reports through signals what the window around it
// shows: the status, the grand total, short notices, the events the commands follow, and the grid's
// pop-up menu.
//
// The class is implemented in several files, one per concern:
//   timesheet/timesheet_view.cpp      creation of the controls and their events
//   timesheet/timesheet_grid.cpp      the grid's layout, lists, typing rules and row commands
//   timesheet/timesheet_loading.cpp   loading a timesheet and the controls that choose it
//   timesheet/timesheet_saving.cpp    saving, deleting and clearing a timesheet
//   timesheet/timesheet_approval.cpp  submitting, approving, rejecting, project approval mode

#include "timesheet/timesheet_events.h"
#include "timesheet/timesheet_model.h"
#include "timesheet/timesheet_store.h"
#include "util/periods.h"

#include <QDate>
#include <QList>
#include <QWidget>
#include <functional>

class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QRadioButton;
class TIniFile;
class TLookupCombo;
class TMFStringGrid;
struct TApprovalWeek;

// The accounts a record window opens on.
struct TShownAccounts
{
    QString Client;
    QString Project;
    QString Task;
};

class TTimesheetView : public QWidget
{
    Q_OBJECT

public:
    // The controls only: the configuration does not exist yet when the main window creates the view.
    explicit TTimesheetView(QWidget* parent = nullptr);

    // --- Preparing (timesheet_view.cpp)
    // The grid's rows and the period's columns, once the configuration is read.
    void ShapeGrid();
    void LoadBillingTypeCaptions();
    // Once connected, before the first login: the totals caption, the period of today and the
    // column widths the user left.
    void PrepareForFirstLogin();
    void SaveColWidths(TIniFile& ini) const;

    // --- Options and the user logged in (timesheet_grid.cpp, timesheet_loading.cpp)
    // Applies the options to the grid and the lists.
    void RefreshControls();
    void RefreshPeriodColumns();
    void FillAccountLists();
    // The employee list for managers, with the employee shown chosen, and the equipment list.
    void RefillSubjectLists();
    // Fills again the lists whose change flag is set; true when any flag was set.
    bool RefillChangedLists();
    // The employee list shows for managers only.
    void ShowSubjectListsForLevel();
    // After a login: the user's lists and his timesheet.
    void ShowLoggedInUser();
    // After a logout: no employee or equipment chosen.
    void ClearSubjectChoices();

    // --- The timesheet shown
    const TTimesheetModel& Timesheet() const { return timesheet_; }
    bool ProjectApprovalMode() const { return projectApprovalMode_; }
    // The billing type a save writes; follows the radio group after each accepted change.
    int BillingType = 0;
    // The accounts of the lists that open over the grid, and of the grid row the user stands on.
    TShownAccounts ListAccounts() const;
    TShownAccounts CurrentRowAccounts() const;

    // --- Loading (timesheet_loading.cpp)
    // Loads the grid with the stored timesheet of the chosen subject, period and billing type.
    // False when the grid was kept because the hours typed could not be saved first.
    bool LoadTimeSheet(int billingType);
    // Loads again without asking about the grid: the caller has offered the save already.
    void ReloadShownTimesheet();
    // After another window may have changed stored rows under the view (the data manager, a record
    // window): the lists whose rows changed are filled again, keeping their choices, and the shown
    // timesheet is loaded again when its stored records changed (a save would be refused over
    // them; the caller has offered the save already), or, while no typed hours wait in the grid,
    // when records it names may have changed.
    void ReloadAfterOutsideChange();
    // Empties the grid and forgets the timesheet: nothing of one user's week stays for the next.
    void ClearShownTimesheet();

    // --- Saving (timesheet_saving.cpp)
    // Asks question when the grid holds changes this user may save; Yes saves. False when the hours
    // typed are still unsaved after a Yes (the save was refused or failed): the caller then keeps the
    // grid as it is.
    bool OfferToSaveModified(const QString& question);
    void Savetimesheet1Click();
    void Deletetimesheet1Click();
    void Cleartimesheet1Click();

    // --- Submission and approval (timesheet_approval.cpp)
    void btnSubmitClick();
    void Approvetimesheet1Click();
    void Rejecttimesheet1Click();
    void SetProjectApprovalMode(bool on);

    // --- Row commands of the grid's pop-up menu (timesheet_grid.cpp)
    void Addrow1Click();
    void Deleterow1Click();
    void Copyrow1Click();
    void Pasterow1Click();
    void Addcomment1Click();

signals:
    // The state of the timesheet shown ("Submitted", "Approved"...), translated; empty when none is.
    void StatusChanged(const QString& text);
    void GrandTotalChanged(const QString& text);
    // A notice shown for timeout milliseconds.
    void NoticeShown(const QString& text, int timeout);
    // The commands' rules may give another result after event.
    void CommandsMayChange(TCommandEvent event);
    // The grid's pop-up menu is asked for at that place of the screen.
    void GridMenuRequested(const QPoint& globalPosition);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // --- Creation (timesheet_view.cpp)
    void CreateGrids();
    QWidget* CreateSubjectPanel();
    void CreateBillingTypes(QWidget* panel);
    void CreateGridLists();
    void ConnectGrid();
    bool IsManagerLevel() const;

    // --- The grid (timesheet_grid.cpp)
    void ShowEmployeeTerm();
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
    bool GridListEvent(TLookupCombo* list, QEvent* event);
    bool GridKeyOpensList(const QKeyEvent& key);
    void ShowListOverCell(TLookupCombo* list, int col, int row);
    void cboProjectExit(TLookupCombo* list);
    bool KeepsChosenAccounts(TLookupCombo* list, int col, const TAccountIDs& parents);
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

    // --- Loading (timesheet_loading.cpp)
    void LoadShownTimesheet(int billingType);
    TTimesheetIdentity ChosenIdentity(int billingType) const;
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
    void rgBillingTypeClick(int billingType);
    // The billing type the radio group stands on.
    int rgBillingTypeIndex() const;
    void SetBillingTypeIndex(int billingType);
    void cboEmployeeChange();
    void cboEquipmentChange();
    void cboEmployeeDropDown();
    void cboEquipmentDropDown();

    // --- Saving (timesheet_saving.cpp)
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
    bool RefusedSave(const ETimesheetNotSaved& refusal);
    QString RefusalText(const ETimesheetNotSaved& refusal) const;
    void KeepStoredRecordsCurrent(const std::function<void()>& ownChange);
    QByteArray ShownPeriodFingerprint() const;
    bool CheckAndWriteGrid();

    // --- Submission and approval (timesheet_approval.cpp)
    TApprovalWeek ShownApprovalWeek() const;
    bool SubmissionHoursAccepted(const TApprovalWeek& week);
    void cboApproveProjectClick();
    void CloseGridUnlessAdministrator();
    bool MailEmployee(const QString& subject, const QString& body);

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

    // The grid, its totals row and its in-grid lists.
    TMFStringGrid* sgTimeSheet = nullptr;
    TMFStringGrid* sgTotals = nullptr;
    TLookupCombo* cboClient = nullptr;
    TLookupCombo* cboProject = nullptr;
    TLookupCombo* cboTask = nullptr;
    TLookupCombo* cboPhases = nullptr;
    TLookupCombo* cboActions = nullptr;

    // View state.
    bool projectApprovalMode_ = false;
    // A list opens over the cell selected next.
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
