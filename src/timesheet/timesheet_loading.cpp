// Loading a timesheet into the view's grid, and the controls that choose which timesheet is
// shown: the date picker, the billing type, the employee and equipment lists.

#include "timesheet/timesheet_view.h"

#include "config/config.h"
#include "config/default_timesheet.h"
#include "config/localizer.h"
#include "data/data_module.h"
#include "platform/lookup_combo.h"
#include "platform/mf_string_grid.h"
#include "util/busy_cursor.h"
#include "util/messages.h"
#include "util/quor_time.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace {

// A day cell's hours as loading adds them up: the user's number format, empty as 0.
double LoadedHours(const QString& text)
{
    // Text is trimmed first, so a cell holding only spaces also counts as 0 hours.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    bool ok = false;
    const double hours = QLocale().toDouble(trimmed, &ok);
    // Text that is not a number throws out of FillRows and LoadShownTimesheet instead of being
    // read as 0.
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(trimmed));
    return hours;
}

} // namespace

// Returns true when the database is not ready, so callers keep their new choice even though
// nothing loaded. A false return from OfferToSaveModified loads nothing and returns false. The
// billing type handler and the employee and equipment handlers use that false to put their control
// back.
bool TTimesheetView::LoadTimeSheet(int billingType)
{
    if (!DatabaseReady())
        return true;
    if (!OfferToSaveModified(QStringLiteral("Time sheet has been modified, save now?")))
        return false;
    LoadShownTimesheet(billingType);
    return true;
}

void TTimesheetView::ReloadShownTimesheet()
{
    LoadShownTimesheet(rgBillingTypeIndex());
}

void TTimesheetView::ReloadAfterOutsideChange()
{
    // Without a database nothing is refilled or reloaded, not even the lists.
    if (!DatabaseReady())
        return;
    // The lists are refilled before the loaded check, so they are current even when no timesheet
    // is shown or project approval mode is on.
    const bool listsChanged = RefillChangedLists();
    if (!timesheet_.IsLoaded() || projectApprovalMode_)
        return;
    // Names shown may have changed with the lists; typed hours stay unless the records changed.
    const bool storedChanged = ShownPeriodFingerprint() != timesheet_.StoredFingerprint();
    // A modified grid reloads only when the stored records changed. An unmodified grid also
    // reloads when just the lists changed, to redraw names.
    if (IsGridModified() ? !storedChanged : !(storedChanged || listsChanged))
        return;
    // LoadShownTimesheet does not offer to save. Clearing the flag discards the typed hours in
    // favour of the changed stored records.
    sgTimeSheet->Modified = false;
    LoadShownTimesheet(rgBillingTypeIndex());
}

void TTimesheetView::LoadShownTimesheet(int billingType)
{
    if (!DatabaseReady())
        return;
    // The combo choices are copied into Config first, because ChosenIdentity builds the subject
    // from Config, not from the combos.
    if (IsManagerLevel())
        Config->EmployeeID = cboEmployee->CurrentID();
    if (!Config->HideEquipment)
        Config->EquipmentID = cboEquipment->CurrentID();
    // ChangePeriod puts the picker back to this date when the save offer is declined.
    shownPickerDate_ = DateEdit1->date();
    const TTimesheetIdentity identity = ChosenIdentity(billingType);
    const QDate& periodStart = identity.PeriodStart;
    {
        // The busy cursor covers the database work, not the warnings that may follow it.
        TBusyCursor busy;
        ClearTimeSheet();
        ResetRowCount();
        TTimesheetLock lock;
        // All four lock flags are taken for the start of the period, not for the picked day.
        lock.Approved = DM->IsPeriodApproved(billingType, identity.ProjectMode, periodStart);
        lock.Submitted = DM->IsPeriodSubmitted(billingType, identity.ProjectMode, periodStart);
        lock.HasRecords = DM->HasTimeInPeriod(identity.ProjectMode, periodStart);
        lock.PastEntryClosed = IsPastEntryClosed(Config->PastTimeEntryPeriod, Config->StartOfWeek,
                                                 identity.Level, periodStart, QDate::currentDate());
        timesheet_.Load(identity, lock);
        // The fingerprint is stored right after loading so ReloadAfterOutsideChange can tell
        // whether the records changed underneath.
        timesheet_.SetStoredFingerprint(ShownPeriodFingerprint());
        // The top-level fill starts with fallback and noHours false, so it may still fall back to
        // the previous period.
        FillTimeSheet(billingType, identity.ProjectMode, false, false, periodStart);
    }
    // This runs after the busy cursor is gone, because it may show a warning box.
    ApplyLoadedState();
    SumDayColumns();
    // Each load starts scrolled to the first row.
    sgTimeSheet->verticalScrollBar()->setValue(0);
}

// The timesheet the controls choose now, and the user looking at it.
TTimesheetIdentity TTimesheetView::ChosenIdentity(int billingType) const
{
    TTimesheetIdentity identity;
    // The writing subject comes from Config, then its project fields are overwritten from the
    // approval mode and the approve-project choice.
    identity.Subject = WritingSubject(*Config);
    identity.ProjectMode = projectApprovalMode_;
    identity.Subject.ByProject = identity.ProjectMode;
    identity.Subject.Project = Config->ApproveProject;
    identity.LoginID = Config->LoginID;
    identity.Level = Config->SecurityLevel;
    identity.ManagersEditTimesheets = Config->ManagersEditTimesheets;
    // The period is derived from the picker date. Any day of a week or month gives the same start,
    // so the same sheet loads.
    identity.PeriodStart = PeriodStart(PeriodKind(), Config->StartOfWeek, DateEdit1->date());
    identity.PeriodEnd = PeriodEnd(PeriodKind(), identity.PeriodStart);
    identity.BillingType = billingType;
    return identity;
}

void TTimesheetView::ClearShownTimesheet()
{
    // After unloading, the day totals are summed over the emptied grid. The status is blanked and
    // the grid is disabled.
    ClearTimeSheet();
    ResetRowCount();
    timesheet_.Unload();
    SumDayColumns();
    emit StatusChanged(QString());
    ShowGridEditable(false);
    emit CommandsMayChange(TCommandEvent::TimesheetUnloaded);
}

bool TTimesheetView::FillTimeSheet(int billingType, bool byProject, bool fallback, bool noHours,
                                   const QDate& periodStart)
{
    const TPeriodKind kind = PeriodKind();
    // Records are read for the whole period from periodStart to the period's end, not only the
    // shown days.
    const QList<TTimeEntry> records = ReadTimeRecords(DM->qry2, ReadingSubject(*Config, byProject),
                                                      billingType, periodStart, PeriodEnd(kind, periodStart));
    const bool found = !records.isEmpty();
    // A period with records fills the grid. Otherwise one of two fallbacks fills it.
    if (found)
        FillRows(GroupIntoRows(records, Config->DailyComments), noHours, periodStart);
    else if (!Config->DefaultToPreviousWeeksTimesheet || fallback)
        FillFromDefaultTimesheet();
    else
        FillTimeSheet(billingType, byProject, true, !Config->IncludePreviousData,
                      PreviousPeriodStart(kind, periodStart));
    // Only the period shown is marked: a previous period's holidays fall on other days.
    if (!byProject && !noHours && billingType == kHolidayHours && periodStart == timesheet_.PeriodStart())
        MarkOpenHolidays(periodStart);
    // The result says only whether this level found records; the recursive call's result is
    // dropped.
    return found;
}

void TTimesheetView::FillFromDefaultTimesheet()
{
    // Row 0 is the header, so file line i goes to grid row i+1. Lines beyond the grid's rows are
    // dropped; the grid is not grown as in FillRows.
    const QList<TDefaultTimeSheetRow> rows = ReadDefaultTimeSheet(DefaultTimeSheetFile(Config->UserDataPath));
    for (int i = 0; i < rows.size() && i + 1 < sgTimeSheet->RowCount(); ++i) {
        const int row = i + 1;
        const TDefaultTimeSheetRow& line = rows[i];
        // Columns 0 to 2 take the client, project and task IDs. Each cell shows AccountText, and
        // the ID is kept in the cell's record.
        const QStringList ids = {line.ClientID, line.ProjectID, line.TaskID};
        for (int col = 0; col < ids.size(); ++col) {
            sgTimeSheet->EnsureRecord(col, row).Text = ids[col];
            sgTimeSheet->SetCells(col, row, AccountText(col, ids[col]));
        }
        // An empty comment leaves the comment cell untouched.
        if (!line.Comment.isEmpty()) {
            sgTimeSheet->SetCells(Config->cCommentsColumn, row, line.Comment);
            sgTimeSheet->EnsureRecord(Config->cCommentsColumn, row).Text = line.Comment;
        }
    }
}

// One grid row per group of records. A period with more rows than the grid has gets more grid rows,
// so that no stored hours are hidden; the save then asks for the rows to be reduced first.
void TTimesheetView::FillRows(const QList<TTimesheetRow>& rows, bool noHours, const QDate& periodStart)
{
    const TPeriodKind kind = PeriodKind();
    // One row more than the groups is needed for the header. Example: 25 groups in a 21-row grid
    // grow it to 26 rows, and rows 21 to 25 are cleared before use.
    if (rows.size() + 1 > sgTimeSheet->RowCount()) {
        const int oldCount = sgTimeSheet->RowCount();
        sgTimeSheet->SetRowCount(static_cast<int>(rows.size()) + 1);
        for (int row = oldCount; row < sgTimeSheet->RowCount(); ++row)
            ClearRow(row);
    }
    for (int i = 0; i < rows.size(); ++i) {
        const int row = i + 1;
        const TTimesheetRow& group = rows[i];
        for (int col = 0; col < static_cast<int>(group.Account.size()); ++col) {
            const QString& id = group.Account[static_cast<size_t>(col)];
            // An empty account ID leaves that cell as ClearTimeSheet left it.
            if (id.isEmpty())
                continue;
            sgTimeSheet->SetCells(col, row, AccountText(col, id));
            sgTimeSheet->EnsureRecord(col, row).Text = id;
        }
        for (const TTimeEntry& record : group.Records) {
            const int col = ColumnOfDate(kind, Config->StartOfWeek, periodStart, record.WorkDate);
            // A day the shown period lacks (the 31st carried into a shorter month) has no column.
            if (noHours || !IsDayColumn(col))
                continue;
            // Records of one group that map to the same column add up. For example, 2 and 1.5 give
            // 3.5.
            const double hours = LoadedHours(sgTimeSheet->Cells(col, row)) + record.Hours;
            // 'g' with FloatingPointShortest writes 3.5 rather than 3.50, in the locale
            // LoadedHours parses.
            sgTimeSheet->SetCells(col, row, QLocale().toString(hours, 'g', QLocale::FloatingPointShortest));
            // The record is replaced, so it keeps the summed hours but only the comments of the
            // last record added to that column.
            sgTimeSheet->EnsureRecord(col, row) = TTimeRecord{record.WorkDate, hours, record.Comments};
        }
        if (!group.Comment.isEmpty()) {
            sgTimeSheet->SetCells(Config->cCommentsColumn, row, group.Comment);
            sgTimeSheet->EnsureRecord(Config->cCommentsColumn, row).Text = group.Comment;
        }
    }
}

// The holidays a save will fill with holiday hours show those hours in their day's header.
void TTimesheetView::MarkOpenHolidays(const QDate& periodStart)
{
    const QDate periodEnd = PeriodEnd(PeriodKind(), periodStart);
    // Only holidays OpenHolidays returns are marked, with NoHolidaysOnWeekends passed on.
    for (const QDate& day : OpenHolidays(*DM, periodStart, periodEnd, Config->NoHolidaysOnWeekends)) {
        const int col = ColumnOfDate(PeriodKind(), Config->StartOfWeek, periodStart, day);
        // Row 0 is the header row. A holiday with no day column in the shown period is skipped.
        if (IsDayColumn(col))
            sgTimeSheet->SetCells(col, 0, TwoDecimals(Config->HoursPerDay));
    }
}

void TTimesheetView::ApplyLoadedState()
{
    const TTimesheetLock& lock = timesheet_.Lock();
    // Whether the grid is editable comes from the loaded timesheet, using the lock set in
    // LoadShownTimesheet.
    ShowGridEditable(timesheet_.IsEditable());
    emit CommandsMayChange(TCommandEvent::TimesheetLoaded);
    // The warning only informs; the load has already happened, and editability was decided above.
    if (lock.PastEntryClosed)
        MsgBox(TranslateMsg(QStringLiteral("You are not allowed to enter timesheets for this date.")),
               mbOK | mbIconWarning);

    // Approval outranks submission, so a submitted and approved sheet shows as approved. In
    // project mode it shows as project approved.
    if (timesheet_.ProjectMode() && lock.Approved)
        ShowStatus(QStringLiteral("Project approved"));
    else if (lock.Approved)
        ShowStatus(QStringLiteral("Approved"));
    else if (lock.Submitted)
        ShowStatus(QStringLiteral("Submitted"));
    else
        ShowStatus(QStringLiteral("UnSubmitted"));
}

// A grid the user may not change is disabled and grey.
void TTimesheetView::ShowGridEditable(bool editable)
{
    sgTimeSheet->setEnabled(editable);
    sgTimeSheet->setBackgroundRole(editable ? QPalette::Base : QPalette::Button);
}

void TTimesheetView::ShowStatus(const QString& text)
{
    // The text is translated here, so callers pass the untranslated status.
    emit StatusChanged(TranslateMsg(text));
}

// --- Choosing the period -------------------------------------------------------------------------

void TTimesheetView::DateEdit1CloseUp()
{
    // A calendar pick always loads. Clearing dateTyped_ afterwards keeps the following exit from
    // loading again unless the period still differs.
    ChangePeriod();
    dateTyped_ = false;
}

// A date typed and left is loaded, also when the typing ended on the same date and also after a
// calendar pick; a date whose period is not the one shown is always loaded, so the field and the grid
// never show different periods.
void TTimesheetView::DateEdit1Exit()
{
    const QDate typedStart = PeriodStart(PeriodKind(), Config->StartOfWeek, DateEdit1->date());
    const bool load = dateTyped_ || typedStart != timesheet_.PeriodStart();
    dateTyped_ = false;
    if (load)
        ChangePeriod();
}

// The save is offered before the columns change: a modified grid is saved with the columns of the
// period it was typed in.
void TTimesheetView::ChangePeriod()
{
    // The question below takes the focus from the date field, which would ask again.
    if (!DatabaseReady() || Config->LoginID.isEmpty() || changingPeriod_)
        return;
    // The rollback resets changingPeriod_ on both returns below.
    const QScopedValueRollback changing(changingPeriod_, true);
    if (!OfferToSaveModified(QStringLiteral("Time sheet has been modified, save now?"))) {
        // The picker is put back so the field keeps naming the period the grid still shows.
        DateEdit1->setDate(shownPickerDate_);
        return;
    }
    // Columns are rebuilt for the new period before loading, because FillRows places hours by
    // ColumnOfDate in those columns.
    RefreshPeriodColumns();
    LoadShownTimesheet(rgBillingTypeIndex());
}

// --- Choosing the billing type and the subject ---------------------------------------------------

int TTimesheetView::rgBillingTypeIndex() const
{
    // The first checked button's index is the billing type. With none checked the result is 0,
    // regular hours.
    for (int type = 0; type < billingTypeButtons_.size(); ++type)
        if (billingTypeButtons_[type]->isChecked())
            return type;
    return 0;
}

void TTimesheetView::SetBillingTypeIndex(int billingType)
{
    billingTypeButtons_[billingType]->setChecked(true);
}

void TTimesheetView::rgBillingTypeClick(int billingType)
{
    if (!DatabaseReady())
        return;
    // An employee type other than 0 may use only billing type 0. The buttons and BillingType are
    // forced back to 0 without loading.
    if (billingType != 0 && DM->GetEmployeeType(Config->EmployeeID) != 0) {
        MsgBox(TranslateMsg(QStringLiteral("Hourly employees can only enter regular hours.")),
               mbOK | mbIconWarning);
        SetBillingTypeIndex(0);
        BillingType = 0;
        return;
    }
    if (!LoadTimeSheet(billingType)) {
        // BillingType still holds the last accepted type, so a declined save puts its button back.
        SetBillingTypeIndex(BillingType);
        return;
    }
    // The client list is refilled with the overtime filter only once the load for the new type
    // succeeded.
    DM->FillClientCombo(*cboClient->List(), billingType == kOvertimeHours, true);
    BillingType = billingType;
}

void TTimesheetView::cboEmployeeChange()
{
    // The flag is set before loading, so the load builds the subject as an employee, not as
    // equipment.
    Config->TrackingEquipment = false;
    // A load happens unless the grid is modified and neither an employee nor equipment was chosen.
    // In that case the typed hours are kept for the new choice.
    if (!IsGridModified() || !Config->EmployeeID.isEmpty() || !Config->EquipmentID.isEmpty()) {
        if (!LoadTimeSheet(rgBillingTypeIndex())) {
            // The combo goes back to the employee Config still holds, which is the one the grid
            // shows.
            cboEmployee->SetCurrentID(Config->EmployeeID);
            return;
        }
    } else if (IsManagerLevel()) {
        // Hours typed while nobody was chosen stay in the grid and belong to this employee.
        Config->EmployeeID = cboEmployee->CurrentID();
        timesheet_.AssignSubject(WritingSubject(*Config));
    }
    emit CommandsMayChange(TCommandEvent::EmployeeChosen);
    if (Config->LimitProjectsByEmployee)
        DM->FillProjectCombo(*cboProject->List(), QString(), Config->EmployeeID, true,
                             BillingType == kOvertimeHours);
    if (Config->LimitTasksByEmployee)
        DM->FillTaskCombo(*cboTask->List(), QString(), Config->EmployeeID, true);
    // Choosing an employee clears the equipment choice: a sheet belongs to one or the other.
    cboEquipment->ClearChoice();
    Config->EquipmentID.clear();
}

void TTimesheetView::cboEquipmentChange()
{
    Config->TrackingEquipment = true;
    const QChar level = Config->SecurityLevel;
    // This mirrors cboEmployeeChange with the roles of employee and equipment swapped.
    if (!IsGridModified() || !Config->EquipmentID.isEmpty() || !Config->EmployeeID.isEmpty()) {
        if (!LoadTimeSheet(rgBillingTypeIndex())) {
            cboEquipment->SetCurrentID(Config->EquipmentID);
            return;
        }
    } else if (level == u'A' || level == u'M') {
        Config->EquipmentID = cboEquipment->CurrentID();
        timesheet_.AssignSubject(WritingSubject(*Config));
    }
    emit CommandsMayChange(TCommandEvent::EquipmentChosen);
    if (Config->LimitProjectsByEmployee)
        DM->FillProjectCombo(*cboProject->List(), QString(), QString(), true, BillingType == kOvertimeHours);
    if (Config->LimitTasksByEmployee)
        DM->FillTaskCombo(*cboTask->List(), QString(), QString(), true);
    cboEmployee->ClearChoice();
    Config->EmployeeID.clear();
}

void TTimesheetView::cboEmployeeDropDown()
{
    // The list is refilled only when EmployeesChanged is set. The flag is not cleared here.
    if (Config->EmployeesChanged && DatabaseReady())
        DM->FillEmployeeCombo(*cboEmployee->List(), true, true);
}

void TTimesheetView::cboEquipmentDropDown()
{
    if (Config->EquipmentChanged && DatabaseReady())
        DM->FillEquipmentCombo(*cboEquipment->List(), true, true);
}

// --- The user logged in --------------------------------------------------------------------------

void TTimesheetView::FillAccountLists()
{
    // The overtime button's checked state filters the client list, as BillingType does elsewhere.
    const bool overtimeOnly = billingTypeButtons_[kOvertimeHours]->isChecked();
    DM->FillClientCombo(*cboClient->List(), overtimeOnly, true);
    DM->FillPhaseCombo(*cboPhases->List(), QString(), true);
    DM->FillActionCombo(*cboActions->List(), true);
}

void TTimesheetView::RefillSubjectLists()
{
    if (IsManagerLevel()) {
        DM->FillEmployeeCombo(*cboEmployee->List(), true, true);
        // Refilling the combo would lose the choice, so the employee from Config is chosen again.
        cboEmployee->SetCurrentID(Config->EmployeeID);
    }
    if (!Config->HideEquipment)
        DM->FillEquipmentCombo(*cboEquipment->List(), true, true);
}

bool TTimesheetView::RefillChangedLists()
{
    // The result is taken before any refill. A change in any of the seven lists lets
    // ReloadAfterOutsideChange redraw an unmodified grid.
    const bool changed = Config->EmployeesChanged || Config->EquipmentChanged || Config->ClientsChanged ||
                         Config->ProjectsChanged || Config->TasksChanged || Config->PhasesChanged ||
                         Config->ActionsChanged;
    if (Config->EmployeesChanged && IsManagerLevel()) {
        DM->FillEmployeeCombo(*cboEmployee->List(), true, true);
        cboEmployee->SetCurrentID(Config->EmployeeID);
    }
    if (Config->EquipmentChanged && !Config->HideEquipment) {
        DM->FillEquipmentCombo(*cboEquipment->List(), true, true);
        cboEquipment->SetCurrentID(Config->EquipmentID);
    }
    if (Config->ClientsChanged)
        DM->FillClientCombo(*cboClient->List(), BillingType == kOvertimeHours, true);
    if (Config->PhasesChanged)
        DM->FillPhaseCombo(*cboPhases->List(), QString(), true);
    if (Config->ActionsChanged)
        DM->FillActionCombo(*cboActions->List(), true);
    if (Config->ProjectsChanged && projectApprovalMode_) {
        // The chosen approval project is remembered across the refill and chosen again after it.
        const QString chosen = cboApproveProject->CurrentID();
        DM->FillProjectCombo(*cboApproveProject->List(), QString(), Config->LoginID, true,
                             BillingType == kOvertimeHours);
        cboApproveProject->SetCurrentID(chosen);
    }
    // The grid's project and task lists are filled each time they open.
    Config->ProjectsChanged = false;
    // Only the project and task flags are cleared here. The other flags stay as they are and are
    // cleared elsewhere if at all.
    Config->TasksChanged = false;
    return changed;
}

void TTimesheetView::ShowSubjectListsForLevel()
{
    // Only the employee label and list follow the level; the equipment list is not touched here.
    const bool manager = IsManagerLevel();
    lblEmployee->setVisible(manager);
    cboEmployee->setVisible(manager);
}

void TTimesheetView::ShowLoggedInUser()
{
    // Project approval mode is turned off first, so the load below shows the user's own sheet and
    // not a project's.
    SetProjectApprovalMode(false);
    RefillSubjectLists();
    if (Config->LimitProjectsByEmployee)
        DM->FillProjectCombo(*cboProject->List(), QString(), Config->LoginID, true,
                             BillingType == kOvertimeHours);
    if (Config->LimitTasksByEmployee)
        DM->FillTaskCombo(*cboTask->List(), QString(), Config->LoginID, true);
    // A declined save offer leaves the previous sheet shown; the result is not checked.
    LoadTimeSheet(rgBillingTypeIndex());
    dateTyped_ = false;
}

void TTimesheetView::ClearSubjectChoices()
{
    // Only the combos are cleared; Config's employee and equipment IDs keep their values.
    cboEmployee->ClearChoice();
    cboEquipment->ClearChoice();
}
