/*
 * Checks BuildReportFilter against a table of cases. Each case gives a SQL statement, a security
 * level letter, a login, a database protocol and the user's choices. Each case expects one exact
 * condition text and one description text that follows the period. ContextFor and ChoicesFor turn
 * a case into the context and choices the builder takes, with fixed stubs for a login's division
 * and a division's employees, and the fixed week of 3 to 9 February 2014. The fixture sets the
 * short date format to dd/MM/yyyy around each case, because the expected period text depends on
 * it. A separate test expects free SQL text in the status to be refused with TError.
 */
#include "billing/report_filter.h"

#include "util/errors.h"
#include "util/quor_time.h"

#include <gtest/gtest.h>

namespace {

// Every description starts with this. The dates come from the week set in ChoicesFor, written in
// the dd/MM/yyyy format that SetUp installs.
const QString kPeriod = QStringLiteral("For period 03/02/2014 to 09/02/2014");
const char* const kJoin = "select * from employeetime et join clients c on c.clientid=et.clientid";
// The PostgreSQL date condition for that same week. Cases that read the time table expect it, with
// an alias such as "et." in front when the statement joins.
const char* const kDates = "WorkDate Between DATE '2014-02-03' And DATE '2014-02-09'";

// Raw texts copied into TReportChoices. An empty text means nothing was chosen. The status
// defaults to All, which the StatusAllAddsNothing case shows adds no condition.
struct Choices
{
    const char* division = "";
    const char* employee = "";
    const char* client = "";
    const char* project = "";
    const char* task = "";
    const char* phase = "";
    const char* action = "";
    const char* status = "All";
};

struct FilterCase
{
    const char* name;
    const char* statement;
    // A single letter that ContextFor turns into a QChar. The cases use A, M, U and T.
    char level;
    const char* login;
    // Handed to DialectFor. The cases show that it decides the date syntax, whether the date
    // column takes an alias, and how quotes and backslashes are escaped.
    const char* protocol;
    Choices choices;
    // A std::string, so that a case can build it by concatenating kDates, and so that EXPECT_EQ
    // can compare it with the result's toStdString.
    std::string condition;
    const char* description; // after the period
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const FilterCase& c, std::ostream* out)
{
    *out << c.name;
}

// "mgr" belongs to division D2; D1 holds two employees, EMPTY none.
TReportFilterContext ContextFor(const FilterCase& c)
{
    TReportFilterContext context;
    context.dialect = DialectFor(QString::fromUtf8(c.protocol));
    context.securityLevel = QChar::fromLatin1(c.level);
    context.login = QString::fromUtf8(c.login);
    // Only the login "mgr" has a division. Any other login gets an empty string, so a manager such
    // as "boss" ends up with neither an employee nor a division.
    context.loginDivision = [](const QString& login) {
        return login == QLatin1String("mgr") ? QStringLiteral("D2") : QString();
    };
    // D1's list holds "O'Brien", so the expected list condition shows the quote doubled.
    context.divisionEmployees = [](const QString& division) {
        return division == QLatin1String("D1") ? QStringList{"E1", "O'Brien"} : QStringList();
    };
    return context;
}

TReportChoices ChoicesFor(const Choices& c)
{
    TReportChoices choices;
    choices.division = QString::fromUtf8(c.division);
    choices.employee = QString::fromUtf8(c.employee);
    choices.client = QString::fromUtf8(c.client);
    choices.project = QString::fromUtf8(c.project);
    choices.task = QString::fromUtf8(c.task);
    choices.phase = QString::fromUtf8(c.phase);
    choices.action = QString::fromUtf8(c.action);
    choices.status = QString::fromUtf8(c.status);
    // All cases share this one week. Together with dd/MM/yyyy it yields the text in kPeriod.
    choices.from = QDate(2014, 2, 3);
    choices.to = QDate(2014, 2, 9);
    return choices;
}

// Each row lists, in order: the test name, the statement, the level, the login, the protocol, the
// choices, the expected condition and the expected description after the period. The designated
// initializers leave every other choice at its default from Choices.
const FilterCase kFilterCases[] = {
    {"ManagerWithoutChoicesGetsNoEmployeeOrDivision",
     "SELECT * FROM Employees",
     'M',
     "boss",
     "postgresql",
     {},
     "",
     ""},
    {"AdministratorEmployeeChoice",
     "SELECT * FROM Employees",
     'A',
     "Administrator",
     "postgresql",
     {.division = "D1", .employee = "E7"},
     "EmployeeID = 'E7'",
     "Employee: E7"},
    {"ManagerEmployeeChoiceOnTableWithoutEmployeesFallsToDivision",
     "SELECT * FROM Projects",
     'M',
     "mgr",
     "postgresql",
     {.employee = "E7"},
     "DivisionID = 'D2'",
     "Division: D2"},
    {"UserAlwaysGetsEmployeeCondition",
     "SELECT * FROM Clients",
     'U',
     "E7",
     "postgresql",
     {.employee = "E7"},
     "EmployeeID = 'E7'",
     "Employee: E7"},
    {"TeamLeaderLikeUser",
     "SELECT * FROM Actions",
     'T',
     "E7",
     "postgresql",
     {.employee = "E7"},
     "EmployeeID = 'E7'",
     "Employee: E7"},
    {"LoginDivisionReplacesTheChoice",
     "SELECT * FROM Employees",
     'M',
     "mgr",
     "postgresql",
     {.division = "D9"},
     "DivisionID = 'D2'",
     "Division: D2"},
    {"AdministratorDivisionAsEmployeeList",
     "SELECT * FROM Audit",
     'A',
     "Administrator",
     "postgresql",
     {.division = "D1"},
     "(EmployeeID='E1' OR EmployeeID='O''Brien')",
     "Division: D1"},
    {"DivisionWithoutEmployeesDescribedOnly",
     "SELECT * FROM Audit",
     'A',
     "Administrator",
     "postgresql",
     {.division = "EMPTY"},
     "",
     "Division: EMPTY"},
    {"DivisionIgnoredWhereNoTableHasIt",
     "SELECT * FROM Actions",
     'A',
     "Administrator",
     "postgresql",
     {.division = "D1"},
     "",
     ""},
    {"DivisionOnJoinedEmployeesQualified",
     "select e.name from employees e join divisions d on d.divisionid=e.divisionid",
     'A',
     "Administrator",
     "postgresql",
     {.division = "D1"},
     "d.DivisionID = 'D1'",
     "Division: D1"},
    {"JoinQualifiesAllButStatus",
     kJoin,
     'A',
     "Administrator",
     "postgresql",
     {.employee = "E1", .client = "C1", .status = "Approved"},
     "et.EmployeeID = 'E1' AND c.ClientID = 'C1' AND et." + std::string(kDates) + " AND Approved = 1",
     "Employee: E1, Client: C1, Timesheet status: Approved"},
    {"AccountsOnTheTimeTable",
     "SELECT * FROM EmployeeTime",
     'A',
     "Administrator",
     "postgresql",
     {.project = "P1", .task = "T1", .phase = "H1", .action = "A1"},
     "ProjectID = 'P1' AND TaskID = 'T1' AND PhaseID = 'H1' AND ActionID = 'A1' AND " + std::string(kDates),
     "Project: P1, Task: T1, Phase: H1, Action: A1"},
    {"AccountsIgnoredWhereTheirTablesAreNotUsed",
     "SELECT * FROM Clients",
     'A',
     "Administrator",
     "postgresql",
     {.project = "P1", .task = "T1", .phase = "H1", .action = "A1"},
     "",
     ""},
    {"StatusAllAddsNothing",
     "SELECT * FROM EmployeeTime",
     'A',
     "Administrator",
     "postgresql",
     {.status = "All"},
     kDates,
     ""},
    {"StatusWithoutTimeTableOnlyDescribed",
     "SELECT * FROM Projects",
     'A',
     "Administrator",
     "postgresql",
     {.status = "submitted"},
     "",
     "Timesheet status: Submitted"},
    {"OracleDatesWithoutAlias",
     kJoin,
     'A',
     "Administrator",
     "oracle",
     {},
     "WorkDate Between to_date('2014-02-03','YYYY-MM-DD HH24:MI:SS') And "
     "to_date('2014-02-09','YYYY-MM-DD HH24:MI:SS')",
     ""},
    {"SqlServerDatesQuotedWithAlias",
     kJoin,
     'A',
     "Administrator",
     "mssql",
     {},
     "et.WorkDate Between '2014-02-03' And '2014-02-09'",
     ""},
    {"SQLiteDatesAsText",
     "SELECT * FROM EmployeeTime",
     'A',
     "Administrator",
     "sqlite",
     {},
     "WorkDate Between '2014-02-03' And '2014-02-09'",
     ""},
    {"InvoiceAndExpenseDatesWithoutAlias",
     "select * from invoices i join expenses x on x.invoice=i.invoice",
     'A',
     "Administrator",
     "postgresql",
     {},
     "InvoiceDate Between DATE '2014-02-03' And DATE '2014-02-09' AND "
     "ExpenseDate Between DATE '2014-02-03' And DATE '2014-02-09'",
     ""},
    {"MySqlQuotesBackslashes",
     "SELECT * FROM Clients",
     'U',
     "E7",
     "mysql",
     {.employee = "O'B\\x"},
     "EmployeeID = 'O''B\\\\x'",
     "Employee: O'B\\x"},
};

class ReportFilter : public testing::TestWithParam<FilterCase>
{
protected:
    void SetUp() override
    {
        // Saved so that TearDown can put the process-wide format back, and later tests see the
        // format they started with.
        savedFormat_ = ShortDateFormat();
        SetShortDateFormat(QStringLiteral("dd/MM/yyyy"));
    }
    void TearDown() override { SetShortDateFormat(savedFormat_); }

private:
    QString savedFormat_;
};

TEST_P(ReportFilter, GivesConditionAndDescription)
{
    const FilterCase& c = GetParam();
    // The choices and the context are built fresh for each case, so no case can affect another.
    const TReportFilter filter =
        BuildReportFilter(QString::fromUtf8(c.statement), ChoicesFor(c.choices), ContextFor(c));
    EXPECT_EQ(filter.condition.toStdString(), c.condition);
    const QString described = QString::fromUtf8(c.description);
    // An empty expected description means the period text alone. Otherwise the choices follow
    // after a comma, for example "For period 03/02/2014 to 09/02/2014, Employee: E7".
    EXPECT_EQ(filter.description, described.isEmpty() ? kPeriod : kPeriod + QStringLiteral(", ") + described);
}

// Each case's name becomes its test name, so every name must be unique and a valid gtest
// identifier.
INSTANTIATE_TEST_SUITE_P(Cases, ReportFilter, testing::ValuesIn(kFilterCases),
                         [](const testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

TEST(ReportFilterStatus, UnknownStatusIsRefused)
{
    // Starts from the defaults for every choice except the status.
    TReportChoices choices = ChoicesFor({});
    choices.status = QStringLiteral("Approved = 1 OR 1");
    // An empty context is passed, so the refusal cannot depend on a login, a level or a dialect.
    EXPECT_THROW(BuildReportFilter(QStringLiteral("SELECT * FROM EmployeeTime"), choices, {}), TError);
}

} // namespace
