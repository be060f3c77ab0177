/*
 * Moves time rows between the live and archive tables with an INSERT ... SELECT of a fixed column
 * list, followed by a DELETE using the same WHERE text and parameters. Both run inside
 * RunWriteTransaction, so they apply together, or the whole transaction is repeated or fails.
 */
#include "data/time_archive.h"

#include "data/data_module.h"
#include "data/sql.h"
#include "data/write_transaction.h"

namespace {

const QString kTimeTable = QStringLiteral("EmployeeTime");
const QString kArchiveTable = QStringLiteral("EmployeeTimeArchive");
// ID is left out so the receiving table assigns a new one; both tables must have every column
// named here.
const QString kMovedColumns =
    QStringLiteral("EmployeeID,WorkDate,ClientID,ProjectID,TaskID,PhaseID,ActionID,Hours,Comments,Submitted,"
                   "Approved,ProjectApproved,BillingType,Invoice,Archived");

// Copies the rows of source that meet the condition into target, then deletes them from source.
// Returns how many rows moved. Runs inside the caller's transaction.
int MoveTimeRows(TDM& dm, const QString& source, const QString& target, const QString& condition,
                 const TParams& params)
{
    Execute(dm.qry1,
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 %4")
                .arg(target, kMovedColumns, source, condition),
            params);
    // The DELETE's row count is what callers receive as the number moved.
    return Execute(dm.qry1, QStringLiteral("DELETE FROM %1 %2").arg(source, condition), params);
}

} // namespace

int ArchiveTimeRecords(TDM& dm, const QDate& before)
{
    int moved = 0;
    RunWriteTransaction(dm, [&] {
        moved = MoveTimeRows(dm, kTimeTable, kArchiveTable, QStringLiteral("WHERE WorkDate < :before"),
                             {{QStringLiteral(":before"), before}});
    });
    return moved;
}

int UnarchiveTimeRecords(TDM& dm, const QList<QVariant>& archiveIDs)
{
    int moved = 0;
    // An empty list returns 0 without opening a transaction.
    if (archiveIDs.isEmpty())
        return moved;
    RunWriteTransaction(dm, [&] {
        moved = 0; // a repeated transaction counts afresh
        for (const QVariant& id : archiveIDs)
            moved += MoveTimeRows(dm, kArchiveTable, kTimeTable, QStringLiteral("WHERE ID = :id"),
                                  {{QStringLiteral(":id"), id}});
    });
    return moved;
}
