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

// Stores the request (an update when it has an ID, else an insert) and returns its ID. Throws
// EDatabaseError.
QVariant SaveLeaveRequest(TDM& dm, const TLeaveRequest& request);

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
