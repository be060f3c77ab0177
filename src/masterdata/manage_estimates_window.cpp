/*
 * Builds the estimates window on a grid-based record window, whose grid DBGrid1 lists the
 * estimates. The constructor adds labelled rows of edits, picks, number edits and date pickers,
 * then finds the four pick labels by name for relabelling. The methods below do the window's own
 * work. LoadFields copies the grid's current row into the controls by column index. ClearFields
 * and SetReadOnly walk the Fields list. CheckFields validates the fields in a fixed order, and
 * WriteRecord gathers the controls into a TEstimate and saves it.
 */
#include "masterdata/manage_estimates_window.h"

#include "config/config.h"
#include "data/data_module.h"
#include "data/estimates_store.h"
#include "data/schema_description.h"
#include "data/text_limits.h"
#include "masterdata/record_terms.h"
#include "platform/data_grid.h"
#include "platform/lookup_combo.h"
#include "platform/number_edit.h"
#include "util/errors.h"
#include "util/messages.h"
#include "util/quor_strings.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <limits>

namespace {

// The estimate's columns as the grid gives them.
enum TColumn
{
    // Column 0 is not read, and the rest follow on from 1, so colStatus is 15. The order must
    // match the grid's column order.
    colDescription = 1,
    colEmployeeID,
    colClientID,
    colProjectID,
    colTaskID,
    colEstHrs,
    colActHrs,
    colEstCost,
    colActCost,
    colEstStart,
    colEstFinish,
    colActStart,
    colActFinish,
    colPriority,
    colStatus,
};

QString WholeNumberText(const QVariant& value)
{
    // A null value shows as an empty edit; otherwise the value is rounded, so 2.5 shows as "3".
    return value.isNull() ? QString() : QString::number(qRound64(value.toDouble()));
}

QDate DateOrToday(const QVariant& value)
{
    const QDate date = value.toDate();
    // A missing or invalid date shows as today, and WriteRecord would then save it as today.
    return date.isValid() ? date : QDate::currentDate();
}

// Digits 0 to 9 only, and a value a whole-number column holds.
bool IsUnsignedInteger(const QString& text)
{
    for (const QChar c : text) {
        // Only digits pass, so "-1", "+1" and "1.0" fail here, even though toLongLong could read
        // some of them.
        if (c < u'0' || c > u'9')
            return false;
    }
    bool isNumber = false;
    const qlonglong value = text.toLongLong(&isNumber);
    // The value must fit an int: "2147483648" has only digits but is rejected. Digit strings too
    // long for a long long fail the conversion. An empty text also fails the conversion, although
    // CheckUnsigned accepts an empty edit before it gets here.
    return isNumber && value <= std::numeric_limits<int>::max();
}

} // namespace

TfrmManageEstimates::TfrmManageEstimates(QWidget* parent)
    : TGridRecordWindow({.ObjectName = QStringLiteral("frmManageEstimates"),
                         .Caption = QStringLiteral("Manage Estimates"),
                         .HelpContext = 175,
                         .Table = EstimatesTable(),
                         .KeyLabelName = QStringLiteral("edtEstimateID"),
                         .KeyCaption = QStringLiteral("Estimate ID:"),
                         .Noun = QStringLiteral("estimate"),
                         .LoadCaption = QStringLiteral("&Load estimate"),
                         .DeleteCaption = QStringLiteral("&Delete estimate"),
                         .SaveEnabledOnNew = true},
                        parent)
{
    // The description's length limit comes from the Estimates table's column.
    edtDescription = NewEdit(QStringLiteral("edtDescription"),
                             TextColumnLength(QStringLiteral("Estimates"), QStringLiteral("Description")));
    AddRow(edtDescription, QStringLiteral("Description:"), QStringLiteral("lblDescription"));
    cboEmployee = AddPick(QStringLiteral("cboEmployee"), QStringLiteral("Employee ID:"));
    cboClient = AddPick(QStringLiteral("cboClient"), QStringLiteral("Client ID:"));
    cboProject = AddPick(QStringLiteral("cboProject"), QStringLiteral("Project ID:"));
    cboTask = AddPick(QStringLiteral("cboTask"), QStringLiteral("Task ID:"));
    // Hours are kept whole; costs to the cent.
    const double mostHours = std::numeric_limits<int>::max();
    edtEstHrs = AddNumber(QStringLiteral("edtEstHrs"), QStringLiteral("Estimated hours:"), 0, mostHours);
    edtActHrs = AddNumber(QStringLiteral("edtActHrs"), QStringLiteral("Actual hours:"), 0, mostHours);
    edtEstCost =
        AddNumber(QStringLiteral("edtEstCost"), QStringLiteral("Estimated cost:"), 2, kLargestStoredNumber);
    edtActCost =
        AddNumber(QStringLiteral("edtActCost"), QStringLiteral("Actual cost:"), 2, kLargestStoredNumber);
    dtpEstStart = AddDate(QStringLiteral("dtpEstStart"), QStringLiteral("Estimated start date:"));
    dtpEstFinish = AddDate(QStringLiteral("dtpEstFinish"), QStringLiteral("Estimated end date:"));
    dtpActStart = AddDate(QStringLiteral("dtpActStart"), QStringLiteral("Actual start date:"));
    dtpActFinish = AddDate(QStringLiteral("dtpActFinish"), QStringLiteral("Actual end date:"));
    edtPriority = NewEdit(QStringLiteral("edtPriority"), 10);
    AddRow(edtPriority, QStringLiteral("Priority:"), QStringLiteral("lblPriority"));
    edtStatus = NewEdit(QStringLiteral("edtStatus"), 10);
    AddRow(edtStatus, QStringLiteral("Status:"), QStringLiteral("lblStatus"));

    lblEmployeeID = findChild<QLabel*>(QStringLiteral("lblEmployeeID"));
    lblClientID = findChild<QLabel*>(QStringLiteral("lblClientID"));
    lblProjectID = findChild<QLabel*>(QStringLiteral("lblProjectID"));
    lblTaskID = findChild<QLabel*>(QStringLiteral("lblTaskID"));
}

TLookupCombo* TfrmManageEstimates::AddPick(const QString& name, const QString& caption)
{
    TLookupCombo* pick = NewPick(name);
    // The label name is derived from the control name: "cboEmployee" gives "lblEmployeeID", which
    // the findChild calls in the constructor rely on.
    AddRow(pick, caption, QStringLiteral("lbl") + name.mid(3) + QStringLiteral("ID"));
    return pick;
}

TNumberEdit* TfrmManageEstimates::AddNumber(const QString& name, const QString& caption, int decimals,
                                            double maximum)
{
    auto* edit = new TNumberEdit(this);
    edit->setObjectName(name);
    edit->SetDecimals(decimals);
    edit->SetRange(0, maximum);
    QString fieldName = caption;
    // The caption minus its final colon names the field: "Estimated hours:" gives "Estimated
    // hours".
    fieldName.chop(1);
    edit->SetFieldName(fieldName);
    // "edtEstHrs" gives the label name "lblEstHrs".
    AddRow(edit, caption, QStringLiteral("lbl") + name.mid(3));
    return edit;
}

QDateEdit* TfrmManageEstimates::AddDate(const QString& name, const QString& caption)
{
    QDateEdit* picker = NewDate(name);
    AddRow(picker, caption, QStringLiteral("lbl") + name.mid(3));
    return picker;
}

QList<QWidget*> TfrmManageEstimates::Fields() const
{
    // ClearFields and SetReadOnly act only on the widgets listed here, so a new control must be
    // added to this list too.
    return {edtDescription, cboEmployee, cboClient,    cboProject,  cboTask,
            edtEstHrs,      edtActHrs,   edtEstCost,   edtActCost,  dtpEstStart,
            dtpEstFinish,   dtpActStart, dtpActFinish, edtPriority, edtStatus};
}

// ---- what the estimate window adds ----

void TfrmManageEstimates::FillLists()
{
    DM->FillEmployeeCombo(*cboEmployee->List(), true, true);
    DM->FillClientCombo(*cboClient->List(), false, false);
    DM->FillProjectCombo(*cboProject->List(), QString(), Config->LoginID, true, false);
    DM->FillTaskCombo(*cboTask->List(), QString(), Config->LoginID, false);
}

void TfrmManageEstimates::LoadFields()
{
    // Every value is read from the grid's current row by the column numbers above.
    const auto value = [this](int column) { return DBGrid1->Value(column); };
    edtDescription->setText(value(colDescription).toString());
    cboEmployee->SetCurrentID(value(colEmployeeID).toString());
    cboClient->SetCurrentID(value(colClientID).toString());
    cboProject->SetCurrentID(value(colProjectID).toString());
    cboTask->SetCurrentID(value(colTaskID).toString());
    edtEstHrs->SetValue(value(colEstHrs));
    edtActHrs->SetValue(value(colActHrs));
    edtEstCost->SetValue(value(colEstCost));
    edtActCost->SetValue(value(colActCost));
    dtpEstStart->setDate(DateOrToday(value(colEstStart)));
    dtpEstFinish->setDate(DateOrToday(value(colEstFinish)));
    dtpActStart->setDate(DateOrToday(value(colActStart)));
    dtpActFinish->setDate(DateOrToday(value(colActFinish)));
    edtPriority->setText(WholeNumberText(value(colPriority)));
    edtStatus->setText(WholeNumberText(value(colStatus)));
}

void TfrmManageEstimates::ClearFields()
{
    for (QWidget* field : Fields()) {
        // A field that is none of the three types tested is left as it is.
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->clear();
        else if (auto* pick = qobject_cast<TLookupCombo*>(field))
            pick->ClearChoice();
        else if (auto* picker = qobject_cast<QDateEdit*>(field))
            picker->setDate(QDate::currentDate());
    }
}

void TfrmManageEstimates::SetReadOnly(bool readOnly)
{
    for (QWidget* field : Fields())
        field->setEnabled(!readOnly);
}

bool TfrmManageEstimates::CheckUnsigned(QLineEdit* edit, const QString& message) const
{
    // An empty edit passes, and WriteRecord's toInt then saves it as 0.
    if (edit->text().isEmpty() || IsUnsignedInteger(edit->text()))
        return true;
    Warn(message);
    edit->setFocus();
    edit->selectAll();
    return false;
}

bool TfrmManageEstimates::CheckNumbers()
{
    for (TNumberEdit* edit : {edtEstHrs, edtActHrs, edtEstCost, edtActCost}) {
        // The checks stop at the first number edit that fails, so only one problem is shown.
        if (!edit->CheckShowingProblem())
            return false;
    }
    return true;
}

bool TfrmManageEstimates::CheckDateOrder(QDateEdit* start, QDateEdit* finish, const QString& message) const
{
    // Equal dates pass. On failure, focus goes to the start date.
    if (finish->date() >= start->date())
        return true;
    Warn(message);
    start->setFocus();
    return false;
}

bool TfrmManageEstimates::CheckFields()
{
    // The wording of the two date warnings is the program's own, kept as users know it.
    return CheckUnsigned(edtPriority, QStringLiteral("Priority must be an unsigned integer.")) &&
           CheckUnsigned(edtStatus, QStringLiteral("Status must be an unsigned integer.")) &&
           CheckNumbers() &&
           CheckDateOrder(
               dtpEstStart, dtpEstFinish,
               QStringLiteral("Your estimate start date cannot be sooner that the estimate end date.")) &&
           CheckDateOrder(
               dtpActStart, dtpActFinish,
               QStringLiteral("Your actual start date cannot be sooner that the actual end date."));
}

QVariant TfrmManageEstimates::WriteRecord()
{
    TEstimate estimate;
    estimate.EstimateID = ShownKey();
    estimate.Description = edtDescription->text();
    estimate.EmployeeID = cboEmployee->CurrentID();
    estimate.ClientID = cboClient->CurrentID();
    estimate.ProjectID = cboProject->CurrentID();
    estimate.TaskID = cboTask->CurrentID();
    // An empty number edit saves as 0. The hour ranges keep the int conversion exact.
    estimate.EstHrs = int(edtEstHrs->Number().value_or(0));
    estimate.ActHrs = int(edtActHrs->Number().value_or(0));
    estimate.EstCost = edtEstCost->Number().value_or(0);
    estimate.ActCost = edtActCost->Number().value_or(0);
    estimate.EstStart = dtpEstStart->date();
    estimate.EstFinish = dtpEstFinish->date();
    estimate.ActStart = dtpActStart->date();
    estimate.ActFinish = dtpActFinish->date();
    // The text has passed the digit and int-range check, or is empty and gives 0.
    estimate.Priority = edtPriority->text().toInt();
    estimate.Status = edtStatus->text().toInt();
    return SaveEstimate(*DM, estimate);
}

void TfrmManageEstimates::SetTermLabels()
{
    // The pick labels follow the configured terms, one per pick.
    lblEmployeeID->setText(TermSpaceID(Config->EmployeeTerm));
    lblClientID->setText(TermSpaceID(Config->ClientTerm));
    lblProjectID->setText(TermSpaceID(Config->ProjectTerm));
    lblTaskID->setText(TermSpaceID(Config->TaskTerm));
}

void TfrmManageEstimates::PresetEmptyForm()
{
    // An empty form starts with the configured employee and the window's Client, Project and Task
    // values.
    cboEmployee->SetCurrentID(Config->EmployeeID);
    cboClient->SetCurrentID(Client);
    cboProject->SetCurrentID(Project);
    cboTask->SetCurrentID(Task);
}
