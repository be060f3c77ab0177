/*
 * Edits leave requests in a grid window, where the employee chosen in cboEmployee also selects
 * whose requests the grid lists. LoadFields copies the current row into the fields, and
 * RequestOfFields turns them back into a TLeaveRequest for SaveLeaveRequest or
 * ApproveLeaveRequest. Approval lives in dtpApproveDate, whose minimum date kNoDate stands for not
 * approved. Only security levels A and M may approve, and SetRecordButtons lets others edit or
 * delete only unapproved requests. Every store call is given Config->HoursPerDay.
 */
#include "masterdata/manage_leave_requests_window.h"

#include "config/config.h"
#include "config/localizer.h"
#include "data/data_module.h"
#include "data/leave_requests_store.h"
#include "data/text_limits.h"
#include "masterdata/record_terms.h"
#include "platform/data_grid.h"
#include "platform/lookup_combo.h"
#include "util/messages.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

// The request's columns as the grid gives them.
enum TColumn
{
    // Numbering starts at 1, so column 0 of the grid is never read here; the others follow as 2 to
    // 5.
    colEmployeeID = 1,
    colDateFrom,
    colDateTo,
    colReason,
    colApproveDate,
};

// Shown as "no date": the request is not approved.
const QDate kNoDate(1899, 12, 30);

// A null or unreadable value gives an invalid QDate, so a row with no DateTo opens on today.
QDate DateOrToday(const QVariant& value)
{
    const QDate date = value.toDate();
    return date.isValid() ? date : QDate::currentDate();
}

} // namespace

TfrmManageLeaveRequests::TfrmManageLeaveRequests(QWidget* parent)
    : TGridRecordWindow({.ObjectName = QStringLiteral("frmManageLeaveRequests"),
                         .Caption = QStringLiteral("Manage Leave Requests"),
                         .HelpContext = 178,
                         .Table = LeaveRequestsTable(),
                         .KeyLabelName = QStringLiteral("edtID"),
                         .KeyCaption = QStringLiteral("ID:"),
                         .Noun = QStringLiteral("leave request"),
                         .LoadCaption = QStringLiteral("&Load leave request"),
                         .DeleteCaption = QStringLiteral("&Delete leave request"),
                         .SaveEnabledOnNew = false},
                        parent)
{
    cboEmployee = NewPick(QStringLiteral("cboEmployee"));
    // Only the employee row keeps its label, since SetTermLabels renames it.
    lblEmployeeID = AddRow(cboEmployee, QStringLiteral("Employee ID:"), QStringLiteral("lblEmployeeID"));
    dtpFromDate = NewDate(QStringLiteral("dtpFromDate"));
    AddRow(dtpFromDate, QStringLiteral("From date:"), QStringLiteral("lblFromDate"));
    dtpToDate = NewDate(QStringLiteral("dtpToDate"));
    AddRow(dtpToDate, QStringLiteral("To date:"), QStringLiteral("lblToDate"));
    edtReason = NewEdit(QStringLiteral("edtReason"),
                        TextColumnLength(QStringLiteral("LeaveRequests"), QStringLiteral("Reason")));
    AddRow(edtReason, QStringLiteral("Reason:"), QStringLiteral("lblReason"));
    dtpApproveDate = NewDate(QStringLiteral("dtpApproveDate"));
    // As the minimum, kNoDate becomes the date that shows the special text; SetApproveDate and
    // RequestOfFields compare with the same constant.
    dtpApproveDate->setMinimumDate(kNoDate);
    dtpApproveDate->setSpecialValueText(QStringLiteral("no date"));
    // Disabled here and again in every SetReadOnly, so only the code ever sets the approval date.
    dtpApproveDate->setEnabled(false);
    AddRow(dtpApproveDate, QStringLiteral("Approve date:"), QStringLiteral("lblApproveDate"));

    btnApprove = AddButton(QStringLiteral("btnApprove"), QStringLiteral("&Approve"));
    btnApprove->setToolTip(QStringLiteral("Approve the current leave request"));
    // SetRecordButtons enables it once a record is shown to someone who may approve.
    btnApprove->setEnabled(false);

    // A choice in the list: the change of a value sent while the window fills it is no choice.
    connect(cboEmployee, &QComboBox::activated, this, [this] { cboEmployeeChange(); });
    connect(btnApprove, &QPushButton::clicked, this, [this] { btnApproveClick(); });
}

bool TfrmManageLeaveRequests::MayApprove() const
{
    // The same test also goes to FillEmployeeCombo in FillLists.
    return Config->SecurityLevel == u'A' || Config->SecurityLevel == u'M';
}

bool TfrmManageLeaveRequests::ShowsApprovedRequest() const
{
    // Any date other than kNoDate counts as approved.
    return dtpApproveDate->date() != kNoDate;
}

void TfrmManageLeaveRequests::SetApproveDate(const QDate& date)
{
    // An invalid date, as from a null column, becomes kNoDate and shows as "no date".
    dtpApproveDate->setDate(date.isValid() ? date : kNoDate);
}

// ---- what the leave window adds ----

void TfrmManageLeaveRequests::FillLists()
{
    DM->FillEmployeeCombo(*cboEmployee->List(), MayApprove(), true);
}

void TfrmManageLeaveRequests::LoadFields()
{
    cboEmployee->SetCurrentID(DBGrid1->Value(colEmployeeID).toString());
    dtpFromDate->setDate(DateOrToday(DBGrid1->Value(colDateFrom)));
    dtpToDate->setDate(DateOrToday(DBGrid1->Value(colDateTo)));
    edtReason->setText(DBGrid1->Value(colReason).toString());
    // A null ApproveDate becomes kNoDate through SetApproveDate.
    SetApproveDate(DBGrid1->Value(colApproveDate).toDate());
}

void TfrmManageLeaveRequests::ClearFields()
{
    cboEmployee->ClearChoice();
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
    edtReason->clear();
    // An empty form is no approved request.
    SetApproveDate(QDate());
}

void TfrmManageLeaveRequests::SetReadOnly(bool readOnly)
{
    // The employee list also chooses whose requests the grid lists, so it stays enabled.
    for (QWidget* field : {static_cast<QWidget*>(dtpFromDate), static_cast<QWidget*>(dtpToDate),
                           static_cast<QWidget*>(edtReason)})
        field->setEnabled(!readOnly);
    // The approve date stays disabled whether readOnly is true or false.
    dtpApproveDate->setEnabled(false);
}

// Approved leave is drawn from the balance: only who may approve may change or delete it, and the
// balance follows (SaveLeaveRequest, DeleteLeaveRequest).
void TfrmManageLeaveRequests::SetRecordButtons(bool recordShown)
{
    TGridRecordWindow::SetRecordButtons(recordShown);
    // Example: someone who may not approve views an approved request, so recordShown is true,
    // MayApprove false and ShowsApprovedRequest true; mayChange is false and Edit and Delete stay
    // off.
    const bool mayChange = recordShown && (MayApprove() || !ShowsApprovedRequest());
    btnEdit->setEnabled(mayChange);
    btnDelete->setEnabled(mayChange);
    // Approve is offered on any shown request, approved or not; ApproveLeaveRequest reports when
    // it refuses.
    btnApprove->setEnabled(recordShown && MayApprove());
}

void TfrmManageLeaveRequests::AfterNew()
{
    btnDelete->setEnabled(false);
    btnApprove->setEnabled(false);
    // A new request by someone who may not approve starts on their own login ID.
    if (!MayApprove())
        cboEmployee->SetCurrentID(Config->LoginID);
    SetApproveDate(QDate());
}

void TfrmManageLeaveRequests::AfterEdit()
{
    // While editing, Approve would use unsaved field values through RequestOfFields, so both
    // buttons stay off.
    btnDelete->setEnabled(false);
    btnApprove->setEnabled(false);
}

bool TfrmManageLeaveRequests::CheckDateOrder() const
{
    // Equal dates pass, so a one-day leave has the same From and To date.
    if (dtpFromDate->date() <= dtpToDate->date())
        return true;
    // The wording is the program's own, kept as users know it.
    Warn(QStringLiteral("Your leave start date cannot be sooner that the leave end date."));
    dtpToDate->setFocus();
    return false;
}

bool TfrmManageLeaveRequests::CheckEmployee(const QString& message) const
{
    // The list's empty entry gives an empty ID and fails.
    if (!cboEmployee->CurrentID().isEmpty())
        return true;
    Warn(message);
    cboEmployee->setFocus();
    return false;
}

bool TfrmManageLeaveRequests::CheckFields()
{
    // Dates are checked first, so with both wrong only the date warning shows.
    return CheckDateOrder() &&
           CheckEmployee(QStringLiteral("You must enter an employee before you can save a leave request."));
}

TLeaveRequest TfrmManageLeaveRequests::RequestOfFields() const
{
    TLeaveRequest request;
    request.ID = ShownKey();
    request.EmployeeID = cboEmployee->CurrentID();
    request.DateFrom = dtpFromDate->date();
    request.DateTo = dtpToDate->date();
    request.Reason = edtReason->text();
    // ApproveDate stays unset while the edit shows kNoDate, so that date is never stored as a real
    // approval.
    if (dtpApproveDate->date() != kNoDate)
        request.ApproveDate = dtpApproveDate->date();
    return request;
}

QVariant TfrmManageLeaveRequests::WriteRecord()
{
    return SaveLeaveRequest(*DM, RequestOfFields(), Config->HoursPerDay);
}

void TfrmManageLeaveRequests::DeleteStored(const QVariant& key)
{
    // Deletion goes through the leave store with the hours per day, like saving.
    DeleteLeaveRequest(*DM, key, Config->HoursPerDay);
}

void TfrmManageLeaveRequests::SetTermLabels()
{
    lblEmployeeID->setText(TermSpaceID(Config->EmployeeTerm));
}

void TfrmManageLeaveRequests::PresetEmptyForm()
{
    // An empty grid opens on Config->EmployeeID, not the login ID.
    cboEmployee->SetCurrentID(Config->EmployeeID);
}

// ---- the handlers ----

void TfrmManageLeaveRequests::cboEmployeeChange()
{
    const QString chosen = cboEmployee->CurrentID();
    // The grid is refilled for the chosen ID in every mode, since the list is also its filter.
    ShowRecordsOf(chosen);
    if (Mode() != TMode::Browse) {
        // The employee of the request being typed changed.
        FieldChanged();
        return;
    }
    // The request shown is one the grid lists, so that Edit and Approve act on the employee it
    // belongs to.
    LoadCurrentRow();
    // With no row to load, Fill sets the choice back, so the list keeps showing the employee just
    // chosen.
    if (DBGrid1->IsEmpty())
        Fill([&] { cboEmployee->SetCurrentID(chosen); });
}

void TfrmManageLeaveRequests::btnApproveClick()
{
    // Both checks come before anything is drawn from the balance.
    if (!CheckEmployee(
            QStringLiteral("You must enter an employee before you can approve a leave request.")) ||
        !CheckDateOrder())
        return;
    // The lambda returns the stored ID, or nullopt when approval was refused and nothing is shown
    // as stored.
    StoreRecord([this]() -> std::optional<QVariant> {
        const TLeaveApproval approval =
            ApproveLeaveRequest(*DM, RequestOfFields(), Config->HoursPerDay, QDate::currentDate());
        if (!approval.Approved) {
            MsgBox(approval.Message, mbOK | mbIconWarning);
            return std::nullopt;
        }
        // Only the approve date is refreshed, from the request as ApproveLeaveRequest returned it.
        Fill([&] { SetApproveDate(approval.Request.ApproveDate); });
        // No message when no hours were drawn; amounts show with two decimals in the user's
        // locale.
        if (approval.HoursDrawn > 0)
            MsgBox(TranslateMsg(
                       QStringLiteral("Approved: %1 hours drawn from the holiday balance of %2, which is "
                                      "now %3 hours."))
                       .arg(QLocale().toString(approval.HoursDrawn, 'f', 2), approval.Request.EmployeeID,
                            QLocale().toString(approval.Balance, 'f', 2)),
                   mbOK | mbIconInformation);
        return approval.Request.ID;
    });
}
