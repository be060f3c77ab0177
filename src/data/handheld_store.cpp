/*
 * Builds the SELECT for each list the handheld receives and writes the time records it sends back.
 * The list statements that are limited to an employee carry an :employee placeholder, and the
 * employee is bound only for those. The inserts run inside one write transaction. A shared index
 * tracks which record is being written, so a failure can be reported against that record; it is
 * reset after the loop, so a failing commit reports -1.
 */
#include "data/handheld_store.h"

#include "data/data_module.h"
#include "data/write_transaction.h"

namespace {

// Each limited form joins the employee's assignment table and keeps distinct rows, so a project or
// task assigned more than once is listed once.
QString ListStatement(THandheldList list, bool limitToEmployee)
{
    switch (list) {
    case THandheldList::Clients:
        return QStringLiteral("SELECT * FROM Clients");
    case THandheldList::Projects:
        return limitToEmployee
                   ? QStringLiteral("SELECT DISTINCT P.ProjectID,P.Description FROM Projects P JOIN "
                                    "EmployeeProjects EP ON(P.ProjectID=EP.ProjectID) AND "
                                    "EP.EmployeeID=:employee")
                   : QStringLiteral("SELECT * FROM Projects");
    case THandheldList::Tasks:
        return limitToEmployee ? QStringLiteral("SELECT DISTINCT T.TaskID,T.Description FROM Tasks T JOIN "
                                                "EmployeeTasks EP ON(T.TaskID=EP.TaskID) AND "
                                                "EP.EmployeeID=:employee")
                               : QStringLiteral("SELECT * FROM Tasks");
    }
    // Reached only for a value outside the enum; it gives an empty statement.
    return QString();
}

} // namespace

TRows OpenHandheldList(QSqlQuery& query, THandheldList list, const QString& employee, bool limitToEmployee)
{
    // The Clients statement has no :employee placeholder, so the limit and the binding apply only
    // to projects and tasks.
    const bool limited = limitToEmployee && list != THandheldList::Clients;
    return Open(query, ListStatement(list, limited),
                limited ? TParams{{QStringLiteral(":employee"), employee}} : TParams{});
}

void InsertHandheldTime(TDM& dm, const QList<THandheldTime>& records, qsizetype* failedRecord)
{
    // Starting at -1 means a failure before the first insert, such as opening the transaction,
    // names no record.
    qsizetype current = -1;
    // Cleared first so that success, or a failure that names no record, leaves -1.
    if (failedRecord)
        *failedRecord = -1;
    try {
        RunWriteTransaction(dm, [&] {
            for (qsizetype i = 0; i < records.size(); ++i) {
                const THandheldTime& record = records[i];
                // Set before Execute, so if the third insert throws, current is 2 when the catch
                // reads it.
                current = i;
                Execute(dm.qry1,
                        QStringLiteral(
                            "INSERT INTO EmployeeTime (EmployeeID,ClientID,ProjectID,TaskID,WorkDate,Hours,"
                            "Comments) VALUES(:employee,:client,:project,:task,:workDate,:hours,:comments)"),
                        {{QStringLiteral(":employee"), record.EmployeeID},
                         {QStringLiteral(":client"), OptionalRef(record.ClientID)},
                         {QStringLiteral(":project"), OptionalRef(record.ProjectID)},
                         {QStringLiteral(":task"), OptionalRef(record.TaskID)},
                         {QStringLiteral(":workDate"), record.WorkDate},
                         {QStringLiteral(":hours"), record.Hours},
                         {QStringLiteral(":comments"), record.Comments}});
            }
            // A failing commit is no record's fault.
            current = -1;
        });
    } catch (const EDatabaseError&) {
        // Only EDatabaseError is caught here; any other exception passes through with failedRecord
        // left at -1.
        if (failedRecord)
            *failedRecord = current;
        // A bare throw rethrows the same exception object to the caller.
        throw;
    }
}
