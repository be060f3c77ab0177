#include "data/read_only_statement.h"

#include "support/database_test.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

enum class TSyntax
{
    Standard,
    MySql,
    PostgreSql,
};

TStatementSyntax SyntaxOf(TSyntax syntax)
{
    switch (syntax) {
    case TSyntax::MySql:
        return StatementSyntaxOf(QSqlDriver::MySqlServer);
    case TSyntax::PostgreSql:
        return StatementSyntaxOf(QSqlDriver::PostgreSQL);
    default:
        return StatementSyntaxOf(QSqlDriver::SQLite);
    }
}

struct TStatementCase
{
    const char* sql;
    TSyntax syntax;
    bool accepted;
};

// Each refused case hides a second statement or a write from a reader that does not know the
// database's spelling; each accepted one holds the words only where they are no code.
const TStatementCase kCases[] = {
    {"SELECT Hours FROM EmployeeTime", TSyntax::Standard, true},
    {"  select Hours from EmployeeTime ;  -- done\n", TSyntax::Standard, true},
    {"WITH h AS (SELECT Hours FROM EmployeeTime) SELECT * FROM h", TSyntax::Standard, true},
    {"((SELECT 1) UNION (SELECT 2))", TSyntax::Standard, true},
    {"SELECT 'drop; delete' AS \"Update\", [Into] FROM t /* ; insert */", TSyntax::Standard, true},
    {"SELECT 'it''s; update' FROM t", TSyntax::Standard, true},
    {"SELECT `delete` FROM t # ; drop table t", TSyntax::MySql, true},
    {"SELECT $$; drop table t$$ FROM t", TSyntax::PostgreSql, true},
    {"SELECT RDB$RELATION_NAME FROM RDB$RELATIONS", TSyntax::Standard, true},
    {"", TSyntax::Standard, false},
    {" -- nothing\n ; ", TSyntax::Standard, false},
    {"DROP TABLE Holidays", TSyntax::Standard, false},
    {"DELETE FROM Holidays", TSyntax::Standard, false},
    {"SELECT 1; DROP TABLE Holidays", TSyntax::Standard, false},
    {"SELECT 1;; ", TSyntax::Standard, false},
    {"SELECT 1 ; SELECT 2", TSyntax::Standard, false},
    {"WITH d AS (DELETE FROM Holidays RETURNING *) SELECT * FROM d", TSyntax::PostgreSql, false},
    {"WITH d AS (SELECT 1) DELETE FROM Holidays", TSyntax::Standard, false},
    {"SELECT * INTO Copy FROM Holidays", TSyntax::Standard, false},
    {"SELECT * FROM Holidays INTO OUTFILE '/tmp/x'", TSyntax::MySql, false},
    {"SELECT * FROM Holidays FOR UPDATE", TSyntax::Standard, false},
    {"SELECT 'open", TSyntax::Standard, false},
    {"SELECT 1 /* open", TSyntax::Standard, false},
    // MySQL reads \' as a quote inside the text: what a standard reader takes for a second text is
    // code there.
    {"SELECT 'a\\' , ' ; DROP TABLE t; -- '", TSyntax::Standard, true},
    {"SELECT 'a\\' , ' ; DROP TABLE t; -- '", TSyntax::MySql, false},
    {"SELECT 1 /*! ; DROP TABLE t */", TSyntax::MySql, false},
    {"SELECT 1 -- x\n; DROP TABLE t", TSyntax::MySql, false},
    {"SELECT 1 # x\n; DROP TABLE t", TSyntax::MySql, false},
    // PostgreSQL: dollar quotes, nested comments and E'' texts end elsewhere than a plain reader thinks.
    {"SELECT $$'$$; DROP TABLE t; --'", TSyntax::PostgreSql, false},
    {"SELECT 1 /* /* */ ' */ ; DROP TABLE t; -- '", TSyntax::PostgreSql, false},
    {"SELECT E'\\' ; DROP TABLE t; --'", TSyntax::PostgreSql, true},
    {"SELECT E'a\\' , ' ; DROP TABLE t; -- '", TSyntax::Standard, true},
    {"SELECT E'a\\' , ' ; DROP TABLE t; -- '", TSyntax::PostgreSql, false},
    {"SELECT $tag$ x $tag$; DROP TABLE t", TSyntax::PostgreSql, false},
};

void PrintTo(const TStatementCase& c, std::ostream* out)
{
    *out << '"' << c.sql << "\" (" << static_cast<int>(c.syntax) << ')';
}

class ReadOnlyStatementCheck : public testing::TestWithParam<TStatementCase>
{
};

TEST_P(ReadOnlyStatementCheck, AcceptsExactlyOneSelect)
{
    const TStatementCase& c = GetParam();
    const QString problem = ReadOnlyStatementProblem(QString::fromUtf8(c.sql), SyntaxOf(c.syntax));
    EXPECT_EQ(problem.isEmpty(), c.accepted) << problem.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Statements, ReadOnlyStatementCheck, testing::ValuesIn(kCases));

class ReadOnlyTransaction : public DatabaseTest
{
protected:
    int HolidayCount() const
    {
        QSqlQuery query(DM->Connection());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM Holidays")))
            << query.lastError().text().toStdString();
        return query.next() ? query.value(0).toInt() : -1;
    }
};

// The database itself keeps the transaction from writing where it can (Firebird's driver has no
// read-only transaction: its rollback undoes the write), and the connection writes again after.
TEST_P(ReadOnlyTransaction, DatabaseRefusesWritesAndTheConnectionWritesAfter)
{
    Exec("INSERT INTO Holidays (Holiday) VALUES ('New Year')");
    for (const char* write :
         {"DELETE FROM Holidays", "INSERT INTO Holidays (Holiday) VALUES ('x')", "DROP TABLE Holidays"}) {
        SCOPED_TRACE(write);
        bool ran = false;
        {
            TReadOnlyTransaction readOnly(DM->Connection());
            QSqlQuery query(DM->Connection());
            ran = query.exec(QString::fromLatin1(write));
        }
        if (GetParam().Name != "firebird") {
            EXPECT_FALSE(ran);
        }
        EXPECT_EQ(HolidayCount(), 1);
    }
    Exec("INSERT INTO Holidays (Holiday) VALUES ('Boxing Day')");
    EXPECT_EQ(HolidayCount(), 2);
}

TALLYHOUR_DATABASE_TESTS(ReadOnlyTransaction);

} // namespace
