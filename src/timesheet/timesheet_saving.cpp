// Saving the timesheet shown: the one gate every save path goes through, the questions about
// long days, the sick-day limit and the write that replaces the period's records; also Delete
// timesheet and Clear timesheet.

#include "timesheet/timesheet_view.h"

#include "config/config.h"
#include "config/localizer.h"
#include "data/data_module.h"
#include "data/write_transaction.h"
#include "platform/lookup_combo.h"
#include "platform/mf_string_grid.h"
#include "util/busy_cursor.h"
#include "util/errors.h"
#include "util/messages.h"

namespace {

void Warn(const QString& text)
{
    MsgBox(text, mbOK | mbIconWarning);
}

} // namespace

// A timesheet this user may not save (another user's, a project's, a closed or locked week) is not
// offered: there is nothing the answer could do.
bool TTimesheetView::OfferToSaveModified(const QString& question)
{
    if (!IsGridModified() || timesheet_.ReadOnlyCause(Config->LoginID) != TTimesheetModel::TReadOnly::No)
        return true;
    if (ConfirmMsg(TranslateMsg(question), mbYesNo) != idYes)
        return true;
    return SaveShownTimesheet();
}

void TTimesheetView::Savetimesheet1Click()
{
    SaveShownTimesheet();
}

// Whichever command asks, the save comes here: it writes the grid under the subject and period the
// timesheet was loaded for, and it says why whenever it does not save.
bool TTimesheetView::SaveShownTimesheet()
{
    CommitGridEditor();
    if (!EnsureDatabaseForSave())
        return false;
    if (const QString reason = timesheet_.ReadOnlyReason(Config->LoginID); !reason.isEmpty()) {
        Warn(reason);
        return false;
    }
    if (const QString warning = timesheet_.MissingSubjectWarning(Config->EmployeeTerm); !warning.isEmpty()) {
        Warn(warning);
        return false;
    }
    const int reconnections = DM->Reconnections();
    bool saved = false;
    try {
        saved = CheckAndWriteGrid();
    } catch (const ETimesheetNotSaved& refusal) {
        return RefusedSave(refusal);
    } catch (const EDatabaseError& error) {
        if (!IsLostConnection(DM->Dialect(), error) || !ReconnectForSave())
            return FailedSave(error.Message());
        try {
            saved = CheckAndWriteGrid();
        } catch (const ETimesheetNotSaved& refusal) {
            return RefusedSave(refusal);
        }
    } catch (const TError& error) {
        return FailedSave(error.Message());
    }
    if (DM->Reconnections() != reconnections)
        emit NoticeShown(
            TranslateMsg(QStringLiteral("The connection to the database was lost and has been restored.")),
            10000);
    emit CommandsMayChange(TCommandEvent::TimesheetSaved);
    return saved;
}

// A connection the server dropped is opened again with the settings already known. A failure is
// said here; a restored connection is said once the save is done.
bool TTimesheetView::EnsureDatabaseForSave()
{
    if (DM && DM->ConnectionLost() && !ReconnectForSave())
        return false;
    if (DatabaseReady())
        return true;
    Warn(TranslateMsg(
        QStringLiteral("The timesheet could not be saved: there is no connection to the database.")));
    return false;
}

bool TTimesheetView::ReconnectForSave()
{
    if (!DM->Reconnect()) {
        Warn(TranslateMsg(
                 QStringLiteral("The timesheet could not be saved: the connection to the database was lost "
                                "and could not be restored.")) +
             QLatin1Char(' ') + DM->ErrorMsg);
        return false;
    }
    return true;
}

bool TTimesheetView::FailedSave(const QString& reason)
{
    Warn(TranslateMsg(QStringLiteral("The timesheet could not be saved:")) + QLatin1Char(' ') + reason);
    return false;
}

// Nothing was written and the grid keeps what was typed. A record that is gone was still offered
// by a list filled before another computer renamed or deleted it: the lists are filled again.
bool TTimesheetView::RefusedSave(const ETimesheetNotSaved& refusal)
{
    if (refusal.Cause != ETimesheetNotSaved::TCause::ChangedSinceLoad) {
        FillAccountLists();
        RefillSubjectLists();
    }
    return FailedSave(RefusalText(refusal));
}

QString TTimesheetView::RefusalText(const ETimesheetNotSaved& refusal) const
{
    const QString kept =
        TranslateMsg(QStringLiteral("Nothing was saved; the hours you typed are still in the grid."));
    switch (refusal.Cause) {
    case ETimesheetNotSaved::TCause::ChangedSinceLoad:
        return TranslateMsg(QStringLiteral(
                   "the hours stored for this period were changed on another computer or in the data "
                   "manager after the timesheet was loaded, and saving would replace them.")) +
               QLatin1Char(' ') + kept + QLatin1Char(' ') +
               TranslateMsg(QStringLiteral("To see the stored hours, load the period again; answering No to "
                                           "saving then gives up the hours typed."));
    case ETimesheetNotSaved::TCause::SubjectGone: {
        const QString term =
            timesheet_.IsEquipment() ? TranslateMsg(QStringLiteral("equipment")) : Config->EmployeeTerm;
        return TranslateMsg(QStringLiteral("the %1 \"%2\" no longer exists: it was renamed or deleted "
                                           "meanwhile. The lists have been refreshed."))
                   .arg(term, refusal.ID) +
               QLatin1Char(' ') + kept;
    }
    case ETimesheetNotSaved::TCause::AccountGone:
        break;
    }
    const int col = refusal.Column;
    QString shown = refusal.ID;
    for (int row = 1; row < sgTimeSheet->RowCount(); ++row)
        if (AccountID(col, row) == refusal.ID && !sgTimeSheet->Cells(col, row).isEmpty()) {
            shown = sgTimeSheet->Cells(col, row);
            break;
        }
    const QString named = shown == refusal.ID ? QStringLiteral("\"%1\"").arg(shown)
                                              : QStringLiteral("\"%1\" (%2)").arg(shown, refusal.ID);
    return TranslateMsg(
               QStringLiteral("the %1 %2 no longer exists: it was renamed or deleted meanwhile. The "
                              "lists have been refreshed; choose it again in the rows that show it."))
               .arg(sgTimeSheet->Cells(col, 0), named) +
           QLatin1Char(' ') + kept;
}

// The rows checked as a save checks them, the questions asked, and the write.
bool TTimesheetView::CheckAndWriteGrid()
{
    QList<TEnteredRow> rows = GridRows();
    const TTimesheetRules rules = TimesheetRulesOf(*Config);
    const TRowCheck check = timesheet_.CheckRows(
        rows, rules, [this](const TAccountIDs& values) { return CheckAccountsExist(values); });
    ShowCutDays(rows);
    if (!check.Failure.isEmpty()) {
        Warn(check.Failure);
        return false;
    }
    if (check.Over18 &&
        ConfirmMsg(TranslateMsg(QStringLiteral("Are you sure you want to bill over 18 hours a day?")),
                   mbYesNo) != idYes)
        return false;
    if (check.Over24)
        Warn(TranslateMsg(QStringLiteral(
            "At least one day had over 24 hours charged to it. This has been set to 24 hours.")));
    const QList<TTimeEntry> entries = timesheet_.EntriesOf(rows, rules);
    if (ExceedsSickDayLimit(entries)) {
        Warn(TranslateMsg(QStringLiteral("You have already used up all your sick days for this year.")));
        return false;
    }
    TBusyCursor busy;
    timesheet_.SetStoredFingerprint(
        WriteTimesheet(*DM, timesheet_.SaveOf(entries, Config->HoursPerDay, Config->NoHolidaysOnWeekends)));
    sgTimeSheet->Modified = false;
    return true;
}

// An open cell editor or list hands its value to the grid, so that what the user sees is what is
// asked about and saved.
void TTimesheetView::CommitGridEditor()
{
    for (TLookupCombo* list : {cboClient, cboProject, cboTask, cboPhases, cboActions})
        if (list->isVisible())
            cboProjectExit(list);
    if (sgTimeSheet->isEnabled() && isVisible())
        sgTimeSheet->setFocus(Qt::OtherFocusReason);
    sgTimeSheet->CommitOpenEditor();
}

bool TTimesheetView::IsGridModified()
{
    CommitGridEditor();
    return sgTimeSheet->Modified;
}

QList<TEnteredRow> TTimesheetView::GridRows() const
{
    QList<TEnteredRow> rows;
    for (int row = 1; row < sgTimeSheet->RowCount(); ++row) {
        TEnteredRow entered;
        for (int col = kClientColumn; col <= kActionColumn; ++col) {
            entered.Texts[static_cast<size_t>(col)] = sgTimeSheet->Cells(col, row);
            entered.IDs[static_cast<size_t>(col)] = AccountID(col, row);
        }
        for (int col = kFirstDayColumn; col < Config->cCommentsColumn; ++col) {
            entered.Days.append(sgTimeSheet->Cells(col, row));
            const TTimeRecord* day = sgTimeSheet->Record(col, row);
            entered.DayComments.append(day ? day->Text : QString());
        }
        entered.Comment = sgTimeSheet->Cells(Config->cCommentsColumn, row);
        rows.append(entered);
    }
    return rows;
}

// Days cut to 24 hours by the check show what is saved.
void TTimesheetView::ShowCutDays(const QList<TEnteredRow>& rows)
{
    for (int i = 0; i < rows.size(); ++i)
        for (int day = 0; day < rows[i].Days.size(); ++day)
            if (sgTimeSheet->Cells(kFirstDayColumn + day, i + 1) != rows[i].Days[day])
                sgTimeSheet->SetCells(kFirstDayColumn + day, i + 1, rows[i].Days[day]);
}

// Every account named must be active, and a name shown must have found its ID. A task or phase typed
// by hand that does not exist yet is created, and stays even when the save stops later.
QString TTimesheetView::CheckAccountsExist(const TAccountIDs& values)
{
    const auto invalid = [&](int col) {
        return values[static_cast<size_t>(col)] + QLatin1Char(' ') +
               TranslateMsg(QStringLiteral("is not a valid")) + QLatin1Char(' ') +
               sgTimeSheet->Cells(col, 0) + QLatin1Char('.');
    };
    using TActiveTest = bool (TDM::*)(const QString&);
    const TActiveTest isActive[] = {&TDM::IsActiveClient, &TDM::IsActiveProject, &TDM::IsActiveTask,
                                    &TDM::IsActivePhase, &TDM::IsActiveAction};
    for (int col = kClientColumn; col <= kActionColumn; ++col) {
        const QString& value = values[static_cast<size_t>(col)];
        if (value.isEmpty() || (DM->*isActive[col])(value))
            continue;
        if (col == kTaskColumn && Config->ManualTaskEntry && !DM->TaskExists(value))
            CreateManualTask(DM->qry1, value);
        else if (col == kPhaseColumn && Config->ManualPhaseEntry)
            CreateManualPhase(DM->qry1, value);
        else
            return invalid(col);
    }
    return QString();
}

// The limit counts the sick hours this save adds: those of the grid less those it replaces.
bool TTimesheetView::ExceedsSickDayLimit(const QList<TTimeEntry>& entries) const
{
    if (timesheet_.BillingType() != kSickdayHours || Config->MaxSickDays == 0 || Config->HoursPerDay <= 0)
        return false;
    double gridHours = 0;
    for (const TTimeEntry& entry : entries)
        gridHours += entry.Hours;
    const TTimesheetIdentity& shown = timesheet_.Identity();
    double storedHours = 0;
    for (const TTimeEntry& entry :
         ReadTimeRecords(DM->qry1, shown.Subject, kSickdayHours, shown.PeriodStart, shown.PeriodEnd))
        storedHours += entry.Hours;
    const double newHours = gridHours - storedHours;
    if (newHours <= 0)
        return false;
    const double usedDays = DM->GetSickDaysThisYear(shown.Subject.KeyValue);
    return Config->MaxSickDays < usedDays + newHours / Config->HoursPerDay;
}

// Deleting is a save of nothing, without holiday records: it is refused where a save would be, also
// when the stored records are no longer those shown.
void TTimesheetView::Deletetimesheet1Click()
{
    if (!DatabaseReady())
        return;
    if (const QString reason = timesheet_.ReadOnlyReason(Config->LoginID); !reason.isEmpty()) {
        Warn(reason);
        return;
    }
    try {
        timesheet_.SetStoredFingerprint(WriteTimesheet(*DM, timesheet_.SaveOf({}, 0, false)));
    } catch (const ETimesheetNotSaved& refusal) {
        RefusedSave(refusal);
        return;
    } catch (const TError& error) {
        FailedSave(error.Message());
        return;
    }
    ClearTimeSheet();
    SumDayColumns();
}

// A command of this window that changed the stored records itself (a submission, an approval)
// leaves the timesheet as current as it was: its own change is no reason to refuse the next save.
void TTimesheetView::KeepStoredRecordsCurrent(const std::function<void()>& ownChange)
{
    const bool current = timesheet_.IsLoaded() && ShownPeriodFingerprint() == timesheet_.StoredFingerprint();
    ownChange();
    if (current)
        timesheet_.SetStoredFingerprint(ShownPeriodFingerprint());
}

QByteArray TTimesheetView::ShownPeriodFingerprint() const
{
    const TTimesheetIdentity& shown = timesheet_.Identity();
    return PeriodFingerprint(DM->qry2, shown.Subject, shown.BillingType, shown.PeriodStart, shown.PeriodEnd);
}

void TTimesheetView::Cleartimesheet1Click()
{
    if (ConfirmMsg(TranslateMsg(QStringLiteral("Are you sure you want to clear your timesheet data?")),
                   mbYesNo) != idYes)
        return;
    ClearTimeSheet();
    SumDayColumns();
}
