#pragma once
// Which projects or tasks each employee is assigned (tables EmployeeProjects and EmployeeTasks), as
// the employee accounts window reads and changes them. The assignments restrict the project and task
// lists when the configuration limits them by employee. Every value is bound.

#include <QList>
#include <QString>
#include <QStringList>

class TDM;

enum TAccountType
{
    atProject,
    atTask,
};

struct TAccountAssignment
{
    QString EmployeeID;
    QString AccountID;
};

// The active employees in ID order; only those whose manager is managedBy when it is given.
QStringList ActiveEmployeeIDs(TDM& dm, const QString& managedBy = QString());
// The IDs of the active projects or tasks in ID order.
QStringList ActiveAccountIDs(TDM& dm, TAccountType type);
// Every assignment of the kind, ordered by employee and account.
QList<TAccountAssignment> ReadAssignments(TDM& dm, TAccountType type);
// Assigns the account to the employee unless it is assigned already; the check and the insert are
// one transaction, so two computers assigning the same account at once leave one row.
void AddAssignment(TDM& dm, TAccountType type, const QString& employee, const QString& account);
void RemoveAssignment(TDM& dm, TAccountType type, const QString& employee, const QString& account);
