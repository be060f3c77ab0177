// Submitting, approving and rejecting the timesheet shown, and the project approval mode in which a
// manager sees and approves every employee's hours on one project.

#include "timesheet/timesheet_view.h"

#include "config/config.h"
#include "config/localizer.h"
#include "data/data_module.h"
#include "mail/mail.h"
#include "platform/lookup_combo.h"
#include "platform/mf_string_grid.h"
#include "timesheet/approval_store.h"
#include "util/busy_cursor.h"
#include "util/messages.h"
#include "util/quor_time.h"

#include <QLabel>

namespace {

// Only Yes counts; any other result of the box gives false.
bool Confirmed(const QString& question)
{
    return ConfirmMsg(TranslateMsg(question), mbYesNo) == idYes;
}

} // namespace

// Collects the shown timesheet's subject, mode and period start with the configured flag values;
// toInt gives 0 for a setting that is not a number.
TApprovalWeek TTimesheetView::ShownApprovalWeek() const
{
    TApprovalWeek week;
    week.Subject = timesheet_.Identity().Subject;
    week.ByProject = timesheet_.ProjectMode();
    week.WeekStart = timesheet_.PeriodStart();
    week.True = Config->SQLTrue.toInt();
    week.False = Config->SQLFalse.toInt();
    return week;
}

void TTimesheetView::CloseGridUnlessAdministrator()
{
    // Editability is read back from the timesheet afterwards, so the grid matches whatever lock
    // state results.
    timesheet_.CloseUnlessAdministrator();
    ShowGridEditable(timesheet_.IsEditable());
}

// Sends a notice to an employee; false when the mail could not go.
bool TTimesheetView::MailEmployee(const QString& subject, const QString& body)
{
    const QString recipient = DM->GetEmployeeEMail(timesheet_.Identity().Subject.KeyValue).trimmed();
    // An employee with no address counts as success: nothing is sent and no error is shown.
    if (recipient.isEmpty())
        return true;
    // The configuration holds one mail object; each call overwrites its recipient, subject and
    // body.
    TMail& mail = *Config->Mail;
    mail.Too = recipient;
    mail.Subject = subject;
    mail.Body = body;
    return mail.SendEmail();
}

// --- Submit --------------------------------------------------------------------------------------

void TTimesheetView::btnSubmitClick()
{
    const TApprovalWeek week = ShownApprovalWeek();
    if (!DatabaseReady() || week.Subject.KeyValue.isEmpty())
        return;
    if (!OfferToSaveModified(QStringLiteral("Time sheet has been modified, save now?")))
        return;
    // The hours check reads stored records, which is why it comes after the offer to save.
    if (!SubmissionHoursAccepted(week))
        return;
    {
        // The busy cursor lasts only for the store call and ends before the later steps.
        TBusyCursor busy;
        // The timesheet is marked submitted below only once this call has returned.
        KeepStoredRecordsCurrent([&] {
            SubmitWeek(*DM, week, week.Subject.KeyValue, TranslateMsg(QStringLiteral("submitted timesheet")));
        });
    }
    timesheet_.MarkSubmitted();
    CloseGridUnlessAdministrator();
    ShowStatus(QStringLiteral("Submitted"));
    emit CommandsMayChange(TCommandEvent::TimesheetSubmitted);
    if (rgBillingTypeIndex() != kRegularHours) {
        // The save was offered once already; hours the user chose not to save are not asked about again.
        sgTimeSheet->Modified = false;
        // Both the index and its handler are set, so after a submission made from another billing
        // type the view moves to regular hours.
        SetBillingTypeIndex(kRegularHours);
        rgBillingTypeClick(kRegularHours);
    }
    // Puts the cursor on the first data row, keeping the current column, or column 0 when Col() is
    // below 0.
    if (sgTimeSheet->RowCount() > 1)
        sgTimeSheet->SetCurrentCell(std::max(sgTimeSheet->Col(), 0), 1);
}

// The week's hours against the normal and the largest week: a short or long week is questioned, a
// week beyond an enforced maximum refused.
bool TTimesheetView::SubmissionHoursAccepted(const TApprovalWeek& week)
{
    double total = 0;
    {
        // The busy cursor ends before any question is asked.
        TBusyCursor busy;
        total = WeekTotalHours(DM->qry1, week);
    }
    // Equipment skips the short-week question. With HoursPerWeek 40, 36 hours asks, and No ends
    // the submission.
    if (!timesheet_.IsEquipment() && total < Config->HoursPerWeek &&
        !Confirmed(
            QStringLiteral("You have entered less hours than are normal. Are you sure you want to submit "
                           "this timesheet?")))
        return false;
    // A maximum of 0 or less means no limit. With 50, 48 hours passes, while 52 is refused when
    // enforced and questioned otherwise.
    if (Config->MaxHoursPerWeek <= 0 || total <= Config->MaxHoursPerWeek)
        return true;
    if (Config->EnforceMaxHoursPerWeek) {
        MsgBox(TranslateMsg(QStringLiteral("You have entered more hours than are allowed.")),
               mbOK | mbIconWarning);
        return false;
    }
    return Confirmed(QStringLiteral(
        "You have entered more hours than are normal. Are you sure you want to submit this timesheet?"));
}

// --- Approve -------------------------------------------------------------------------------------

void TTimesheetView::Approvetimesheet1Click()
{
    const TApprovalWeek week = ShownApprovalWeek();
    // Project mode needs a chosen project; otherwise a subject key is needed.
    if (!DatabaseReady() || (week.ByProject ? week.Subject.Project : week.Subject.KeyValue).isEmpty())
        return;
    // What is approved is what is stored: the hours typed are saved first, or shown no more.
    if (!OfferToSaveModified(QStringLiteral("Time sheet has been modified, save now?")))
        return;
    if (sgTimeSheet->Modified) {
        sgTimeSheet->Modified = false;
        LoadShownTimesheet(timesheet_.BillingType());
    }
    // Answering No here stops the approval before anything is written.
    if (DM->HasUnusualHolidayHours(week.WeekStart) &&
        !Confirmed(QStringLiteral(
            "At least one day has an unusual value for holiday hours. Are you sure you want to "
            "approve this timesheet?")))
        return;
    // This busy cursor lasts to the end of the method, mail included.
    TBusyCursor busy;
    TApproval approval;
    // A week approved before has banked its overtime already.
    approval.BankOvertime = !week.ByProject && !timesheet_.IsEquipment() && !timesheet_.Lock().Approved;
    // ApproveWeek banks nothing when this is 0 or less, even with BankOvertime set.
    approval.HoursPerWeek = Config->HoursPerWeek;
    KeepStoredRecordsCurrent([&] {
        ApproveWeek(*DM, week, approval, week.Subject.KeyValue,
                    TranslateMsg(QStringLiteral("approved timesheet")));
    });
    timesheet_.MarkApproved();
    CloseGridUnlessAdministrator();
    ShowStatus(week.ByProject ? QStringLiteral("Project approved") : QStringLiteral("Approved"));
    // Approval mail goes only for an employee's own week and only with EmailOnApproved; whether it
    // was sent is not checked.
    if (!timesheet_.IsEquipment() && !week.ByProject && Config->EmailOnApproved)
        MailEmployee(TranslateMsg(QStringLiteral("Timesheet approved")),
                     TranslateMsg(QStringLiteral(
                         "This is a notification that your timesheet for the week starting ")) +
                         ShortDateText(week.WeekStart) + QLatin1Char(' ') +
                         TranslateMsg(QStringLiteral("has been approved.")));
}

// --- Reject --------------------------------------------------------------------------------------

void TTimesheetView::Rejecttimesheet1Click()
{
    const TApprovalWeek week = ShownApprovalWeek();
    if (!DatabaseReady() || (week.ByProject ? week.Subject.Project : week.Subject.KeyValue).isEmpty())
        return;
    {
        // Rejection offers no save and asks no question before writing.
        TBusyCursor busy;
        KeepStoredRecordsCurrent([&] {
            RejectWeek(*DM, week, week.Subject.KeyValue, TranslateMsg(QStringLiteral("rejected timesheet")));
        });
    }
    timesheet_.MarkRejected();
    // Rejection mail needs SendEmailReminders. A warning appears only when sending fails and
    // LastMailError has text, so an employee with no address gets no warning.
    if (!timesheet_.IsEquipment() && !week.ByProject && Config->SendEmailReminders &&
        !MailEmployee(TranslateMsg(QStringLiteral("Rejected Timesheet")),
                      TranslateMsg(QStringLiteral("The timesheet you submitted for the week of")) +
                          QLatin1Char(' ') + ShortDateText(week.WeekStart) + QLatin1Char(' ') +
                          TranslateMsg(QStringLiteral("has been rejected."))) &&
        !LastMailError().isEmpty())
        MsgBox(LastMailError(), mbOK | mbIconWarning);
    // This runs after MarkRejected, so editability follows the rejected state.
    CloseGridUnlessAdministrator();
    ShowStatus(QStringLiteral("Rejected"));
    emit CommandsMayChange(TCommandEvent::TimesheetRejected);
}

// --- Project approval mode -----------------------------------------------------------------------

void TTimesheetView::SetProjectApprovalMode(bool on)
{
    projectApprovalMode_ = on;
    lblEmployee->setText((on ? Config->ProjectTerm : Config->EmployeeTerm) + QLatin1Char(':'));
    // The employee list shows only outside project mode, and only for manager-level users.
    cboEmployee->setVisible(!on && IsManagerLevel());
    cboApproveProject->setVisible(on);
    emit CommandsMayChange(TCommandEvent::ProjectModeSwitched);
    // Switching off, or having no database, stops after the visible changes; the project list is
    // refilled only when switching on.
    if (!on || !DatabaseReady())
        return;
    // The chosen ID is kept across the refill and restored afterwards, so refreshing the list does
    // not drop the selection.
    const QString chosen = cboApproveProject->CurrentID();
    DM->FillProjectCombo(*cboApproveProject->List(), QString(), Config->LoginID, true,
                         BillingType == kOvertimeHours);
    cboApproveProject->SetCurrentID(chosen);
}

void TTimesheetView::cboApproveProjectClick()
{
    // The choice goes into the configuration before the reload, which uses the billing type
    // selected now.
    Config->ApproveProject = cboApproveProject->CurrentID();
    LoadTimeSheet(rgBillingTypeIndex());
}
