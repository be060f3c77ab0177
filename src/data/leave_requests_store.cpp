/*
 * Stores, deletes and approves leave requests and keeps each employee's HolidayTime balance in
 * step with the approved ones. Each public function runs one write transaction. Inside it, the
 * function locks the rows it will change and reads the stored request. It then moves hours worked
 * out by LeaveHours, the working days that are not the division's holidays times hoursPerDay, and
 * only then writes the request. The helpers assume that caller's transaction and locks. Drawing
 * goes through dm.UseHolidayTime, which reports a refusal text; giving hours back updates the
 * balance directly.
 */
#include "data/leave_requests_store.h"

#include "data/data_module.h"
#include "data/holidays.h"
#include "data/write_transaction.h"
#include "util/quor_strings.h"
#include "util/quor_time.h"

#include <optional>

namespace {

TRecordValues ValuesOf(const TLeaveRequest& request)
{
    // An empty reason is stored as a null text, and a null approve date through DateOrNull.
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
    // A valid, non-null ID means the request is stored and is updated in place; otherwise an
    // insert returns the number the database gives it.
    if (request.ID.isValid() && !request.ID.isNull()) {
        UpdateRecordInTransaction(dm, table, request.ID, ValuesOf(request));
        return request.ID;
    }
    return InsertNumberedRecordInTransaction(dm, table, ValuesOf(request));
}

QDate StoredApproveDate(TDM& dm, const QVariant& id)
{
    // A request without an ID reads as never approved, which ApproveLeaveRequest treats as needing
    // a draw.
    if (!id.isValid() || id.isNull())
        return QDate();
    TRows rows = Open(dm.qry1, QStringLiteral("SELECT ApproveDate FROM LeaveRequests WHERE ID=:id"),
                      {{QStringLiteral(":id"), id}});
    return rows.Next() ? rows.Date(QStringLiteral("ApproveDate")) : QDate();
}

// The holidays within the span that count for the employee's division.
QList<QDate> HolidaysOf(TDM& dm, const QString& employee, const QDate& from, const QDate& to)
{
    // An employee without a row leaves division empty, for which DivisionKeepsOwnHolidays answers
    // false, so every holiday in the span counts.
    QString division;
    {
        TRows rows =
            Open(dm.qry1, QStringLiteral("SELECT DivisionID FROM Employees WHERE EmployeeID=:employee"),
                 {{QStringLiteral(":employee"), employee}});
        if (rows.Next())
            division = rows.Text(QStringLiteral("DivisionID"));
    }
    QString sql = QStringLiteral("SELECT HolidayDate FROM Holidays WHERE HolidayDate BETWEEN :from AND :to");
    TParams params = {{QStringLiteral(":from"), from}, {QStringLiteral(":to"), to}};
    if (DivisionKeepsOwnHolidays(dm.qry1, division)) {
        sql += QStringLiteral(" AND DivisionID=:division");
        params.append({QStringLiteral(":division"), division});
    }
    QList<QDate> holidays;
    TRows rows = Open(dm.qry1, sql, params);
    while (rows.Next())
        holidays.append(rows.Date(QStringLiteral("HolidayDate")));
    return holidays;
}

double StoredBalance(TDM& dm, const QString& employee)
{
    TRows rows = Open(dm.qry1, QStringLiteral("SELECT HolidayTime FROM Employees WHERE EmployeeID=:employee"),
                      {{QStringLiteral(":employee"), employee}});
    // An employee without a row reads as a balance of 0.
    return rows.Next() ? rows.Real(QStringLiteral("HolidayTime")) : 0.0;
}

// The hours the request's working days come to for its employee.
double LeaveHours(TDM& dm, const TLeaveRequest& request, double hoursPerDay)
{
    const QList<QDate> holidays = HolidaysOf(dm, request.EmployeeID, request.DateFrom, request.DateTo);
    // Friday to Monday with no holidays and 8 hours a day is 2 days, so 16 hours.
    return LeaveDays(request.DateFrom, request.DateTo, holidays) * hoursPerDay;
}

std::optional<TLeaveRequest> ReadStoredRequest(TDM& dm, const QVariant& id)
{
    TRows rows =
        Open(dm.qry1,
             QStringLiteral("SELECT EmployeeID,DateFrom,DateTo,Reason,ApproveDate FROM LeaveRequests "
                            "WHERE ID=:id"),
             {{QStringLiteral(":id"), id}});
    if (!rows.Next())
        return std::nullopt;
    return TLeaveRequest{id,
                         rows.Text(QStringLiteral("EmployeeID")),
                         rows.Date(QStringLiteral("DateFrom")),
                         rows.Date(QStringLiteral("DateTo")),
                         rows.Text(QStringLiteral("Reason")),
                         rows.Date(QStringLiteral("ApproveDate"))};
}

void GiveBackHolidayTime(TDM& dm, const QString& employee, double hours)
{
    // Nothing is written for zero hours or for a request without an employee.
    if (hours == 0 || employee.isEmpty())
        return;
    // The sum goes through SQLNumberText and DotTextToFloat, so the stored value is the one that
    // text form yields.
    const double balance = DotTextToFloat(SQLNumberText(StoredBalance(dm, employee) + hours));
    Execute(dm.qry1, QStringLiteral("UPDATE Employees SET HolidayTime=:balance WHERE EmployeeID=:employee"),
            {{QStringLiteral(":balance"), balance}, {QStringLiteral(":employee"), employee}});
}

void DrawHolidayTime(TDM& dm, const QString& employee, double hours)
{
    if (hours == 0)
        return;
    QString refusal;
    // UseHolidayTime fills refusal when the balance is short. Throwing ends the transaction
    // without the request being written.
    dm.UseHolidayTime(employee, hours, refusal);
    if (!refusal.isEmpty())
        throw ELeaveBalanceShort(refusal);
}

// The balance follows an approved request from its stored days to its new ones (and employee).
void MoveApprovedHours(TDM& dm, const TLeaveRequest& stored, const TLeaveRequest& changed, double hoursPerDay)
{
    // Both employees' rows are locked before either balance is read, so the amounts moved are
    // based on balances nobody else changes meanwhile.
    LockRow(dm, QStringLiteral("Employees"), QStringLiteral("EmployeeID"), stored.EmployeeID);
    if (changed.EmployeeID != stored.EmployeeID)
        LockRow(dm, QStringLiteral("Employees"), QStringLiteral("EmployeeID"), changed.EmployeeID);
    const double drawn = LeaveHours(dm, stored, hoursPerDay);
    const double needed = LeaveHours(dm, changed, hoursPerDay);
    // For the same employee only the difference moves: with 8 hours a day, stored Monday to
    // Wednesday (24) changed to Monday to Friday (40) draws 16; changed to Monday alone (8), 16
    // goes back.
    if (changed.EmployeeID == stored.EmployeeID) {
        if (needed > drawn)
            DrawHolidayTime(dm, changed.EmployeeID, needed - drawn);
        else
            GiveBackHolidayTime(dm, stored.EmployeeID, drawn - needed);
        return;
    }
    // For a new employee, all of the old employee's hours go back before all of the new employee's
    // hours are drawn.
    GiveBackHolidayTime(dm, stored.EmployeeID, drawn);
    DrawHolidayTime(dm, changed.EmployeeID, needed);
}

} // namespace

const TRecordTable& LeaveRequestsTable()
{
    static const TRecordTable table{QStringLiteral("LeaveRequests"), QStringLiteral("ID"),
                                    QStringLiteral("ID")};
    return table;
}

int LeaveDays(const QDate& from, const QDate& to, const QList<QDate>& holidays)
{
    // Invalid dates or a reversed span give 0 without looping.
    if (!from.isValid() || !to.isValid() || to < from)
        return 0;
    int days = 0;
    for (QDate day = from; day <= to; day = day.addDays(1))
        if (day.dayOfWeek() <= 5 && !holidays.contains(day))
            ++days;
    return days;
}

QVariant SaveLeaveRequest(TDM& dm, const TLeaveRequest& request, double hoursPerDay)
{
    QVariant id;
    RunWriteTransaction(dm, [&] {
        TLeaveRequest toWrite = request;
        // Cleared so that a new request, or an update of an unapproved one, is always written
        // unapproved whatever the caller set.
        toWrite.ApproveDate = QDate();
        if (request.ID.isValid() && !request.ID.isNull()) {
            // Locked before the stored request is read, so the dates used for the balance cannot
            // change before the write.
            LockRow(dm, LeaveRequestsTable().Table, LeaveRequestsTable().KeyColumn, request.ID);
            const std::optional<TLeaveRequest> stored = ReadStoredRequest(dm, request.ID);
            if (stored && stored->ApproveDate.isValid()) {
                // The incoming request is the new state; the balance moves from the stored days to
                // its days.
                MoveApprovedHours(dm, *stored, request, hoursPerDay);
                toWrite.ApproveDate = stored->ApproveDate;
            }
        }
        id = WriteLeaveRequest(dm, toWrite);
    });
    return id;
}

void DeleteLeaveRequest(TDM& dm, const QVariant& id, double hoursPerDay)
{
    RunWriteTransaction(dm, [&] {
        // For an ID with no stored request, stored is empty and only the DELETE runs.
        LockRow(dm, LeaveRequestsTable().Table, LeaveRequestsTable().KeyColumn, id);
        const std::optional<TLeaveRequest> stored = ReadStoredRequest(dm, id);
        if (stored && stored->ApproveDate.isValid()) {
            LockRow(dm, QStringLiteral("Employees"), QStringLiteral("EmployeeID"), stored->EmployeeID);
            GiveBackHolidayTime(dm, stored->EmployeeID, LeaveHours(dm, *stored, hoursPerDay));
        }
        Execute(dm.qry1, QStringLiteral("DELETE FROM LeaveRequests WHERE ID=:id"),
                {{QStringLiteral(":id"), id}});
    });
}

TLeaveApproval ApproveLeaveRequest(TDM& dm, const TLeaveRequest& request, double hoursPerDay,
                                   const QDate& today)
{
    TLeaveApproval approval;
    RunWriteTransaction(dm, [&] {
        approval = TLeaveApproval();
        approval.Request = request;
        LockRow(dm, QStringLiteral("Employees"), QStringLiteral("EmployeeID"), request.EmployeeID);
        // An approve date already stored means the hours were drawn before; the date is kept and
        // nothing more is drawn.
        const QDate approvedBefore = StoredApproveDate(dm, request.ID);
        if (approvedBefore.isValid()) {
            approval.Request.ApproveDate = approvedBefore;
        } else {
            const double hours = LeaveHours(dm, request, hoursPerDay);
            dm.UseHolidayTime(request.EmployeeID, hours, approval.Message);
            // Returning here leaves Approved false, HoursDrawn 0 and the message set, and writes
            // no request.
            if (!approval.Message.isEmpty())
                return;
            approval.HoursDrawn = hours;
            approval.Request.ApproveDate = today;
        }
        // Read after the draw, so it is the balance left once this approval has taken its hours.
        approval.Balance = StoredBalance(dm, request.EmployeeID);
        approval.Request.ID = WriteLeaveRequest(dm, approval.Request);
        approval.Approved = true;
    });
    return approval;
}
