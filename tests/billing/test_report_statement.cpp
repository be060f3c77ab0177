/*
 * Checks PrepareReportStatement, which rewrites a report statement for a dialect and a
 * start-of-week value, against a table of input and expected output. Each case becomes its own
 * named test, and PrintTo makes gtest show the case name on failure.
 */
#include "billing/report_statement.h"

#include <gtest/gtest.h>

namespace {

struct StatementCase
{
    const char* name;
    TDialectClass dialect;
    // 1 in most cases; the MySQL week cases show it becomes the second argument of week(), 1 or 0.
    int startOfWeek;
    const char* sql;
    const char* expected;
};

// gtest calls this to print a parameter, so failures name the case rather than dumping the
// struct's bytes.
void PrintTo(const StatementCase& c, std::ostream* out)
{
    *out << c.name;
}

// Only whole-word True and False outside quotes become 1 and 0. Generic keeps EXTRACT as it is.
// SQL Server maps DAYOFWEEK d to (d mod 7) + 1, so 7→1, 1→2 and 6→7, and leaves 8 untouched.
// MySQL's WEEKDAY counts from 0, so 1→0, and EXTRACT(MONTH) stays.
const StatementCase kStatementCases[] = {
    {"TrueAndFalseBecomeNumbers", TDialectClass::SQLite, 1,
     "SELECT * FROM EmployeeTime WHERE Approved=True AND Archived = FALSE",
     "SELECT * FROM EmployeeTime WHERE Approved=1 AND Archived = 0"},
    {"WordsContainingTrueStay", TDialectClass::Generic, 1,
     "SELECT Untrue, is_false, TrueHours FROM t WHERE x=true",
     "SELECT Untrue, is_false, TrueHours FROM t WHERE x=1"},
    {"TextsKeepTheirWordsAndLetters", TDialectClass::Generic, 1,
     "SELECT 'True', 'it''s false' FROM Clients WHERE ClientID='ACME' AND x=false",
     "SELECT 'True', 'it''s false' FROM Clients WHERE ClientID='ACME' AND x=0"},
    {"GenericKeepsExtract", TDialectClass::Generic, 1,
     "SELECT EXTRACT(WEEK FROM WorkDate) FROM EmployeeTime WHERE EXTRACT(DAYOFWEEK FROM WorkDate)=7",
     "SELECT EXTRACT(WEEK FROM WorkDate) FROM EmployeeTime WHERE EXTRACT(DAYOFWEEK FROM WorkDate)=7"},
    {"SqlServerWeekAndMonth", TDialectClass::SqlServer, 1,
     "select extract(week from workdate), EXTRACT(MONTH FROM WorkDate) FROM EmployeeTime",
     "select datepart(week,WorkDate), datepart(month,WorkDate) FROM EmployeeTime"},
    {"SqlServerSundayIsOne", TDialectClass::SqlServer, 1,
     "SELECT * FROM t WHERE EXTRACT(DAYOFWEEK FROM WorkDate)=7",
     "SELECT * FROM t WHERE datepart(weekday,WorkDate)=1"},
    {"SqlServerMondayIsTwo", TDialectClass::SqlServer, 1,
     "SELECT * FROM t WHERE EXTRACT(DAYOFWEEK FROM WorkDate)=1 OR EXTRACT(DAYOFWEEK FROM WorkDate)=6",
     "SELECT * FROM t WHERE datepart(weekday,WorkDate)=2 OR datepart(weekday,WorkDate)=7"},
    {"DayOutsideTheWeekStays", TDialectClass::SqlServer, 1,
     "SELECT * FROM t WHERE EXTRACT(DAYOFWEEK FROM WorkDate)=8",
     "SELECT * FROM t WHERE EXTRACT(DAYOFWEEK FROM WorkDate)=8"},
    {"MySqlWeekFromMonday", TDialectClass::MySql, 1, "SELECT EXTRACT(WEEK FROM WorkDate) FROM t",
     "SELECT week(WorkDate,1) FROM t"},
    {"MySqlWeekFromSunday", TDialectClass::MySql, 0, "SELECT EXTRACT(WEEK FROM WorkDate) FROM t",
     "SELECT week(WorkDate,0) FROM t"},
    {"MySqlWeekdayCountsFromZero", TDialectClass::MySql, 1,
     "SELECT * FROM t WHERE EXTRACT(DAYOFWEEK FROM WorkDate)=1 AND EXTRACT(MONTH FROM WorkDate)=3",
     "SELECT * FROM t WHERE WEEKDAY(WorkDate)=0 AND EXTRACT(MONTH FROM WorkDate)=3"},
    {"Empty", TDialectClass::MySql, 1, "", ""},
};

class ReportStatement : public testing::TestWithParam<StatementCase>
{
};

TEST_P(ReportStatement, IsPreparedForTheDatabase)
{
    const StatementCase& c = GetParam();
    EXPECT_EQ(PrepareReportStatement(QString::fromUtf8(c.sql), c.dialect, c.startOfWeek).toStdString(),
              c.expected);
}

// Names come from the case's name field, so each must be a unique identifier.
INSTANTIATE_TEST_SUITE_P(Cases, ReportStatement, testing::ValuesIn(kStatementCases),
                         [](const testing::TestParamInfo<StatementCase>& info) { return info.param.name; });

} // namespace
