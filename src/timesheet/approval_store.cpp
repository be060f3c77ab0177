/*
 * Runs the SQL behind submitting, approving and rejecting one approval week. WeekCondition is the
 * shared piece: it appends the bound dates and either the project or the subject key to a
 * parameter list and returns the matching WHERE text. UpdateWeek and WeekTotalHours splice that
 * text into statements on the subject's table. Each public action opens a TTransaction on the data
 * module's connection, runs its updates and audit record through dm.qry1, and commits only after
 * all of them have run.
 */
#include "timesheet/approval_store.h"

#include "data/data_module.h"
#include "util/periods.h"
#include "util/quor_strings.h"

namespace {

// The week's condition with its bound values: the subject's key or the project, and the dates.
QString WeekCondition(const TApprovalWeek& week, TParams& params)
{
    // BETWEEN includes both ends, so the records of the range's first and last days are both
    // matched.
    const TDateRange range = ApprovalWeek(week.WeekStart);
    params.append({QStringLiteral(":from"), range.First});
    params.append({QStringLiteral(":to"), range.Last});
    // In project mode the condition ignores the subject key, so it matches every employee's
    // records of that project in the table.
    if (week.ByProject) {
        params.append({QStringLiteral(":project"), week.Subject.Project});
        return QStringLiteral("ProjectID=:project AND WorkDate BETWEEN :from AND :to");
    }
    params.append({QStringLiteral(":subject"), week.Subject.KeyValue});
    // The table and key column come from the subject and are joined into the text; only the values
    // are bound.
    return week.Subject.KeyColumn + QStringLiteral("=:subject AND WorkDate BETWEEN :from AND :to");
}

// params arrives by value, so WeekCondition appends its values to this call's copy next to the
// caller's :true or :false.
void UpdateWeek(QSqlQuery& query, const TApprovalWeek& week, const QString& assignments, TParams params)
{
    const QString condition = WeekCondition(week, params);
    Execute(query,
            QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(week.Subject.Table, assignments, condition),
            params);
}

void AddOvertimeToBankedTime(TDM& dm, const TApprovalWeek& week, double hoursPerWeek)
{
    // With 44.5 hours and 40 per week, 4.5 hours are banked; with 38 hours, nothing changes.
    const double overtime = WeekTotalHours(dm.qry1, week) - hoursPerWeek;
    if (overtime <= 0)
        return;
    const QString employee = week.Subject.KeyValue;
    double banked = 0;
    {
        TRows rows =
            Open(dm.qry1, QStringLiteral("SELECT BankedTime FROM Employees WHERE EmployeeID=:employee"),
                 {{QStringLiteral(":employee"), employee}});
        // An employee with no row starts from 0 banked hours.
        if (rows.Next())
            banked = rows.Real(QStringLiteral("BankedTime"));
    }
    Execute(dm.qry1, QStringLiteral("UPDATE Employees SET BankedTime=:banked WHERE EmployeeID=:employee"),
            {{QStringLiteral(":banked"), SQLNumberText(banked + overtime).toDouble()},
             {QStringLiteral(":employee"), employee}});
}

void Audit(TDM& dm, const TApprovalWeek& week, const QString& employee, const QString& text)
{
    const TAuditSubject audit = AuditSubjectFor(week.Subject, employee, text);
    dm.AddAudit(audit.Employee, audit.Text, week.WeekStart);
}

} // namespace

double WeekTotalHours(QSqlQuery& query, const TApprovalWeek& week)
{
    TParams params;
    const QString condition = WeekCondition(week, params);
    TRows rows = Open(
        query,
        QStringLiteral("SELECT SUM(Hours) AS TotalHours FROM %1 WHERE %2").arg(week.Subject.Table, condition),
        params);
    return rows.Next() ? rows.Real(QStringLiteral("TotalHours")) : 0.0;
}

void SubmitWeek(TDM& dm, const TApprovalWeek& week, const QString& auditEmployee, const QString& auditText)
{
    TTransaction transaction(dm.Connection());
    UpdateWeek(dm.qry1, week, QStringLiteral("Submitted=:true"), {{QStringLiteral(":true"), week.True}});
    Audit(dm, week, auditEmployee, auditText);
    transaction.Commit();
}

void ApproveWeek(TDM& dm, const TApprovalWeek& week, const TApproval& approval, const QString& auditEmployee,
                 const QString& auditText)
{
    TTransaction transaction(dm.Connection());
    const QString flag =
        week.ByProject ? QStringLiteral("ProjectApproved=:true") : QStringLiteral("Approved=:true");
    UpdateWeek(dm.qry1, week, flag, {{QStringLiteral(":true"), week.True}});
    // Banking runs inside the same transaction as the flag update, so the flag and the banked time
    // are committed together.
    if (approval.BankOvertime && approval.HoursPerWeek > 0)
        AddOvertimeToBankedTime(dm, week, approval.HoursPerWeek);
    Audit(dm, week, auditEmployee, auditText);
    transaction.Commit();
}

void RejectWeek(TDM& dm, const TApprovalWeek& week, const QString& auditEmployee, const QString& auditText)
{
    TTransaction transaction(dm.Connection());
    // A project rejection clears only ProjectApproved; an employee rejection clears both Submitted
    // and Approved.
    if (week.ByProject)
        UpdateWeek(dm.qry1, week, QStringLiteral("ProjectApproved=:false"),
                   {{QStringLiteral(":false"), week.False}});
    else
        UpdateWeek(dm.qry1, week, QStringLiteral("Submitted=:false, Approved=:false"),
                   {{QStringLiteral(":false"), week.False}});
    Audit(dm, week, auditEmployee, auditText);
    transaction.Commit();
}

TAuditSubject AuditSubjectFor(const TTimeSubject& subject, const QString& employee, const QString& text)
{
    // For EquipmentTime with key EQ7 and text "approved timesheet", the record has no employee and
    // the text "approved timesheet (EQ7)".
    if (subject.Table == QLatin1String("EquipmentTime"))
        return {QString(), text + QStringLiteral(" (") + subject.KeyValue + QLatin1Char(')')};
    return {employee, text};
}
