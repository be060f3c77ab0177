#include "data/leave_requests_store.h"

#include "data/data_module.h"
#include "data/write_transaction.h"

namespace {

TRecordValues ValuesOf(const TLeaveRequest& request)
{
    return {
        {QStringLiteral("EmployeeID"), OptionalRef(request.EmployeeID)},
        {QStringLiteral("DateFrom"), request.DateFrom},
        {QStringLiteral("DateTo"), request.DateTo},
        {QStringLiteral("Reason"), request.Reason.isEmpty() ? NullText() : QVariant(request.Reason)},
        {QStringLiteral("ApproveDate"), DateOrNull(request.ApproveDate)},
    };
}

// Writes within the caller's transaction.
QVariant WriteLeaveRequest(TDM& dm, const TLeaveRequest& request)
{
    const TRecordTable& table = LeaveRequestsTable();
    if (request.ID.isValid() && !request.ID.isNull()) {
        UpdateRecordInTransaction(dm, table, request.ID, ValuesOf(request));
        return request.ID;
    }
    return InsertNumberedRecordInTransaction(dm, table, ValuesOf(request));
}

QDate StoredApproveDate(TDM& dm, const QVariant& id)
{
    if (!id.isValid() || id.isNull())
        return QDate();
    TRows rows = Open(dm.qry1, QStringLiteral("SELECT ApproveDate FROM LeaveRequests WHERE ID=:id"),
                      {{QStringLiteral(":id"), id}});
    return rows.Next() ? rows.Date(QStringLiteral("ApproveDate")) : QDate();
}

} // namespace

const TRecordTable& LeaveRequestsTable()
{
    static const TRecordTable table{QStringLiteral("LeaveRequests"), QStringLiteral("ID"),
                                    QStringLiteral("ID")};
    return table;
}

int LeaveDays(const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid() || to < from)
        return 0;
    return static_cast<int>(from.daysTo(to)) + 1;
}

QVariant SaveLeaveRequest(TDM& dm, const TLeaveRequest& request)
{
    QVariant id;
    RunWriteTransaction(dm, [&] { id = WriteLeaveRequest(dm, request); });
    return id;
}

TLeaveApproval ApproveLeaveRequest(TDM& dm, const TLeaveRequest& request, double hoursPerDay,
                                   const QDate& today)
{
    TLeaveApproval approval;
    RunWriteTransaction(dm, [&] {
        approval = TLeaveApproval();
        approval.Request = request;
        LockRow(dm, QStringLiteral("Employees"), QStringLiteral("EmployeeID"), request.EmployeeID);
        const QDate approvedBefore = StoredApproveDate(dm, request.ID);
        if (approvedBefore.isValid()) {
            approval.Request.ApproveDate = approvedBefore;
        } else {
            dm.UseHolidayTime(request.EmployeeID, LeaveDays(request.DateFrom, request.DateTo) * hoursPerDay,
                              approval.Message);
            if (!approval.Message.isEmpty())
                return;
            approval.Request.ApproveDate = today;
        }
        approval.Request.ID = WriteLeaveRequest(dm, approval.Request);
        approval.Approved = true;
    });
    return approval;
}
