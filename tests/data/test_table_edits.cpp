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

// Fixture with three clients: a plain city, a city with a trailing semicolon, and a NULL city. The
// second client's name holds an apostrophe and backslashes.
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

    // Values come in ClientID order with NULL shown as "<null>", so C1, C2 and C3 line up with
    // each case's expected list.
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
        bool matchCase;
        int changed;
        QStringList cities;
    };
    // The cases run in order on the same rows, and each expects the cities left by the one before;
    // after the first case, C1 and C2 read "Bergen" and "Bergen;".
    const TCase cases[] = {
        {"Oslo", "Bergen", true, 2, {"Bergen", "Bergen;", "<null>"}},
        {"Bergen;", "O'Slo \\ x", true, 1, {"Bergen", "O'Slo \\ x", "<null>"}},
        {"nowhere", "x", false, 0, {"Bergen", "O'Slo \\ x", "<null>"}},
        {"", "x", false, 0, {"Bergen", "O'Slo \\ x", "<null>"}},
        // Letter case as asked, on every backend whatever its collation.
        {"bergen", "Oslo", true, 0, {"Bergen", "O'Slo \\ x", "<null>"}},
        {"bergen", "Oslo", false, 1, {"Oslo", "O'Slo \\ x", "<null>"}},
        {"Oslo", "OSLO", true, 1, {"OSLO", "O'Slo \\ x", "<null>"}},
        // Blanks count as typed: a trailing blank is a change.
        {"OSLO", "OSLO ", true, 1, {"OSLO ", "O'Slo \\ x", "<null>"}},
        {"OSLO ", "OSLO", true, 1, {"OSLO", "O'Slo \\ x", "<null>"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " -> " + c.replacement.toStdString());
        // Lower-case table and column names must still be accepted.
        const TColumnReplace replace{"clients", "city", c.text, c.replacement, c.matchCase};
        // The count is taken before the replace, so it describes the rows as they were before the
        // change.
        EXPECT_EQ(CountReplacements(*DM, replace).Rows, c.changed);
        EXPECT_EQ(ReplaceInColumn(*DM, replace), c.changed);
        EXPECT_EQ(Column("City"), c.cities);
    }
}

TEST_P(TableEdits, ACountSaysHowOftenTheTextOccurs)
{
    Exec("UPDATE Clients SET City='Oslo Oslo' WHERE ClientID='C1'");
    const TReplaceCount count = CountReplacements(*DM, {"Clients", "City", "oslo", "x", false});
    // C1 holds "Oslo" twice and C2 once, with case ignored: two rows, three occurrences.
    EXPECT_EQ(count.Rows, 2);
    EXPECT_EQ(count.Occurrences, 3);
}

TEST_P(TableEdits, AReplacementLongerThanTheColumnChangesNothing)
{
    // The test expects sixty characters to exceed City's length; the replace must be refused with
    // TError and no row changed.
    const QString tooLong(60, u'x');
    EXPECT_THROW(ReplaceInColumn(*DM, {"Clients", "City", "Oslo", tooLong, true}), TError);
    EXPECT_EQ(Column("City"), QStringList({"Oslo", "Oslo;", "<null>"}));
}

// A table without a key is written by value: never a row the user did not mean, whatever the
// database's collation takes as equal.
TEST_P(TableEdits, ATableWithoutAKeyChangesOnlyTheValuesThatHoldTheText)
{
    // Two identical rows and one that differs only in letter case, with no key to tell the
    // identical ones apart.
    for (const char* name : {"Xmas", "Xmas", "XMAS"})
        Exec("INSERT INTO Holidays (HolidayDate, Holiday) VALUES (:day, :name)",
             {{":day", QDate(2026, 12, 25)}, {":name", QString::fromLatin1(name)}});
    // Either outcome passes: both "Xmas" rows replaced with "XMAS" untouched, or a refusal with
    // all three rows unchanged.
    try {
        EXPECT_EQ(ReplaceInColumn(*DM, {"Holidays", "Holiday", "Xmas", "Christmas", true}), 2);
    } catch (const TError&) {
        // A collation that takes XMAS for Xmas: refused, nothing written.
    }
    QSqlQuery query(DM->Connection());
    ASSERT_TRUE(query.exec("SELECT Holiday FROM Holidays ORDER BY Holiday"));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    // A case-sensitive sort fixes the order, whatever collation the backend's ORDER BY used.
    names.sort(Qt::CaseSensitive);
    EXPECT_TRUE(names == QStringList({"Christmas", "Christmas", "XMAS"}) || names == QStringList({"XMAS", "Xmas", "Xmas"}))
        << names.join('|').toStdString();
}

TEST_P(TableEdits, NamesMustBeTheDatabasesOwn)
{
    // Names with SQL appended match no table or column of the database, so they must be rejected
    // before anything runs.
    EXPECT_THROW(ReplaceInColumn(*DM, {"Clients; DROP TABLE Clients", "City", "a", "b", true}), TError);
    EXPECT_THROW(ReplaceInColumn(*DM, {"Clients", "City = 'x' --", "a", "b", true}), TError);
    EXPECT_THROW(DeleteAllRows(*DM, "Clients WHERE 1 = 1"), TError);
    EXPECT_EQ(Column("ClientID"), QStringList({"C1", "C2", "C3"}));
    // The name check ignores case, so "CLIENTS" names Clients and the table is emptied.
    DeleteAllRows(*DM, "CLIENTS");
    EXPECT_TRUE(Column("ClientID").isEmpty());
}

TEST_P(TableEdits, AUserStatementRunsAsWrittenAndAFailureChangesNothing)
{
    // The colon in the literal must not be taken for a bound parameter; the return value is the
    // number of rows changed.
    EXPECT_EQ(ExecuteUserStatement(*DM, "UPDATE Clients SET Name = 'At 10:30' WHERE ClientID = 'C1'"), 1);
    EXPECT_EQ(Column("Name").value(0), "At 10:30");
    EXPECT_THROW(ExecuteUserStatement(*DM, "UPDATE Clients SET NoSuchColumn = 1"), EDatabaseError);
    // A syntax error, like the unknown column, throws EDatabaseError, and all three clients
    // remain.
    EXPECT_THROW(ExecuteUserStatement(*DM, "DELETE FROM Clients WHERE ClientID = 'C1' AND"), EDatabaseError);
    EXPECT_EQ(Column("ClientID"), QStringList({"C1", "C2", "C3"}));
}

TALLYHOUR_DATABASE_TESTS(TableEdits);

} // namespace
