/*
 * Builds the filter a report statement is run with: a condition string and a readable description,
 * derived from the user's TReportChoices and the login's TReportFilterContext. TFilterBuilder
 * decides each part by whether the lowercased statement contains certain table names, adds
 * equality or date-range tests qualified through JoinAlias, and appends a labelled text for each
 * choice it applies. BuildReportFilter runs one builder per call; the builder holds references to
 * its arguments. An unknown timesheet status makes the build throw TError.
 */
#include "billing/report_filter.h"

#include "config/localizer.h"
#include "util/errors.h"
#include "util/quor_sql.h"
#include "util/quor_strings.h"
#include "util/quor_time.h"

namespace {

// The one login that may choose any division; the comparison is exact, including case.
const QString kAdministrator = QStringLiteral("Administrator");

// The tables a choice needs the statement to mention before it applies.
const QStringList kEmployeeTables = {"employeetime",  "audit",     "employeeprojects", "employees",
                                     "employeetasks", "estimates", "expenses"};
// These names are lowercase because Mentions searches the lowercased statement. A name matches
// anywhere as a substring, so "tasks" is also found inside "employeetasks".
const QStringList kDivisionTables = {"employees", "divisions", "holidays", "projects"};
const QStringList kDivisionEmployeeTables = {"employees",        "employeetime",  "audit",
                                             "employeeprojects", "employeetasks", "expenses"};
const QStringList kClientTables = {"clients",  "employeetime", "equipmenttime", "estimates",
                                   "expenses", "invoices",     "projects"};
const QStringList kProjectTables = {"employeeprojects", "employeetime", "estimates",
                                    "expenses",         "projects",     "tasks"};
const QStringList kTaskTables = {"employeetasks", "employeetime", "estimates", "expenses", "tasks"};
const QStringList kPhaseTables = {"employeetime", "equipmenttime", "phases"};
const QStringList kActionTables = {"employeetime", "equipmenttime", "actions"};
const QStringList kWorkDateTables = {"employeetime", "equipmenttime"};

// The tables whose alias qualifies a column (JoinAlias takes the first one the statement names).
const QString kDivisionAliasTables = QStringLiteral("Config,Divisions,Employees,Holidays, Users");
// Comma-separated table names handed to JoinAlias to find the alias that qualifies a column.
const QString kEmployeeAliasTables = QStringLiteral(
    "Audit,EmployeeProjects,Employees,EmployeeTasks,EmployeeTime,EmployeeTimeArchive,Equipment,"
    "Estimate,Expenses,LeaveRequests");
const QString kClientAliasTables = QStringLiteral(
    "Clients,EmployeeTime,EmployeeTimeArchive,EquipmentTime,Estimate,Expenses,Invoices,Projects");
const QString kProjectAliasTables = QStringLiteral(
    "EmployeeProjects,EmployeeTime,EmployeeTimeArchive,EquipmentTime,Estimate,Expenses,Projects,Tasks");
const QString kTaskAliasTables =
    QStringLiteral("EmployeeTasks,EmployeeTime,EmployeeTimeArchive,EquipmentTime,Estimate,Expenses,Tasks");
const QString kPhaseAliasTables = QStringLiteral("EmployeeTime,EmployeeTimeArchive,EquipmentTime,Tasks");
const QString kActionAliasTables = QStringLiteral("Actions,EmployeeTime,EmployeeTimeArchive,EquipmentTime");
const QString kWorkDateAliasTables = QStringLiteral("EmployeeTime,EmployeeTimeArchive,EquipmentTime");

class TFilterBuilder
{
public:
    // The lowercase copy is made once here; statement_ is only referenced, never copied.
    TFilterBuilder(const QString& statement, const TReportChoices& choices,
                   const TReportFilterContext& context)
        : statement_(statement), lowered_(statement.toLower()), choices_(choices), context_(context)
    {
    }

    TReportFilter Build()
    {
        // Employee or division comes first, then the accounts. The status column is looked up
        // before any date range, so an unknown status throws before the condition is complete.
        AddEmployeeOrDivision();
        AddAccount(choices_.client, kClientTables, kClientAliasTables, "ClientID", "Client:");
        AddAccount(choices_.project, kProjectTables, kProjectAliasTables, "ProjectID", "Project:");
        AddAccount(choices_.task, kTaskTables, kTaskAliasTables, "TaskID", "Task:");
        AddAccount(choices_.phase, kPhaseTables, kPhaseAliasTables, "PhaseID", "Phase:");
        AddAccount(choices_.action, kActionTables, kActionAliasTables, "ActionID", "Action:");
        const QString statusColumn = StatusColumn();
        if (!statusColumn.isEmpty())
            Describe("Timesheet status:", statusColumn);
        if (MentionsAny(kWorkDateTables))
            AddDateRange("WorkDate", JoinAlias(statement_, kWorkDateAliasTables));
        if (Mentions("invoices"))
            AddDateRange("InvoiceDate", QString());
        if (Mentions("expenses"))
            AddDateRange("ExpenseDate", QString());
        // Example: status "approved" on a statement using employeetime adds "Approved = " followed
        // by context_.sqlTrue, and the description gets the translated "Timesheet status:" label
        // followed by "Approved".
        if (Mentions("employeetime") && !statusColumn.isEmpty())
            Add(statusColumn + QStringLiteral(" = ") + context_.sqlTrue);
        // The period text always leads the description, and the applied choices follow it.
        return {condition_, JoinWith(PeriodText(), QStringLiteral(", "), description_)};
    }

private:
    // Substring test on the lowercased statement; table names must be passed in lowercase.
    bool Mentions(const QString& table) const { return lowered_.contains(table); }
    bool MentionsAny(const QStringList& tables) const
    {
        for (const QString& table : tables)
            if (Mentions(table))
                return true;
        return false;
    }
    QString Literal(const QString& id) const { return SqlTextLiteral(context_.dialect, id); }
    void Add(const QString& condition) { condition_ = AddCondition(condition_, condition); }
    void Describe(const char* label, const QString& value)
    {
        description_ = JoinWith(description_, QStringLiteral(", "),
                                TranslateMsg(QString::fromLatin1(label)) + QLatin1Char(' ') + value);
    }
    // "<alias>Column = 'id'"
    void AddEquals(const QString& aliasTables, const char* column, const QString& id)
    {
        Add(JoinAlias(statement_, aliasTables) + QString::fromLatin1(column) + QStringLiteral(" = ") +
            Literal(id));
    }

    // Security levels 'A' and 'M' count as managers; every other login is always filtered on
    // choices_.employee.
    bool IsManager() const { return context_.securityLevel == u'A' || context_.securityLevel == u'M'; }

    void AddEmployee()
    {
        AddEquals(kEmployeeAliasTables, "EmployeeID", choices_.employee);
        Describe("Employee:", choices_.employee);
    }

    void AddEmployeeOrDivision()
    {
        // A non-manager gets the employee test whatever tables the statement mentions.
        if (!IsManager()) {
            AddEmployee();
            return;
        }
        // A manager's chosen employee applies only where the statement has an employee table;
        // otherwise the division filter is tried.
        if (!choices_.employee.isEmpty() && MentionsAny(kEmployeeTables)) {
            AddEmployee();
            return;
        }
        const QString division = Division();
        if (division.isEmpty())
            return;
        // A statement with a division table is filtered on DivisionID directly, and one with only
        // employee tables gets the division's employee list. With neither, nothing is added or
        // described.
        if (MentionsAny(kDivisionTables))
            AddEquals(kDivisionAliasTables, "DivisionID", division);
        else if (MentionsAny(kDivisionEmployeeTables))
            Add(DivisionEmployeeList(division));
        else
            return;
        Describe("Division:", division);
    }

    // Only the Administrator may look at another division than the login's own.
    QString Division() const
    {
        if (context_.login == kAdministrator)
            return choices_.division;
        // Other logins are limited to their own division through the loginDivision callback;
        // without the callback, no division filter applies.
        return context_.loginDivision ? context_.loginDivision(context_.login) : QString();
    }

    // "(EmployeeID='a' OR EmployeeID='b')"; empty for a division without employees.
    QString DivisionEmployeeList(const QString& division) const
    {
        const QStringList employees =
            context_.divisionEmployees ? context_.divisionEmployees(division) : QStringList();
        // An empty result is returned when the division has no employees or no callback is set.
        if (employees.isEmpty())
            return {};
        QStringList tests;
        // Each ID is quoted as a text literal of the context's SQL dialect.
        for (const QString& employee : employees)
            tests << QStringLiteral("EmployeeID=") + Literal(employee);
        return QLatin1Char('(') + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }

    void AddAccount(const QString& id, const QStringList& tables, const QString& aliasTables,
                    const char* column, const char* label)
    {
        // An empty choice means "any"; a statement without any table holding the column gets no
        // test for it.
        if (id.isEmpty() || !MentionsAny(tables))
            return;
        AddEquals(aliasTables, column, id);
        Describe(label, id);
    }

    QString StatusColumn() const
    {
        const std::optional<QString> column = TimesheetStatusColumn(choices_.status);
        // The build stops here and names the unrecognized status value.
        if (!column)
            throw TError(QStringLiteral("Unknown timesheet status \"%1\".").arg(choices_.status));
        return *column;
    }

    // Oracle's range is written without alias.
    void AddDateRange(const char* column, const QString& alias)
    {
        // The alias is dropped for the Oracle dialect class; the invoice and expense dates pass no
        // alias anyway.
        const QString prefix = context_.dialect.Class == TDialectClass::Oracle ? QString() : alias;
        // SQL Between includes both bounds, so items dated on the from day and on the to day both
        // count.
        Add(prefix + QString::fromLatin1(column) + QStringLiteral(" Between ") +
            SqlDateLiteral(context_.dialect, choices_.from) + QStringLiteral(" And ") +
            SqlDateLiteral(context_.dialect, choices_.to));
    }

    QString PeriodText() const
    {
        // Both dates are written as short date text and the connecting words are translated.
        return TranslateMsg(QStringLiteral("For period")) + QLatin1Char(' ') + ShortDateText(choices_.from) +
               QLatin1Char(' ') + TranslateMsg(QStringLiteral("to")) + QLatin1Char(' ') +
               ShortDateText(choices_.to);
    }

    // A reference only: the statement must outlive the builder.
    const QString& statement_;
    const QString lowered_;
    const TReportChoices& choices_;
    const TReportFilterContext& context_;
    QString condition_;
    QString description_;
};

} // namespace

std::optional<QString> TimesheetStatusColumn(const QString& status)
{
    // Empty or "All", in any case, gives an empty column, meaning no status filter; nullopt is
    // kept for an unknown status.
    if (status.isEmpty() || status.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0)
        return QString();
    // Matched without regard to case and returned in the canonical spelling: "projectapproved"
    // gives "ProjectApproved".
    for (const char* column : {"Submitted", "Approved", "ProjectApproved", "Archived"})
        if (status.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(column);
    return std::nullopt;
}

TReportFilter BuildReportFilter(const QString& statement, const TReportChoices& choices,
                                const TReportFilterContext& context)
{
    // The builder is a temporary that lives only for this call, so the references it holds stay
    // valid while it runs.
    return TFilterBuilder(statement, choices, context).Build();
}
