#pragma once
// Leave requests and their approval. Approving draws the request's hours from the employee's holiday
// balance and stamps the approve date in one transaction, so the balance never changes without the
// approval being stored, and an approval that is refused leaves both as they were.

#include "data/record_store.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class TDM;

struct TLeaveRequest
{
    // The number the database gave the request; invalid for one not stored yet.
    QVariant ID;
    QString EmployeeID;
    QDate DateFrom;
    QDate DateTo;
    QString Reason;
    // Null while the request is not approved.
    QDate ApproveDate;
};

const TRecordTable& LeaveRequestsTable();

// The working days a request covers, counting both ends: the weekdays from Monday to Friday that are
// not among the holidays. Friday to Monday is two days. 0 when the dates are reversed.
int LeaveDays(const QDate& from, const QDate& to, const QList<QDate>& holidays = {});

// Stores the request (an update when it has an ID, else an insert) and returns its ID. Only an
// approval approves: an update keeps the approve date stored, whatever the request says, and a new
// request is stored unapproved. When the stored request is approved, the holiday balance follows the
// change in one transaction: the hours of the days given up go back, the hours of the days added are
// drawn, each with the rule of LeaveDays and hoursPerDay; a balance too small for the days added
// refuses the save with ELeaveBalanceShort and writes nothing. Throws EDatabaseError.
QVariant SaveLeaveRequest(TDM& dm, const TLeaveRequest& request, double hoursPerDay);

// Deletes the request; the hours an approved request drew go back to the balance in the same
// transaction. Throws EDatabaseError.
void DeleteLeaveRequest(TDM& dm, const QVariant& id, double hoursPerDay);

// A change to approved leave that the holiday balance cannot carry; the message names the employee
// and his balance.
class ELeaveBalanceShort : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};

struct TLeaveApproval
{
    bool Approved = false;
    // Why the approval was refused (the balance is short), translated; empty when approved.
    QString Message;
    // The request as stored afterwards.
    TLeaveRequest Request;
    // What this approval drew from the balance (0 for a request approved before), and the balance
    // left afterwards.
    double HoursDrawn = 0.0;
    double Balance = 0.0;
};

// Approves the request as given (its fields are stored with it): draws LeaveDays × hoursPerDay from
// the employee's balance, with the holidays of the employee's division (only its own when it has
// any, else every holiday) and sets the approve date to today. A request already approved in the
// database is stored again without drawing anything. A balance too small refuses the approval and
// writes nothing. The dates must be in order (the caller checks them). Throws EDatabaseError.
TLeaveApproval ApproveLeaveRequest(TDM& dm, const TLeaveRequest& request, double hoursPerDay,
                                   const QDate& today);
