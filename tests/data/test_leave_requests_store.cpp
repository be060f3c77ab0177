/*
 * Checks LeaveDays, which counts the weekdays of a span less the listed holidays, and the leave
 * request store that uses it. The LeaveRequestStore fixture saves requests with SaveLeaveRequest
 * at 8 hours a day and approves them with ApproveLeaveRequest. It then reads the employee's
 * HolidayTime back, so each test traces the hours drawn from or returned to that balance. Approval
 * draws a request's hours once, saving or deleting an approved request moves the balance by the
 * difference, and an unapproved request leaves it alone.
 */
#include "data/leave_requests_store.h"

#include "config/config.h"
#include "support/database_test.h"

#include <gtest/gtest.h>

namespace {

TEST(LeaveDays, CountTheWorkingDaysOfTheSpan)
{
    // 2026-12-14 is a Monday and the 16th is a Wednesday, and the spans below are counted in that
    // week and the next.
    const QDate wednesday(2026, 12, 16);
    // Worked cases: Friday the 18th to Monday the 21st counts 2. Monday to Friday with the
    // Wednesday a holiday counts 4, while the same holiday leaves the next week's five days alone.
    // A reversed span and an invalid start date both count 0.
    struct
    {
        QDate From, To;
        QList<QDate> Holidays;
        int Days;
    } const cases[] = {
        {QDate(2026, 12, 14), QDate(2026, 12, 14), {}, 1},          // one day
        {QDate(2026, 12, 14), QDate(2026, 12, 18), {}, 5},          // Monday to Friday
        {QDate(2026, 12, 14), QDate(2026, 12, 20), {}, 5},          // the weekend does not count
        {QDate(2026, 12, 18), QDate(2026, 12, 21), {}, 2},          // Friday to Monday
        {QDate(2026, 12, 19), QDate(2026, 12, 20), {}, 0},          // a weekend alone
        {QDate(2026, 12, 14), QDate(2026, 12, 18), {wednesday}, 4}, // a holiday inside
        {QDate(2026, 12, 21), QDate(2026, 12, 25), {wednesday}, 5}, // a holiday outside
        {QDate(2026, 12, 18), QDate(2026, 12, 14), {}, 0},          // reversed
        {QDate(), QDate(2026, 12, 14), {}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeaveDays(c.From, c.To, c.Holidays), c.Days)
            << c.From.toString(Qt::ISODate).toStdString() << " " << c.To.toString(Qt::ISODate).toStdString();
}

class LeaveRequestStore : public DatabaseTest
{
protected:
    // The name is set to the id, and the balance is stored in HolidayTime, in hours.
    void AddEmployee(const QString& id, double balance) const
    {
        Exec("INSERT INTO Employees (EmployeeID, Name, HolidayTime, Active) VALUES (:id, :id, :balance, 1)",
             {{":id", id}, {":balance", balance}});
    }

    // Returns -1 when the employee has no row, so a missing employee cannot pass for a balance of
    // 0.
    double Balance(const QString& id) const
    {
        TRows rows = Open(DM->qry1, "SELECT HolidayTime FROM Employees WHERE EmployeeID=:id", {{":id", id}});
        return rows.Next() ? rows.Real("HolidayTime") : -1;
    }

    // Invalid when the request row is gone; null when the row exists but the column is NULL.
    QVariant StoredColumn(const QVariant& id, const QString& column) const
    {
        TRows rows = Open(DM->qry1, QStringLiteral("SELECT %1 FROM LeaveRequests WHERE ID=:id").arg(column),
                          {{":id", id}});
        return rows.Next() ? rows.Value(column) : QVariant();
    }

    // Saves a new, unapproved request without a reason or approve date and keeps the ID that
    // SaveLeaveRequest returns, which later saves and approvals use to find the row.
    TLeaveRequest Stored(const QString& employee, const QDate& from, const QDate& to) const
    {
        TLeaveRequest request{QVariant(), employee, from, to, QString(), QDate()};
        request.ID = SaveLeaveRequest(*DM, request, 8.0);
        return request;
    }

    const QDate monday{2026, 12, 14};
    // The approval date is the Friday before monday, outside every span the tests request.
    const QDate today{2026, 12, 11};
};

TEST_P(LeaveRequestStore, ANewRequestGetsItsNumberAndAnEmptyReasonIsStoredAsNull)
{
    AddEmployee("E1", 40);
    // Two saves for the same employee and overlapping days must each get a row, with distinct
    // numbers.
    const TLeaveRequest first = Stored("E1", monday, monday.addDays(1));
    const TLeaveRequest second = Stored("E1", monday, monday.addDays(2));
    ASSERT_TRUE(first.ID.isValid());
    ASSERT_TRUE(second.ID.isValid());
    EXPECT_NE(first.ID.toLongLong(), second.ID.toLongLong());
    EXPECT_EQ(StoredColumn(second.ID, "DateTo").toDate(), monday.addDays(2));
    EXPECT_TRUE(StoredColumn(first.ID, "Reason").isNull());
    EXPECT_TRUE(StoredColumn(first.ID, "ApproveDate").isNull());
}

TEST_P(LeaveRequestStore, ApprovalDrawsTheDaysFromTheBalanceWithTheApproveDate)
{
    // Each case draws Days × 8 hours. Five days from 40 leaves 0. The same 40 hours from 39.5 is
    // refused and the balance stays unchanged. One day from 8 leaves 0.
    struct
    {
        const char* Name;
        double Balance;
        int Days;
        bool Approved;
        double After;
    } const cases[] = {
        {"exact", 40, 5, true, 0},
        {"short", 39.5, 5, false, 39.5},
        {"same day", 8, 1, true, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new employee per case (E1, E2, E3), so earlier draws do not change the next case's
        // balance.
        const QString employee = QStringLiteral("E%1").arg(++n);
        AddEmployee(employee, c.Balance);
        TLeaveRequest request = Stored(employee, monday, monday.addDays(c.Days - 1));
        // The reason is set only on the request in memory. It is stored with the approval, so a
        // refused approval leaves it NULL.
        request.Reason = "Family; O'Neil";

        const TLeaveApproval approval = ApproveLeaveRequest(*DM, request, 8.0, today);
        EXPECT_EQ(approval.Approved, c.Approved);
        EXPECT_DOUBLE_EQ(Balance(employee), c.After);
        if (c.Approved) {
            EXPECT_TRUE(approval.Message.isEmpty());
            EXPECT_EQ(StoredColumn(request.ID, "ApproveDate").toDate(), today);
            EXPECT_EQ(StoredColumn(request.ID, "Reason").toString(), "Family; O'Neil");
        } else {
            EXPECT_EQ(approval.Message, employee + " has only 39.5 available");
            EXPECT_TRUE(StoredColumn(request.ID, "ApproveDate").isNull());
            EXPECT_TRUE(StoredColumn(request.ID, "Reason").isNull());
        }
    }
}

TEST_P(LeaveRequestStore, ApprovingAnApprovedRequestAgainDrawsNothing)
{
    AddEmployee("E1", 40);
    const TLeaveRequest request = Stored("E1", monday, monday.addDays(1));
    ASSERT_TRUE(ApproveLeaveRequest(*DM, request, 8.0, today).Approved);
    // Approving again reports success, but the balance stays 40 − 16 = 24 and the first approve
    // date is kept.
    const TLeaveApproval again = ApproveLeaveRequest(*DM, request, 8.0, today.addDays(3));
    EXPECT_TRUE(again.Approved);
    EXPECT_DOUBLE_EQ(Balance("E1"), 24);
    EXPECT_EQ(StoredColumn(request.ID, "ApproveDate").toDate(), today);
}

TEST_P(LeaveRequestStore, ARequestApprovedBeforeItWasStoredIsInsertedApproved)
{
    AddEmployee("E1", 16);
    const TLeaveRequest request{QVariant(), "E1", monday, monday, QString(), QDate()};
    // A request with no ID is inserted by the approval itself. Its new ID comes back in
    // approval.Request, and one day is drawn from 16, leaving 8.
    const TLeaveApproval approval = ApproveLeaveRequest(*DM, request, 8.0, today);
    ASSERT_TRUE(approval.Approved);
    EXPECT_EQ(StoredColumn(approval.Request.ID, "ApproveDate").toDate(), today);
    EXPECT_DOUBLE_EQ(Balance("E1"), 8);
}

TEST_P(LeaveRequestStore, ApprovalSkipsTheHolidaysOfTheEmployeesDivision)
{
    Exec("INSERT INTO Divisions (DivisionID, Description) VALUES ('D1', 'North')");
    Exec("INSERT INTO Divisions (DivisionID, Description) VALUES ('D2', 'South')");
    Exec("INSERT INTO Holidays (HolidayDate, Holiday, DivisionID) VALUES (:day, 'North day', 'D1')",
         {{":day", monday.addDays(2)}});
    Exec("INSERT INTO Holidays (HolidayDate, Holiday, DivisionID) VALUES (:day, 'South day', 'D2')",
         {{":day", monday.addDays(3)}});
    // Monday to Sunday holds five weekdays. NORTH is in D1, whose own Wednesday holiday leaves 4
    // days: 32 hours, so 80 − 32 = 48, and D2's Thursday does not apply. NOWHERE has no division,
    // so both holidays apply: 3 days, 24 hours, 56 left.
    AddEmployee("NORTH", 80);
    AddEmployee("NOWHERE", 80);
    Exec("UPDATE Employees SET DivisionID='D1' WHERE EmployeeID='NORTH'");

    // A division with holidays of its own keeps only those; without a division every holiday counts.
    const TLeaveApproval north =
        ApproveLeaveRequest(*DM, Stored("NORTH", monday, monday.addDays(6)), 8.0, today);
    ASSERT_TRUE(north.Approved);
    EXPECT_DOUBLE_EQ(north.HoursDrawn, 32);
    EXPECT_DOUBLE_EQ(north.Balance, 48);
    EXPECT_DOUBLE_EQ(Balance("NORTH"), 48);

    const TLeaveApproval nowhere =
        ApproveLeaveRequest(*DM, Stored("NOWHERE", monday, monday.addDays(6)), 8.0, today);
    ASSERT_TRUE(nowhere.Approved);
    EXPECT_DOUBLE_EQ(nowhere.HoursDrawn, 24);
    EXPECT_DOUBLE_EQ(Balance("NOWHERE"), 56);
}

// One change to a request already approved for E1 on Monday and Tuesday, and the balances of E1
// and E2 expected after it.
struct TApprovedChangeCase
{
    const char* Name;
    QString Employee; // who the request belongs to after the change
    int FromDays;     // the new dates, as days after Monday
    int ToDays;
    double BalanceE1; // before: 40 with Monday and Tuesday (16 h) drawn, so 24
    double BalanceE2; // before: 10
};

// Approved days and the balance never disagree: every change to an approved request moves the
// balance by the difference in hours, in the transaction that stores it.
TEST_P(LeaveRequestStore, AChangeToApprovedLeaveMovesTheBalanceByTheDifference)
{
    // Worked cases: Monday to Wednesday is 24 hours against 16 drawn, so 8 more and 16 left.
    // Monday alone gives 8 back, leaving 32. Saturday and Sunday hold no weekday, so all 16 come
    // back and E1 has 40. Moving the request to E2 for one day returns E1's 16 and draws 8 from
    // E2's 10, leaving 2.
    const TApprovedChangeCase cases[] = {
        {"a day added", "E1", 0, 2, 16, 10},
        {"a day given up", "E1", 0, 0, 32, 10},
        {"moved onto a weekend", "E1", 5, 6, 40, 10},
        {"the same days, another reason", "E1", 0, 1, 24, 10},
        {"another employee", "E2", 0, 0, 40, 2},
    };
    for (const TApprovedChangeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both tables are emptied for each case, so every case starts from 40 and 10 with one
        // approved request.
        Exec("DELETE FROM LeaveRequests");
        Exec("DELETE FROM Employees");
        AddEmployee("E1", 40);
        AddEmployee("E2", 10);
        TLeaveRequest request = Stored("E1", monday, monday.addDays(1));
        ASSERT_TRUE(ApproveLeaveRequest(*DM, request, 8.0, today).Approved);

        request.EmployeeID = c.Employee;
        request.DateFrom = monday.addDays(c.FromDays);
        request.DateTo = monday.addDays(c.ToDays);
        request.Reason = "changed";
        request.ApproveDate = QDate(); // a window that loaded the request before it was approved
        // The save keeps the request approved with its first approve date and moves the balance
        // only by the difference.
        SaveLeaveRequest(*DM, request, 8.0);

        EXPECT_DOUBLE_EQ(Balance("E1"), c.BalanceE1);
        EXPECT_DOUBLE_EQ(Balance("E2"), c.BalanceE2);
        EXPECT_EQ(StoredColumn(request.ID, "ApproveDate").toDate(), today) << "still approved";
        EXPECT_EQ(StoredColumn(request.ID, "DateTo").toDate(), monday.addDays(c.ToDays));
    }
}

TEST_P(LeaveRequestStore, MoreApprovedDaysThanTheBalanceHoldsAreRefusedAndNothingIsWritten)
{
    AddEmployee("E1", 20);
    TLeaveRequest request = Stored("E1", monday, monday.addDays(1));
    ASSERT_TRUE(ApproveLeaveRequest(*DM, request, 8.0, today).Approved);
    // Extending to Thursday needs 32 hours against 16 drawn. The extra 16 exceed the 4 left, so
    // the save throws ELeaveBalanceShort, and neither the balance nor DateTo changes.
    request.DateTo = monday.addDays(3);
    EXPECT_THROW(SaveLeaveRequest(*DM, request, 8.0), ELeaveBalanceShort);
    EXPECT_DOUBLE_EQ(Balance("E1"), 4);
    EXPECT_EQ(StoredColumn(request.ID, "DateTo").toDate(), monday.addDays(1));
}

TEST_P(LeaveRequestStore, DeletingApprovedLeaveGivesItsHoursBackAndAnUnapprovedRequestNothing)
{
    AddEmployee("E1", 40);
    const TLeaveRequest approved = Stored("E1", monday, monday.addDays(2));
    // Three approved days draw 24 of 40. The second request stays unapproved, so the balance is 16
    // before either delete.
    ASSERT_TRUE(ApproveLeaveRequest(*DM, approved, 8.0, today).Approved);
    const TLeaveRequest requested = Stored("E1", monday.addDays(7), monday.addDays(8));
    ASSERT_DOUBLE_EQ(Balance("E1"), 16);

    // Deleting the unapproved request returns nothing. Deleting the approved one returns its 24
    // hours and removes the row.
    DeleteLeaveRequest(*DM, requested.ID, 8.0);
    EXPECT_DOUBLE_EQ(Balance("E1"), 16);
    DeleteLeaveRequest(*DM, approved.ID, 8.0);
    EXPECT_DOUBLE_EQ(Balance("E1"), 40);
    EXPECT_FALSE(StoredColumn(approved.ID, "ID").isValid());
}

TEST_P(LeaveRequestStore, ANewRequestIsStoredUnapprovedAndChangingItDrawsNothing)
{
    AddEmployee("E1", 40);
    // The approve date on a new request is not stored: the row gets ApproveDate NULL, and widening
    // it to five days draws nothing.
    TLeaveRequest request{QVariant(), "E1", monday, monday, QString(), today};
    request.ID = SaveLeaveRequest(*DM, request, 8.0);
    EXPECT_TRUE(StoredColumn(request.ID, "ApproveDate").isNull());
    request.DateTo = monday.addDays(4);
    SaveLeaveRequest(*DM, request, 8.0);
    EXPECT_DOUBLE_EQ(Balance("E1"), 40);
}

} // namespace

// Instantiates the fixture's TEST_P cases through the project macro; without an instantiation none
// of them would run.
TALLYHOUR_DATABASE_TESTS(LeaveRequestStore);
