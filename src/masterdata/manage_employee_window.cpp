/*
 * Builds the employee window on the shared record window. Most fields go through the generic Add
 * helpers. The password gets its own edit and its own save rule: it is added to the saved values
 * only when one is typed or the record is new, and the edit is emptied after every load, new
 * record and save. CheckFields accepts a level only if it is one of the fixed entries. Leaving the
 * e-mail edit only warns, and a save of a manager-level employee refills the manager pick.
 */
#include "masterdata/manage_employee_window.h"

#include "data/data_module.h"
#include "data/password_hash.h"
#include "data/text_limits.h"
#include "masterdata/record_terms.h"
#include "platform/lookup_combo.h"
#include "util/addresses.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

const QString kTable = QStringLiteral("Employees");
const QString kPasswordColumn = QStringLiteral("Password");
// The edits have always taken passwords of up to ten characters; the column holds their hash.
constexpr int kPasswordLength = 10;
// The empty entry is a valid level, but IsManagerLevel rejects it.
const QStringList kLevels = {QString(), QStringLiteral("A"), QStringLiteral("M"), QStringLiteral("T")};

TRecordWindowDescriptor EmployeeDescriptor()
{
    TRecordWindowDescriptor window;
    window.ObjectName = QStringLiteral("frmManageEmployee");
    window.Caption = QStringLiteral("Manage Employees");
    window.Table = {kTable, QStringLiteral("EmployeeID"), QStringLiteral("Active")};
    window.ListName = QStringLiteral("cboEmployee");
    window.KeyEditName = QStringLiteral("edtEmployeeID");
    window.KeyLabelName = QStringLiteral("lblEmployeeID");
    window.KeyCaption = QStringLiteral("Employee ID:");
    // The key label is built from the configured employee term.
    window.KeyLabel = [] { return TermID(Config->EmployeeTerm); };
    window.Noun = QStringLiteral("employee");
    window.RequiredColumn = QStringLiteral("Name");
    window.RequiredMessage = QStringLiteral("You must enter a name.");
    window.ChangeFlag = &TConfig::EmployeesChanged;
    window.HelpContext = 110;
    window.FillRecordList = [](TLookupList& list) { DM->FillEmployeeCombo(list, false, false); };
    // A new window starts on the configured employee's record.
    window.InitialKey = [] { return Config->EmployeeID; };
    return window;
}

int LengthOf(const QString& column)
{
    return TextColumnLength(kTable, column);
}

bool IsValidLevel(const QString& level)
{
    // Case is ignored, so "a" is accepted like "A".
    return kLevels.contains(level, Qt::CaseInsensitive);
}

// Levels whose employees may be chosen as a manager.
bool IsManagerLevel(const QString& level)
{
    // Every entry except the empty one qualifies: "m" gives true, while "" and "X" give false.
    return !level.isEmpty() && kLevels.contains(level, Qt::CaseInsensitive);
}

} // namespace

TfrmManageEmployee::TfrmManageEmployee(QWidget* parent) : TRecordWindow(EmployeeDescriptor(), parent)
{
    edtName = AddText(QStringLiteral("Name"), QStringLiteral("edtName"), QStringLiteral("Name:"),
                      LengthOf(QStringLiteral("Name")));
    cboDivision =
        AddPick(QStringLiteral("DivisionID"), QStringLiteral("cboDivision"), QStringLiteral("Division ID:"),
                [](TLookupList& list) { DM->FillDivisionCombo(list, false); });
    edtShift = AddText(QStringLiteral("ShiftID"), QStringLiteral("edtShift"), QStringLiteral("Shift ID:"),
                       LengthOf(QStringLiteral("ShiftID")));
    edtRate = AddRate(QStringLiteral("Rate"), QStringLiteral("edtRate"), QStringLiteral("Rate:"));
    edtPassword = AddPasswordEdit();
    edtLevel = AddItemText(QStringLiteral("Level"), QStringLiteral("edtLevel"), QStringLiteral("Level:"),
                           kLevels, 1);
    edtEMail = AddText(QStringLiteral("EMail"), QStringLiteral("edtEMail"), QStringLiteral("EMail:"),
                       LengthOf(QStringLiteral("EMail")));
    cboManager = AddPick(QStringLiteral("Manager"), QStringLiteral("cboManager"), QStringLiteral("Manager:"),
                         [](TLookupList& list) { DM->FillManagerCombo(list, true); });
    cboType = AddItemIndex(QStringLiteral("Type"), QStringLiteral("cboType"), QStringLiteral("Type:"),
                           {QStringLiteral("Regular"), QStringLiteral("Hourly")});
    edtBankedTime = AddBalance(QStringLiteral("BankedTime"), QStringLiteral("edtBankedTime"),
                               QStringLiteral("Banked time:"));
    edtHolidayTime = AddBalance(QStringLiteral("HolidayTime"), QStringLiteral("edtHolidayTime"),
                                QStringLiteral("Holiday time:"));
    edtDeptNo = AddText(QStringLiteral("DeptNo"), QStringLiteral("edtDeptNo"), QStringLiteral("Dept#:"),
                        LengthOf(QStringLiteral("DeptNo")));
    chkActive = AddFlag(QStringLiteral("Active"), QStringLiteral("chkActive"), QStringLiteral("Active"));
    // editingFinished fires on Return or when focus leaves the edit, so the address is checked as
    // the user moves on.
    connect(edtEMail, &QLineEdit::editingFinished, this, [this] { edtEMailExit(); });
}

QLineEdit* TfrmManageEmployee::AddPasswordEdit()
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("edtPassword"));
    // The constant caps what can be typed; the column itself receives the hash.
    edit->setMaxLength(kPasswordLength);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    AddOwnField(edit, QStringLiteral("Password:"), QStringLiteral("lblPassword"));
    return edit;
}

void TfrmManageEmployee::ResetPassword(bool forNewEmployee)
{
    edtPassword->clear();
    // The placeholder tells the user what an empty edit will do for this record.
    edtPassword->setPlaceholderText(forNewEmployee ? Translated(QStringLiteral("empty: no password"))
                                                   : Translated(QStringLiteral("empty: unchanged")));
}

// An address that is plainly wrong is pointed out at once; an empty one is no address at all.
void TfrmManageEmployee::edtEMailExit()
{
    const QString address = edtEMail->text();
    // Blanks alone count as no address, but a non-empty address is checked untrimmed. The warning
    // does not block anything, because CheckFields here does not look at the e-mail.
    if (!address.trimmed().isEmpty() && IsInvalidEmailAddress(address))
        Warn(QStringLiteral("This is not a valid email address."));
}

bool TfrmManageEmployee::CheckFields()
{
    if (IsValidLevel(edtLevel->currentText()))
        return true;
    Warn(QStringLiteral("The security level entered is not valid."));
    edtLevel->setFocus();
    // The whole level text is selected so the user can type over it.
    edtLevel->lineEdit()->selectAll();
    return false;
}

// The login compares what is typed without its surrounding blanks, so the password is kept so too.
// Editing an employee without typing a password keeps the one he has; a new employee's empty edit
// means no password.
void TfrmManageEmployee::AddValuesToSave(TRecordValues& values, bool creating)
{
    // The base adds the generic fields first; the password column is appended after them.
    TRecordWindow::AddValuesToSave(values, creating);
    const QString password = edtPassword->text().trimmed();
    // For example, editing an employee with only blanks typed gives an empty password, so no
    // column is added and the stored password stays as it is. A new employee with an empty edit
    // stores StoredPasswordFor("").
    if (!password.isEmpty() || Mode() == TMode::New)
        values.append({kPasswordColumn, StoredPasswordFor(password)});
}

void TfrmManageEmployee::AfterLoad(const TStoredRecord*)
{
    // The record is ignored, so the stored password is never read into the edit.
    ResetPassword(false);
}

void TfrmManageEmployee::AfterNew()
{
    ResetPassword(true);
}

void TfrmManageEmployee::AfterSave(const QString&)
{
    ResetPassword(false);
    // Only a manager-level level refills the manager pick, so a newly saved manager can be chosen
    // at once. Saving a lower level leaves the pick as it was.
    if (IsManagerLevel(edtLevel->currentText()))
        RefillPick(cboManager);
}
