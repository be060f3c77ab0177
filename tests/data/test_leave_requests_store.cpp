#include "data/leave_requests_store.h"

#include "config/config.h"
#include "support/database_test.h"

#include <gtest/gtest.h>

namespace {

TEST(LeaveDays, CountTheWorkingDaysOfTheSpan)
{
    const QDate wednesday(2026, 12, 16);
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
    void AddEmployee(const QString& id, double balance) const
    {
        Exec("INSERT INTO Employees (EmployeeID, Name, HolidayTime, Active) VALUES (:id, :id, :balance, 1)",
             {{":id", id}, {":balance", balance}});
    }

    double Balance(const QString& id) const
    {
        TRows rows = Open(DM->qry1, "SELECT HolidayTime FROM Employees WHERE EmployeeID=:id", {{":id", id}});
        return rows.Next() ? rows.Real("HolidayTime") : -1;
    }

    QVariant StoredColumn(const QVariant& id, const QString& column) const
    {
        TRows rows = Open(DM->qry1, QStringLiteral("SELECT %1 FROM LeaveRequests WHERE ID=:id").arg(column),
                          {{":id", id}});
        return rows.Next() ? rows.Value(column) : QVariant();
    }

    TLeaveRequest Stored(const QString& employee, const QDate& from, const QDate& to) const
    {
        TLeaveRequest request{QVariant(), employee, from, to, QString(), QDate()};
        request.ID = SaveLeaveRequest(*DM, request);
        return request;
    }

    const QDate monday{2026, 12, 14};
    const QDate today{2026, 12, 11};
};

TEST_P(LeaveRequestStore, ANewRequestGetsItsNumberAndAnEmptyReasonIsStoredAsNull)
{
    AddEmployee("E1", 40);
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
        const QString employee = QStringLiteral("E%1").arg(++n);
        AddEmployee(employee, c.Balance);
        TLeaveRequest request = Stored(employee, monday, monday.addDays(c.Days - 1));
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
    const TLeaveApproval again = ApproveLeaveRequest(*DM, request, 8.0, today.addDays(3));
    EXPECT_TRUE(again.Approved);
    EXPECT_DOUBLE_EQ(Balance("E1"), 24);
    EXPECT_EQ(StoredColumn(request.ID, "ApproveDate").toDate(), today);
}

TEST_P(LeaveRequestStore, ARequestApprovedBeforeItWasStoredIsInsertedApproved)
{
    AddEmployee("E1", 16);
    const TLeaveRequest request{QVariant(), "E1", monday, monday, QString(), QDate()};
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

} // namespace

TALLYHOUR_DATABASE_TESTS(LeaveRequestStore);
