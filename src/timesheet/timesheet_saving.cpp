// Saving the main window's timesheet: the validation of every row, the questions about long days,
// the sick-day limit, and the write that replaces the period's records; also Delete timesheet and
// Clear timesheet.

#include "shell/main_window.h"

#include "config/config.h"
#include "data/data_module.h"
#include "platform/mf_string_grid.h"
#include "shell/localizer.h"
#include "util/busy_cursor.h"
#include "util/errors.h"
#include "util/messages.h"
#include "util/quor_strings.h"

#include <QAction>

namespace {

constexpr int kMaxTaskLength = 15;

void Warn(const QString& text)
{
    MsgBox(text, mbOK | mbIconWarning);
}

// What one account column requires: whether it must be filled, whether it is hidden, and its term.
struct TAccountRule
{
    int Column;
    bool Forced;
    bool Hidden;
    QString Term;
};

} // namespace

void TfrmTimeSheet::Savetimesheet1Click()
{
    if (!DatabaseReady())
        return;
    if (IsManagerLevel() && WritingSubject(*Config).KeyValue.isEmpty()) {
        if (Config->TrackingEquipment)
            Warn(TranslateMsg(QStringLiteral("You must select a piece of equipment before saving.")));
        else
            Warn(TranslateMsg(QStringLiteral("You must select an")) + QLatin1Char(' ') +
                 Config->EmployeeTerm + QLatin1Char(' ') + TranslateMsg(QStringLiteral("before saving.")));
        return;
    }
    if (sgTimeSheet->RowCount() - 1 > Config->TimesheetRows) {
        Warn(TranslateMsg(
            QStringLiteral("Your timesheet cannot be saved because it has more rows than the amount set "
                           "in the Timesheet Rows configuration setting.")));
        return;
    }
    if (sgTimeSheet->isEnabled())
        sgTimeSheet->setFocus(Qt::OtherFocusReason);
    sgTimeSheet->CommitOpenEditor();

    double lastHours = 0;
    bool over18 = false;
    bool over24 = false;
    if (!ValidateRows(lastHours, over18, over24))
        return;
    if (over18 &&
        ConfirmMsg(TranslateMsg(QStringLiteral("Are you sure you want to bill over 18 hours a day?")),
                   mbYesNo) != idYes)
        return;
    if (over24)
        Warn(TranslateMsg(
            QStringLiteral("At least one day had over 24 hours charged to it. This has been set to 24 "
                           "hours.")));
    if (ExceedsSickDayLimit()) {
        Warn(TranslateMsg(QStringLiteral("You have already used up all your sick days for this year.")));
        return;
    }
    WriteGrid();
    EnableApproveForLevel();
}

// Writes the grid in one transaction. A failure leaves the stored timesheet as it was and the grid
// modified, so the typed hours are still offered for saving.
void TfrmTimeSheet::WriteGrid()
{
    TTimesheetSave save;
    save.Subject = WritingSubject(*Config);
    save.From = dte;
    save.To = PeriodEnd(PeriodKind(), dte);
    save.BillingType = BillingType;
    save.Submitted = bSubmitted;
    save.Approved = bApproved;
    save.Entries = EntriesToSave();
    save.HoursPerDay = Config->HoursPerDay;
    save.NoHolidaysOnWeekends = Config->NoHolidaysOnWeekends;
    QString failure;
    try {
        TBusyCursor busy;
        WriteTimesheet(*DM, save);
        sgTimeSheet->Modified = false;
    } catch (const TError& error) {
        failure = error.Message();
    }
    if (!failure.isEmpty())
        Warn(failure);
}

bool TfrmTimeSheet::ValidateRows(double& lastHours, bool& over18, bool& over24)
{
    for (int row = 1; row < sgTimeSheet->RowCount(); ++row) {
        bool hasHours = false;
        for (int col = kFirstDayColumn; col < Config->cCommentsColumn; ++col) {
            if (sgTimeSheet->Cells(col, row).trimmed().isEmpty())
                continue;
            lastHours = CellHours(sgTimeSheet->Cells(col, row));
            if (lastHours > 0)
                hasHours = true;
            if (lastHours > 24) {
                sgTimeSheet->SetCells(col, row, QStringLiteral("24"));
                over24 = true;
            } else if (lastHours > 18) {
                over18 = true;
            }
        }
        if (!ValidateAccounts(ShownAccountValues(row), hasHours))
            return false;
    }
    return true;
}

// The account values the validation checks: the texts shown, or the IDs kept in the cells when the
// grid shows names while the lists hide their IDs.
TAccountIDs TfrmTimeSheet::ShownAccountValues(int row) const
{
    TAccountIDs values;
    for (int col = kClientColumn; col <= kActionColumn; ++col)
        values[static_cast<size_t>(col)] = sgTimeSheet->Cells(col, row);
    if (!(Config->IDsInFirstColumn && Config->HideIDColumn))
        return values;
    for (int col = kClientColumn; col <= kActionColumn; ++col) {
        if (const TTimeRecord* record = sgTimeSheet->Record(col, row); record && !IsTypedByHand(col))
            values[static_cast<size_t>(col)] = record->Text;
    }
    return values;
}

bool TfrmTimeSheet::ValidateAccounts(const TAccountIDs& values, bool hasHours)
{
    const auto required = [&](const TAccountRule& rule) {
        if (!rule.Forced || !hasHours || rule.Hidden || !values[static_cast<size_t>(rule.Column)].isEmpty())
            return true;
        Warn(TranslateMsg(QStringLiteral("You must enter a")) + QLatin1Char(' ') + rule.Term +
             QLatin1Char(' ') + TranslateMsg(QStringLiteral("for every timesheet entry.")));
        return false;
    };
    const QList<TAccountRule> firstRules = {
        {kClientColumn, Config->ForceClient, Config->HideClientColumn, Config->ClientTerm},
        {kProjectColumn, Config->ForceProject, Config->HideProjectColumn, Config->ProjectTerm},
        {kTaskColumn, Config->ForceTask, Config->HideTaskColumn, Config->TaskTerm}};
    for (const TAccountRule& rule : firstRules)
        if (!required(rule))
            return false;
    if (Config->ManualTaskEntry && values[kTaskColumn].size() > kMaxTaskLength) {
        Warn(TranslateMsg(QStringLiteral("Tasks cannot be longer than 15 characters.")));
        return false;
    }
    if (!required({kPhaseColumn, Config->ForcePhase, Config->HidePhaseColumn, Config->PhaseTerm}) ||
        !required({kActionColumn, Config->ForceAction, Config->HideActionColumn, Config->ActionTerm}))
        return false;
    return ValidateAccountsExist(values);
}

// Every account named must be active. A task or phase typed by hand that does not exist yet is
// created, and stays even when the save stops later.
bool TfrmTimeSheet::ValidateAccountsExist(const TAccountIDs& values)
{
    const auto invalid = [&](int col) {
        Warn(values[static_cast<size_t>(col)] + QLatin1Char(' ') +
             TranslateMsg(QStringLiteral("is not a valid")) + QLatin1Char(' ') + sgTimeSheet->Cells(col, 0) +
             QLatin1Char('.'));
        return false;
    };
    const QString& client = values[kClientColumn];
    const QString& project = values[kProjectColumn];
    const QString& task = values[kTaskColumn];
    const QString& phase = values[kPhaseColumn];
    const QString& action = values[kActionColumn];
    if (!client.isEmpty() && !DM->IsActiveClient(client))
        return invalid(kClientColumn);
    if (!project.isEmpty() && !DM->IsActiveProject(project))
        return invalid(kProjectColumn);
    if (!task.isEmpty() && !DM->IsActiveTask(task)) {
        if (!Config->ManualTaskEntry || DM->TaskExists(task))
            return invalid(kTaskColumn);
        CreateManualTask(DM->qry1, task);
    }
    if (!phase.isEmpty() && !DM->IsActivePhase(phase)) {
        if (!Config->ManualPhaseEntry)
            return invalid(kPhaseColumn);
        CreateManualPhase(DM->qry1, phase);
    }
    if (!action.isEmpty() && !DM->IsActiveAction(action))
        return invalid(kActionColumn);
    return true;
}

// The limit counts the sick hours this save adds: those of the grid less those it replaces.
bool TfrmTimeSheet::ExceedsSickDayLimit() const
{
    if (rgBillingTypeIndex() != kSickdayHours || Config->MaxSickDays == 0 || Config->HoursPerDay <= 0)
        return false;
    double gridHours = 0;
    for (const TTimeEntry& entry : EntriesToSave())
        gridHours += entry.Hours;
    double storedHours = 0;
    for (const TTimeEntry& entry :
         ReadTimeRecords(DM->qry1, WritingSubject(*Config), kSickdayHours, dte, PeriodEnd(PeriodKind(), dte)))
        storedHours += entry.Hours;
    const double newHours = gridHours - storedHours;
    if (newHours <= 0)
        return false;
    const double usedDays = DM->GetSickDaysThisYear(Config->EmployeeID);
    return Config->MaxSickDays < usedDays + newHours / Config->HoursPerDay;
}

QList<TTimeEntry> TfrmTimeSheet::EntriesToSave() const
{
    QList<TTimeEntry> entries;
    const double increment = Config->MinimumBillingIncrement;
    for (int row = 1; row < sgTimeSheet->RowCount(); ++row) {
        TAccountIDs account;
        for (int col = kClientColumn; col <= kActionColumn; ++col)
            account[static_cast<size_t>(col)] =
                IsTypedByHand(col) ? sgTimeSheet->Cells(col, row) : AccountID(col, row);
        const QString rowComment = sgTimeSheet->Cells(Config->cCommentsColumn, row);
        for (int col = kFirstDayColumn; col < Config->cCommentsColumn; ++col) {
            const QString text = sgTimeSheet->Cells(col, row);
            if (text.trimmed().isEmpty())
                continue;
            TTimeEntry entry;
            entry.Account = account;
            entry.WorkDate = DateOfColumn(dte, col);
            entry.Hours = CellHours(text);
            if (increment > 0 && entry.Hours < increment)
                entry.Hours = increment;
            const TTimeRecord* day = sgTimeSheet->Record(col, row);
            entry.Comments = Config->DailyComments ? (day ? day->Text : QString()) : rowComment;
            entries.append(entry);
        }
    }
    return entries;
}

void TfrmTimeSheet::EnableApproveForLevel()
{
    const QChar level = Config->SecurityLevel;
    const bool approves =
        level == u'A' || ((level == u'M' || level == u'T') && Config->ManagersApproveTimesheets);
    SetCommandEnabled(Approvetimesheet1, approves);
    SetCommandEnabled(btnApprove, approves);
}

void TfrmTimeSheet::DeleteTimeSheetRecords()
{
    DeleteTimesheetRecords(DM->qry1, WritingSubject(*Config), dte, PeriodEnd(PeriodKind(), dte), BillingType);
}

void TfrmTimeSheet::Deletetimesheet1Click()
{
    if (!DatabaseReady())
        return;
    DeleteTimeSheetRecords();
    ClearTimeSheet();
    SumDayColumns();
}

void TfrmTimeSheet::Cleartimesheet1Click()
{
    if (ConfirmMsg(TranslateMsg(QStringLiteral("Are you sure you want to clear your timesheet data?")),
                   mbYesNo) != idYes)
        return;
    ClearTimeSheet();
    SumDayColumns();
}
