// Archiving moves old time records into EmployeeTimeArchive and back with every column and flag
// kept; each move is one transaction, so a refused delete leaves both tables as they were.
#include "data/time_archive.h"

#include "data/data_module.h"
#include "support/database_test.h"

#include <gtest/gtest.h>

namespace {

// The archive cutoff: records dated before this day move, and this day's records stay.
const QDate kToday(2024, 4, 10);

// Defaults refer to the parent keys inserted in SetUp, so a row needs only its date and comments.
// An empty Invoice stands for NULL. The defaulted == compares every field, including Hours as an
// exact double.
struct TimeRow
{
    QString Employee = "E1";
    QDate WorkDate = kToday;
    QString Client = "C1", Project = "P1", Task = "T1", Phase = "F1", Action = "A1";
    double Hours = 7.5;
    QString Comments = "plain";
    int Submitted = 0, Approved = 0, ProjectApproved = 0, BillingType = 0;
    QString Invoice;
    int Archived = 0;

    bool operator==(const TimeRow&) const = default;
};

// gtest uses this to print a TimeRow in failure messages.
void PrintTo(const TimeRow& row, std::ostream* out)
{
    *out << row.WorkDate.toString(Qt::ISODate).toStdString() << " " << row.Comments.toStdString() << " flags "
         << row.Submitted << row.Approved << row.ProjectApproved << row.Archived << " billing "
         << row.BillingType << " invoice '" << row.Invoice.toStdString() << "' hours " << row.Hours;
}

// Shared by Insert, which binds values by position, and Rows, which reads them by name. Insert's
// placeholders must follow this order.
const QString kColumns = "EmployeeID,WorkDate,ClientID,ProjectID,TaskID,PhaseID,ActionID,Hours,Comments,"
                         "Submitted,Approved,ProjectApproved,BillingType,Invoice,Archived";

class TimeArchive : public DatabaseTest
{
protected:
    // Inserts one parent row into each referenced table (E1, C1, P1, T1, F1, A1), so that the time
    // records' references exist. keys and ids are paired by index.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        const QList<std::pair<QString, QString>> keys = {
            {"Employees", "EmployeeID"}, {"Clients", "ClientID"}, {"Projects", "ProjectID"},
            {"Tasks", "TaskID"},         {"Phases", "PhaseID"},   {"Actions", "ActionID"}};
        const QStringList ids = {"E1", "C1", "P1", "T1", "F1", "A1"};
        for (int i = 0; i < keys.size(); ++i)
            Exec(QString("INSERT INTO %1 (%2) VALUES (:id)").arg(keys[i].first, keys[i].second),
                 {{":id", ids[i]}});
    }

    // An empty Invoice is bound as NullText(), so the column holds NULL and not an empty string.
    void Insert(const QString& table, const TimeRow& row) const
    {
        Exec(QString(
                 "INSERT INTO %1 (%2) VALUES (:e, :d, :c, :p, :t, :f, :a, :h, :comments, :s, :ap, :pa, :b, "
                 ":i, :ar)")
                 .arg(table, kColumns),
             {{":e", row.Employee},
              {":d", row.WorkDate},
              {":c", row.Client},
              {":p", row.Project},
              {":t", row.Task},
              {":f", row.Phase},
              {":a", row.Action},
              {":h", row.Hours},
              {":comments", row.Comments},
              {":s", row.Submitted},
              {":ap", row.Approved},
              {":pa", row.ProjectApproved},
              {":b", row.BillingType},
              {":i", row.Invoice.isEmpty() ? NullText() : QVariant(row.Invoice)},
              {":ar", row.Archived}});
    }

    // Ordered by WorkDate then Comments, so comparisons do not depend on the order in which rows
    // were stored or moved.
    QList<TimeRow> Rows(const QString& table) const
    {
        QList<TimeRow> rows;
        TRows result =
            ::Open(DM->qry1, QString("SELECT %1 FROM %2 ORDER BY WorkDate, Comments").arg(kColumns, table));
        while (result.Next())
            rows << TimeRow{result.Text("EmployeeID"),     result.Date("WorkDate"),
                            result.Text("ClientID"),       result.Text("ProjectID"),
                            result.Text("TaskID"),         result.Text("PhaseID"),
                            result.Text("ActionID"),       result.Real("Hours"),
                            result.Text("Comments"),       result.Integer("Submitted"),
                            result.Integer("Approved"),    result.Integer("ProjectApproved"),
                            result.Integer("BillingType"), result.Text("Invoice").trimmed(),
                            result.Integer("Archived")};
        return rows;
    }

    // Same order as Rows, so the first ID belongs to the first row compared there.
    QList<QVariant> IDs(const QString& table) const
    {
        QList<QVariant> ids;
        TRows result = ::Open(DM->qry1, QString("SELECT ID FROM %1 ORDER BY WorkDate, Comments").arg(table));
        while (result.Next())
            ids << result.Value("ID");
        return ids;
    }

    // A row elsewhere that refers to a row of the table, so that deleting that row is refused.
    void HoldRow(const QString& table, const QVariant& id) const
    {
        Exec(QString("CREATE TABLE Holder (HeldID INTEGER, FOREIGN KEY (HeldID) REFERENCES %1 (ID))")
                 .arg(table));
        Exec("INSERT INTO Holder (HeldID) VALUES (:id)", {{":id", id}});
    }
};

TimeRow Dated(const QDate& date, const QString& comments)
{
    TimeRow row;
    row.WorkDate = date;
    row.Comments = comments;
    return row;
}

TEST_P(TimeArchive, RecordsBeforeTheDayMoveAndThatDayStays)
{
    const TimeRow old = Dated(kToday.addYears(-2), "old");
    const TimeRow yesterday = Dated(kToday.addDays(-1), "yesterday");
    const TimeRow today = Dated(kToday, "today");
    for (const TimeRow& row : {old, yesterday, today})
        Insert("EmployeeTime", row);

    // Only the two rows dated before kToday move; the return value is the number of rows moved.
    EXPECT_EQ(ArchiveTimeRecords(*DM, kToday), 2);

    EXPECT_EQ(Rows("EmployeeTime"), QList<TimeRow>{today});
    EXPECT_EQ(Rows("EmployeeTimeArchive"), (QList<TimeRow>{old, yesterday}));
}

TEST_P(TimeArchive, EveryColumnAndFlagSurvivesTheRoundTripUnderNewIDs)
{
    TimeRow marked = Dated(kToday.addDays(-30), "O'Brien \"quoted\"\\; Žluť");
    // Every flag is set, billing type 2, the invoice "0042" with leading zeros and 1.25 hours, so
    // that no column can pass by keeping its default.
    marked.Submitted = marked.Approved = marked.ProjectApproved = 1;
    marked.BillingType = 2;
    marked.Invoice = "0042";
    marked.Hours = 1.25;
    const TimeRow plain = Dated(kToday.addDays(-20), "plain");
    Insert("EmployeeTime", marked);
    Insert("EmployeeTime", plain);
    const QList<QVariant> originalIDs = IDs("EmployeeTime");

    ASSERT_EQ(ArchiveTimeRecords(*DM, kToday), 2);
    EXPECT_TRUE(Rows("EmployeeTime").isEmpty());
    // The archive holds the rows exactly as they were; in particular Archived stays 0.
    EXPECT_EQ(Rows("EmployeeTimeArchive"), (QList<TimeRow>{marked, plain})) << "archiving sets no flag";

    // The marked row is dated 30 days back and the plain one 20, so it comes first.
    const QVariant markedArchiveID = IDs("EmployeeTimeArchive").constFirst();
    EXPECT_EQ(UnarchiveTimeRecords(*DM, {markedArchiveID}), 1);

    EXPECT_EQ(Rows("EmployeeTime"), QList<TimeRow>{marked});
    EXPECT_EQ(Rows("EmployeeTimeArchive"), QList<TimeRow>{plain});
    const QVariant newID = IDs("EmployeeTime").constFirst();
    // The restored row gets an ID different from every ID the rows had before archiving.
    for (const QVariant& id : originalIDs)
        EXPECT_NE(newID.toLongLong(), id.toLongLong()) << "the row is numbered anew";
}

TEST_P(TimeArchive, RefusedDeleteLeavesBothTablesAsTheyWere)
{
    Insert("EmployeeTime", Dated(kToday.addDays(-3), "a"));
    Insert("EmployeeTime", Dated(kToday.addDays(-2), "b"));
    // Holds the later row b, so a move could take a but must fail on b.
    HoldRow("EmployeeTime", IDs("EmployeeTime").last());
    const QList<TimeRow> before = Rows("EmployeeTime");

    // The refusal surfaces as EDatabaseError, and afterwards nothing has moved: a is still in
    // EmployeeTime and the archive is empty.
    EXPECT_THROW(ArchiveTimeRecords(*DM, kToday), EDatabaseError);

    EXPECT_EQ(Rows("EmployeeTime"), before);
    EXPECT_TRUE(Rows("EmployeeTimeArchive").isEmpty());
}

TEST_P(TimeArchive, RefusedSecondRowOfAnUnarchiveMovesNeither)
{
    Insert("EmployeeTimeArchive", Dated(kToday.addDays(-3), "a"));
    Insert("EmployeeTimeArchive", Dated(kToday.addDays(-2), "b"));
    const QList<QVariant> ids = IDs("EmployeeTimeArchive");
    // Holds the second of the two ids passed, so the first could be restored before the refusal.
    HoldRow("EmployeeTimeArchive", ids.last());
    const QList<TimeRow> before = Rows("EmployeeTimeArchive");

    EXPECT_THROW(UnarchiveTimeRecords(*DM, ids), EDatabaseError);

    EXPECT_EQ(Rows("EmployeeTimeArchive"), before);
    EXPECT_TRUE(Rows("EmployeeTime").isEmpty());
}

TEST_P(TimeArchive, NoIDsChangeNothing)
{
    Insert("EmployeeTimeArchive", Dated(kToday.addDays(-3), "a"));
    const QList<TimeRow> before = Rows("EmployeeTimeArchive");

    // An empty list and an id with no archived row both return 0.
    EXPECT_EQ(UnarchiveTimeRecords(*DM, {}), 0);
    EXPECT_EQ(UnarchiveTimeRecords(*DM, {QVariant(987654)}), 0);

    EXPECT_EQ(Rows("EmployeeTimeArchive"), before);
    EXPECT_TRUE(Rows("EmployeeTime").isEmpty());
}

} // namespace

// Instantiates the parameterised suite outside the anonymous namespace.
TALLYHOUR_DATABASE_TESTS(TimeArchive);
