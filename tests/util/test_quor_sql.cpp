/*
 * Pins the behaviour of the SQL text helpers with parameterised GoogleTest suites. Each suite
 * feeds rows through one helper and compares the whole returned text, so blanks, parentheses and
 * letter case in the expected texts are part of what is tested. AddCondition and AddWhere cover
 * joining a condition and placing it in a statement. SelectList, FieldPrefix and JoinAlias cover
 * reading parts of a statement. A last test crosses a list of awkward texts with itself and checks
 * only properties that hold for every input, so it catches crashes and reads past an end rather
 * than exact output.
 */
#include "util/quor_sql.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// One row for a two-argument helper: the helper gets first and second and must return exactly
// expected. FieldPrefix and JoinAlias reuse it with the statement in first and the field name or
// table list in second.
struct TwoTextCase
{
    QString first;
    QString second;
    QString expected;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to label a failing
// parameter row. Only the inputs are printed, because EXPECT_EQ already shows the expected and
// actual texts.
void PrintTo(const TwoTextCase& c, std::ostream* os)
{
    *os << "[" << c.first.toStdString() << "] [" << c.second.toStdString() << "]";
}

// --- AddCondition ---

class AddConditionTest : public ::testing::TestWithParam<TwoTextCase>
{
};

TEST_P(AddConditionTest, JoinsNonEmptyConditionsWithAnd)
{
    const TwoTextCase& c = GetParam();
    EXPECT_EQ(AddCondition(c.first, c.second), c.expected);
}

// AddCondition puts ' AND ' between the two texts only when both are non-empty, and it wraps
// neither side in parentheses. An OR on the left therefore keeps SQL's precedence, where AND binds
// tighter, so the last row reads as a OR (b AND c).
INSTANTIATE_TEST_SUITE_P(Conditions, AddConditionTest,
                         ::testing::Values(TwoTextCase{"", "", ""},
                                           TwoTextCase{"ClientID = :clientID", "", "ClientID = :clientID"},
                                           TwoTextCase{"", "TaskID = :taskID", "TaskID = :taskID"},
                                           TwoTextCase{"a = :a OR b = :b", "c = :c",
                                                       "a = :a OR b = :b AND c = :c"}));

// --- AddWhere ---

class AddWhereTest : public ::testing::TestWithParam<TwoTextCase>
{
};

TEST_P(AddWhereTest, PutsTheConditionIntoTheWhereClause)
{
    const TwoTextCase& c = GetParam();
    EXPECT_EQ(AddWhere(c.first, c.second), c.expected);
}

// Traced on the second row: the text between 'WHERE ' and ' ORDER BY', which is 'Approved=1 ',
// becomes '(Approved=1 )'. Then ' AND Invoice = :i' follows and the ORDER BY tail is kept. Without
// a WHERE, ' WHERE x = :x' goes before the first GROUP BY, HAVING or ORDER BY, leaving a doubled
// blank, or at the end if none is found. Keywords match in any letter case but need a blank, tab
// or line break after them. An empty condition leaves the statement unchanged.
INSTANTIATE_TEST_SUITE_P(
    Statements, AddWhereTest,
    ::testing::Values(
        TwoTextCase{"SELECT * FROM Invoices", "ClientID = :c", "SELECT * FROM Invoices WHERE ClientID = :c"},
        // the statement's own condition in parentheses, with the text before ORDER BY as it was
        TwoTextCase{"SELECT * FROM EmployeeTime WHERE Approved=1 ORDER BY WorkDate", "Invoice = :i",
                    "SELECT * FROM EmployeeTime WHERE (Approved=1 ) AND Invoice = :i ORDER BY WorkDate"},
        // an OR of the statement's own never outweighs the condition added
        TwoTextCase{"SELECT * FROM EmployeeTime WHERE 1=1 OR 1=1", "EmployeeID = :me",
                    "SELECT * FROM EmployeeTime WHERE (1=1 OR 1=1) AND EmployeeID = :me "},
        TwoTextCase{"SELECT a FROM t WHERE b=1 OR c=2 GROUP BY a", "x = :x",
                    "SELECT a FROM t WHERE (b=1 OR c=2 ) AND x = :x GROUP BY a"},
        TwoTextCase{"SELECT ClientID, SUM(Hours) FROM EmployeeTime GROUP BY ClientID", "x = :x",
                    "SELECT ClientID, SUM(Hours) FROM EmployeeTime  WHERE x = :x GROUP BY ClientID"},
        TwoTextCase{"SELECT a FROM t GROUP BY a HAVING COUNT(*) > 1 ORDER BY a", "x = :x",
                    "SELECT a FROM t  WHERE x = :x GROUP BY a HAVING COUNT(*) > 1 ORDER BY a"},
        TwoTextCase{"SELECT a FROM t HAVING COUNT(*) > 1 ORDER BY a", "x = :x",
                    "SELECT a FROM t  WHERE x = :x HAVING COUNT(*) > 1 ORDER BY a"},
        // a WHERE and nothing after it: the condition goes at the end, followed by one space
        TwoTextCase{"SELECT a FROM t WHERE b=1", "x = :x", "SELECT a FROM t WHERE (b=1) AND x = :x "},
        TwoTextCase{"select a from t where b=1 order by a", "x = :x",
                    "select a from t where (b=1 ) AND x = :x order by a"},
        TwoTextCase{"Select a From t Where b=1 Group By a", "x = :x",
                    "Select a From t Where (b=1 ) AND x = :x Group By a"},
        TwoTextCase{"SELECT a FROM t WHERE b=1", "", "SELECT a FROM t WHERE b=1"},
        TwoTextCase{"", "x = :x", " WHERE x = :x"}, TwoTextCase{"", "", ""},
        // keywords without their trailing blank are not keywords
        TwoTextCase{"SELECT ORDER_BY FROM t", "x = :x", "SELECT ORDER_BY FROM t WHERE x = :x"},
        TwoTextCase{"WHERE", "x = :x", "WHERE WHERE x = :x"},
        TwoTextCase{"ORDER BY ", "x = :x", " WHERE x = :x ORDER BY "},
        // a clause broken over lines or tabs is still found, so the condition is never left out
        TwoTextCase{"SELECT * FROM EmployeeTime WHERE Approved=1 ORDER BY\nWorkDate", "x = :x",
                    "SELECT * FROM EmployeeTime WHERE (Approved=1 ) AND x = :x ORDER BY\nWorkDate"},
        TwoTextCase{
            "SELECT *\r\nFROM EmployeeTime\r\nWHERE\r\nApproved=1\r\nORDER\r\nBY WorkDate", "x = :x",
            "SELECT *\r\nFROM EmployeeTime\r\nWHERE\r(\nApproved=1\r\n) AND x = :x ORDER\r\nBY WorkDate"},
        TwoTextCase{"SELECT a FROM t\tGROUP\tBY\ta", "x = :x", "SELECT a FROM t\t WHERE x = :x GROUP\tBY\ta"},
        TwoTextCase{"SELECT Name FROM Clients WHERE Name='Zürich 東京' ORDER BY Name", "x = :x",
                    "SELECT Name FROM Clients WHERE (Name='Zürich 東京' ) AND x = :x ORDER BY Name"}));

// --- SelectList ---

struct OneTextCase
{
    QString text;
    QString expected;
};

void PrintTo(const OneTextCase& c, std::ostream* os)
{
    *os << "[" << c.text.toStdString() << "]";
}

class SelectListTest : public ::testing::TestWithParam<OneTextCase>
{
};

TEST_P(SelectListTest, CopiesFromSelectUpToFrom)
{
    const OneTextCase& c = GetParam();
    EXPECT_EQ(SelectList(c.text), c.expected);
}

// SelectList copies from just after the first 'SELECT ' up to the first 'FROM', keeping the blank
// before FROM. Both keywords match in any case, and SELECT needs a blank after it, so SELECT
// followed by a line break does not count. It also finds the SELECT of an INSERT ... SELECT.
// Without FROM the last character is dropped, an emoji counting as one character, so 'SELECT a'
// gives empty text. Without SELECT the result is empty.
INSTANTIATE_TEST_SUITE_P(
    Statements, SelectListTest,
    ::testing::Values(OneTextCase{"SELECT * FROM t", "* "},
                      OneTextCase{"SELECT t.ClientID, c.Name FROM t JOIN c", "t.ClientID, c.Name "},
                      OneTextCase{"sElEcT a, b fRoM t", "a, b "},
                      OneTextCase{"INSERT INTO x SELECT a FROM b", "a "},
                      // "FROM" ends the list even inside a word
                      OneTextCase{"SELECT DateFrom, b FROM t", "Date"},
                      // no FROM: the last character is not copied
                      OneTextCase{"SELECT ab", "a"}, OneTextCase{"SELECT a", ""},
                      OneTextCase{"SELECT a😀", "a"}, OneTextCase{"SELECT 😀", ""}, OneTextCase{"SELECT ", ""},
                      OneTextCase{"SELECT", ""}, OneTextCase{"", ""}, OneTextCase{"UPDATE t SET a=1", ""},
                      OneTextCase{"SELECT\n* FROM t", ""},
                      OneTextCase{"SELECT Größe, Имя FROM 表", "Größe, Имя "}));

// --- FieldPrefix ---

class FieldPrefixTest : public ::testing::TestWithParam<TwoTextCase>
{
};

TEST_P(FieldPrefixTest, GivesTheLoweredQualifierWithItsDot)
{
    const TwoTextCase& c = GetParam();
    EXPECT_EQ(FieldPrefix(c.first, c.second), c.expected);
}

// FieldPrefix looks only in the select list for a qualified name ending in the field, matched in
// any case. It returns everything before that field, lowered and with its dot: 'ET.ClientID' gives
// 'et.', 'dbo.t.ClientID' gives 'dbo.t.', and a bare '.ClientID' gives '.'. An unqualified field,
// '*' or a text without a select list gives empty text.
INSTANTIATE_TEST_SUITE_P(
    Statements, FieldPrefixTest,
    ::testing::Values(TwoTextCase{"SELECT t.ClientID, c.Name FROM EmployeeTime t", "ClientID", "t."},
                      TwoTextCase{"SELECT t.ClientID, c.Name FROM EmployeeTime t", "Name", "c."},
                      TwoTextCase{"SELECT ET.ClientID FROM EmployeeTime ET", "clientid", "et."},
                      TwoTextCase{"SELECT a,cl.ClientID FROM Clients cl", "ClientID", "cl."},
                      TwoTextCase{"SELECT dbo.t.ClientID FROM dbo.t", "ClientID", "dbo.t."},
                      TwoTextCase{"SELECT * FROM EmployeeTime", "ClientID", ""},
                      TwoTextCase{"SELECT ClientID FROM EmployeeTime", "ClientID", ""},
                      TwoTextCase{"employeetime", "ClientID", ""},
                      // only the select list counts
                      TwoTextCase{"SELECT * FROM t WHERE t.ClientID = :c", "ClientID", ""},
                      TwoTextCase{"SELECT .ClientID FROM t", "ClientID", "."},
                      TwoTextCase{"SELECT Ü.Name FROM Üsers Ü", "name", "ü."}, TwoTextCase{"", "", ""},
                      TwoTextCase{"SELECT ", "ClientID", ""}));

// --- JoinAlias ---

class JoinAliasTest : public ::testing::TestWithParam<TwoTextCase>
{
};

TEST_P(JoinAliasTest, GivesTheAliasOfTheFirstListedTableFound)
{
    const TwoTextCase& c = GetParam();
    EXPECT_EQ(JoinAlias(c.first, c.second), c.expected);
}

// Shared statement in which both listed tables carry an alias, so the order of the table list
// alone decides which alias comes back.
const QString kTimeJoinClients = "select * from employeetime et join clients c on c.clientid=et.clientid";

// JoinAlias tries the trimmed, non-empty names of the comma list in order and returns the alias of
// the first one found, with a dot, in the statement's letter case. The alias is the word after the
// character that follows the matched name, ending at a blank, tab or line break. The rows give an
// alias only when the statement holds a join with more text after it. A comma-separated FROM, a
// trailing bare 'join' or a table with no word after it gives empty text.
INSTANTIATE_TEST_SUITE_P(
    Statements, JoinAliasTest,
    ::testing::Values(
        TwoTextCase{kTimeJoinClients, "Clients,EmployeeTime", "c."},
        TwoTextCase{kTimeJoinClients, "EmployeeTime,Clients", "et."},
        // the last name of the list is tried too
        TwoTextCase{"select * from employeetime et join tasks k on k.taskid=et.taskid", "Audit,EmployeeTime",
                    "et."},
        TwoTextCase{kTimeJoinClients, "Audit, Projects", ""}, TwoTextCase{kTimeJoinClients, "", ""},
        TwoTextCase{"select * from employeetime et", "EmployeeTime", ""},
        TwoTextCase{"select * from employeetime et, clients c", "Clients", ""},
        TwoTextCase{"select * from employeetime et join", "EmployeeTime", ""},
        // the list may hold blanks and empty names
        TwoTextCase{"select * from users u join divisions d on d.divisionid=u.divisionid",
                    "Config,Divisions,Employees,Holidays, Users", "d."},
        TwoTextCase{"select * from users u join x on 1=1", " ,,Config , Users,", "u."},
        // the alias keeps the statement's letters
        TwoTextCase{"SELECT * FROM EmployeeTime ET JOIN Clients C ON C.ClientID=ET.ClientID", "employeetime",
                    "ET."},
        TwoTextCase{"select *\r\nfrom employeetime et\r\njoin clients c\non c.clientid=et.clientid",
                    "Clients", "c."},
        TwoTextCase{"select *\tfrom employeetime\tet\tjoin clients c", "EmployeeTime", "et."},
        // plain substring search: a table without alias yields the next word, a name inside a
        // longer name the rest of that word
        TwoTextCase{"select * from employeetime join clients c on c.clientid=employeetime.clientid",
                    "EmployeeTime", "join."},
        TwoTextCase{"select * from employeetimearchive eta join clients c on 1=1",
                    "EmployeeTime,EmployeeTimeArchive", "rchive."},
        TwoTextCase{"select * from x join clients", "Clients", ""},
        TwoTextCase{"select * from x join clients ", "Clients", ""},
        TwoTextCase{"select * from x join 表 😀t", "表", "😀t."},
        TwoTextCase{"select * from x join 表😀t", "表", "t."}));

// --- Hostile texts ---

// Every pair of these texts goes through every function: none may crash or read past an end.
const QStringList kHostileTexts = {"",
                                   " ",
                                   ".",
                                   ",",
                                   "SELECT",
                                   "SELECT ",
                                   "select from",
                                   "FROM",
                                   "WHERE ",
                                   "GROUP BY ",
                                   "order by",
                                   " join ",
                                   "join",
                                   "\r\n",
                                   "\r",
                                   "\n\t\n",
                                   "SELECT\r\nx\r\nFROM\r\nt\r\nJOIN\r\nu",
                                   "SELECT İ.ß, ǅ.x FROM Straße s JOIN İstanbul i",
                                   "SELECT 東京.名前 FROM 東京 JOIN 😀 e",
                                   QString(QChar(0xD83D)),
                                   "SELECT a" + QString(QChar(0xD83D)),
                                   "x join " + QString(QChar(0xDE00))};

// Every assertion here holds for any input pair. An empty condition leaves AddWhere's statement
// unchanged, and the added condition appears in the result. AddCondition keeps its left text at
// the start. Prefixes and aliases are empty or end with a dot. SelectList never returns more
// characters than it got. The lone surrogate halves test texts that end or start in the middle of
// a character.
TEST(QuorSqlHostileTextTest, EveryFunctionCopesWithEveryPair)
{
    for (const QString& first : kHostileTexts) {
        for (const QString& second : kHostileTexts) {
            // 22 texts give 22 × 22 = 484 pairs in one test, so the trace names the pair behind
            // each failure.
            SCOPED_TRACE("[" + first.toStdString() + "] [" + second.toStdString() + "]");
            EXPECT_EQ(AddWhere(first, ""), first);
            EXPECT_TRUE(AddWhere(first, second).contains(second));
            EXPECT_TRUE(AddCondition(first, second).startsWith(first));
            const QString prefix = FieldPrefix(first, second);
            EXPECT_TRUE(prefix.isEmpty() || prefix.endsWith('.'));
            const QString alias = JoinAlias(first, second);
            EXPECT_TRUE(alias.isEmpty() || alias.endsWith('.'));
            EXPECT_LE(SelectList(first).size(), first.size());
        }
    }
}

} // namespace
