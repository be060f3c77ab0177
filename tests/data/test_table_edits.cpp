// The data manager's whole-table writes and the user's SQL statements, on every backend: replace-all
// with hostile texts bound, names checked against the database's own, a failing statement that
// changes nothing.
#include "data/table_edits.h"

#include "data/data_module.h"
#include "data/sql.h"
#include "support/database_test.h"
#include "support/qt_printers.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class TableEdits : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Exec("INSERT INTO Clients (ClientID, Name, City) VALUES ('C1', 'Acme', 'Oslo')");
        Exec("INSERT INTO Clients (ClientID, Name, City) VALUES ('C2', 'O''Neil \\\\ Sons', 'Oslo;')");
        Exec("INSERT INTO Clients (ClientID, Name, City) VALUES ('C3', 'Initech', NULL)");
    }

    QStringList Column(const QString& column) const
    {
        QSqlQuery query(DM->Connection());
        EXPECT_TRUE(query.exec("SELECT " + column + " FROM Clients ORDER BY ClientID"));
        QStringList values;
        while (query.next())
            values << (query.isNull(0) ? "<null>" : query.value(0).toString());
        return values;
    }
};

TEST_P(TableEdits, ReplaceInColumnChangesOnlyTheRowsThatHoldTheText)
{
    struct TCase
    {
        QString text;
        QString replacement;
        int changed;
        QStringList cities;
    };
    const TCase cases[] = {
        {"Oslo", "Bergen", 2, {"Bergen", "Bergen;", "<null>"}},
        {"Bergen;", "O'Slo \\ x", 1, {"Bergen", "O'Slo \\ x", "<null>"}},
        {"nowhere", "x", 0, {"Bergen", "O'Slo \\ x", "<null>"}},
        {"", "x", 0, {"Bergen", "O'Slo \\ x", "<null>"}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ReplaceInColumn(*DM, "clients", "city", c.text, c.replacement), c.changed) << c.text.toStdString();
        EXPECT_EQ(Column("City"), c.cities) << c.text.toStdString();
    }
}

TEST_P(TableEdits, NamesMustBeTheDatabasesOwn)
{
    EXPECT_THROW(ReplaceInColumn(*DM, "Clients; DROP TABLE Clients", "City", "a", "b"), TError);
    EXPECT_THROW(ReplaceInColumn(*DM, "Clients", "City = 'x' --", "a", "b"), TError);
    EXPECT_THROW(DeleteAllRows(*DM, "Clients WHERE 1 = 1"), TError);
    EXPECT_EQ(Column("ClientID"), QStringList({"C1", "C2", "C3"}));
    DeleteAllRows(*DM, "CLIENTS");
    EXPECT_TRUE(Column("ClientID").isEmpty());
}

TEST_P(TableEdits, AUserStatementRunsAsWrittenAndAFailureChangesNothing)
{
    EXPECT_EQ(ExecuteUserStatement(*DM, "UPDATE Clients SET Name = 'At 10:30' WHERE ClientID = 'C1'"), 1);
    EXPECT_EQ(Column("Name").value(0), "At 10:30");
    EXPECT_THROW(ExecuteUserStatement(*DM, "UPDATE Clients SET NoSuchColumn = 1"), EDatabaseError);
    EXPECT_THROW(ExecuteUserStatement(*DM, "DELETE FROM Clients WHERE ClientID = 'C1' AND"), EDatabaseError);
    EXPECT_EQ(Column("ClientID"), QStringList({"C1", "C2", "C3"}));
}

TALLYHOUR_DATABASE_TESTS(TableEdits);

} // namespace
