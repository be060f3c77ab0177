#pragma once
// The statements behind submitting, approving and rejecting a timesheet. They act on the approval
// week (the seven days from the period start) of one subject, or of every record of one project,
// whatever the billing type.

#include "timesheet/timesheet_store.h"

#include <QDate>
#include <QString>

class TDM;

// What one submission, approval or rejection acts on.
struct TApprovalWeek
{
    TTimeSubject Subject;
    // The project's records of every employee instead of the subject's.
    bool ByProject = false;
    QDate WeekStart;
    // The flag values of the configuration (SQLTrue, SQLFalse).
    int True = 1;
    int False = 0;
};

// The hours of the approval week.
double WeekTotalHours(QSqlQuery& query, const TApprovalWeek& week);

// Each of these runs its statements and its audit record in one transaction, so that a flag never
// changes without its audit record (or the banked time that goes with an approval). Database
// errors are thrown as EDatabaseError, and then nothing has changed.
void SubmitWeek(TDM& dm, const TApprovalWeek& week, const QString& auditEmployee, const QString& auditText);

// The approval of an employee's week adds the hours above hoursPerWeek to the employee's banked
// time; bankOvertime is false for equipment, project approval, a week approved before, or no
// hours per week.
struct TApproval
{
    bool BankOvertime = false;
    double HoursPerWeek = 0;
};
void ApproveWeek(TDM& dm, const TApprovalWeek& week, const TApproval& approval, const QString& auditEmployee,
                 const QString& auditText);

// An employee's week goes back to neither submitted nor approved; a project's week loses its
// project approval, on that project's records only.
void RejectWeek(TDM& dm, const TApprovalWeek& week, const QString& auditEmployee, const QString& auditText);

// The audit trail names employees; for a piece of equipment the record names nobody and its text
// says which equipment it was.
struct TAuditSubject
{
    QString Employee;
    QString Text;
};
TAuditSubject AuditSubjectFor(const TTimeSubject& subject, const QString& employee, const QString& text);
