// How the database runs each statement the benchmarks time: EXPLAIN QUERY PLAN on SQLite, EXPLAIN on
// PostgreSQL. The statements are taken from the data module as it ran them (text and bound values),
// so the plans shown are those of the program's own statements.

#include "bench_session.h"
#include "bench_targets.h"
#include "config/config.h"
#include "data/lookup_list.h"
#include "timesheet_week.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QVariantList>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A statement's SQL keeps its named placeholders. Values holds one entry per placeholder, in the
// order the placeholders appear in the text.
struct TStatement
{
    QString Title;
    QString Sql;
    QVariantList Values;
};

void Print(const QString& text)
{
    std::printf("%s\n", text.toLocal8Bit().constData());
}

// Runs the operation, then takes the statement it left on the query.
TStatement Capture(const char* title, QSqlQuery& query, const std::function<void()>& run)
{
    // The operation runs first, and only then are lastQuery and boundValues read. The query passed
    // must be the one the operation uses, or an earlier statement is captured instead.
    run();
    return {QString::fromLatin1(title), query.lastQuery(), query.boundValues()};
}

// The statement with its values written in as the server's own literals, in the order their
// placeholders appear. Only for EXPLAIN, which PostgreSQL cannot prepare; the values are the
// benchmark's own.
QString WithLiterals(const TStatement& statement)
{
    // Static, so the pattern is compiled once. It matches names such as :from or :billingType.
    static const QRegularExpression placeholder(QStringLiteral(":[A-Za-z_][A-Za-z0-9_]*"));
    const QSqlDriver* driver = DM->Connection().driver();
    QString sql;
    qsizetype copied = 0;
    int index = 0;
    auto matches = placeholder.globalMatch(statement.Sql);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // The nth placeholder takes the nth value. The field is typed by the value's meta type so
        // that formatValue writes it as that type's literal, for example EmployeeID=:key with
        // value E00001 becomes EmployeeID='E00001'.
        QSqlField field(QString(), statement.Values.value(index).metaType());
        field.setValue(statement.Values.value(index++));
        // The text between the previous placeholder and this one is copied first, then the
        // literal, and copied moves past the placeholder.
        sql += statement.Sql.mid(copied, match.capturedStart() - copied) + driver->formatValue(field);
        copied = match.capturedEnd();
    }
    // The text after the last placeholder is appended unchanged.
    return sql + statement.Sql.mid(copied);
}

QStringList SQLitePlan(const TStatement& statement)
{
    QSqlQuery query(DM->Connection());
    // SQLite can prepare the EXPLAIN QUERY PLAN form, so the real values are bound by position in
    // placeholder order instead of being written in.
    if (!query.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + statement.Sql))
        return {query.lastError().text()};
    for (int i = 0; i < statement.Values.size(); ++i)
        query.bindValue(i, statement.Values[i]);
    if (!query.exec())
        return {query.lastError().text()};
    QStringList lines;
    while (query.next())
        lines << query.value(QStringLiteral("detail")).toString();
    return lines;
}

QStringList PostgreSQLPlan(const TStatement& statement)
{
    QSqlQuery query(DM->Connection());
    if (!query.exec(QStringLiteral("EXPLAIN ") + WithLiterals(statement)))
        return {query.lastError().text()};
    QStringList lines;
    // PostgreSQL returns its plan as one text column, one row per plan line.
    while (query.next())
        lines << query.value(0).toString();
    return lines;
}

std::vector<TStatement> TimedStatements()
{
    const QStringList employees = ActiveEmployees();
    // The employee in the middle of the active list is used.
    const QString employee = employees.value(employees.size() / 2);
    // It is set before the captures, the same way the timesheet benchmarks set it before each
    // question.
    Config->EmployeeID = employee;
    const QDate monday = BenchWeekStart(3);
    TLookupList list;
    std::vector<TStatement> statements;
    // Each capture names the query its operation runs on, qry1 or qry2.
    statements.push_back(Capture("HasTimeInPeriod", DM->qry1, [&] { DM->HasTimeInPeriod(false, monday); }));
    statements.push_back(
        Capture("GetPeriodTotal", DM->qry1, [&] { DM->GetPeriodTotal(employee, false, monday); }));
    statements.push_back(
        Capture("IsPeriodApproved", DM->qry1, [&] { DM->IsPeriodApproved(kRegularHours, false, monday); }));
    statements.push_back(
        Capture("IsPeriodSubmitted", DM->qry1, [&] { DM->IsPeriodSubmitted(kRegularHours, false, monday); }));
    statements.push_back(
        Capture("Load a weekly timesheet", DM->qry2, [&] { LoadWeek(DM->qry2, employee, monday, false); }));
    // The save's delete is not run here. Its values are listed in the order of the placeholders in
    // DeleteTimesheetSql: :key, :from, :to, :billingType.
    statements.push_back({QStringLiteral("Save: delete the week"),
                          DeleteTimesheetSql(),
                          {employee, monday, monday.addDays(kDaysPerWeek - 1), kRegularHours}});
    statements.push_back(Capture("GetProjectDescription", DM->qry1,
                                 [&] { DM->GetProjectDescription(QStringLiteral("P10001")); }));
    statements.push_back(Capture("FillProjectCombo", DM->qry2, [&] {
        DM->FillProjectCombo(list, QString(), Config->LoginID, true, false);
    }));
    // One ClientAllowsOvertime call on a single client represents the question the overtime-only
    // fill asks once for each project.
    statements.push_back(Capture("FillProjectCombo, overtime only: one question per project", DM->qry1,
                                 [&] { DM->ClientAllowsOvertime(QStringLiteral("C00101")); }));
    statements.push_back(Capture("FillTaskCombo", DM->qry1,
                                 [&] { DM->FillTaskCombo(list, QString(), Config->LoginID, true); }));
    statements.push_back(
        Capture("FillEmployeeCombo", DM->qry1, [&] { DM->FillEmployeeCombo(list, true, true); }));
    return statements;
}

} // namespace

void PrintQueryPlans(const TBenchTarget& target)
{
    TBenchSession session(target.Params);
    // The connection's protocol chooses which plan function runs for every statement.
    const bool sqlite = target.Params.Protocol == QLatin1String("sqlite");
    Print(QStringLiteral("==== %1, %2 (%3)")
              .arg(target.Backend, target.Size.Label, target.Params.DatabaseName));
    for (const TStatement& statement : TimedStatements()) {
        // The statement is printed with its values written in as literals on both backends, even
        // though SQLite's plan uses bound values.
        Print(QStringLiteral("\n-- %1\n%2").arg(statement.Title, WithLiterals(statement)));
        for (const QString& line : sqlite ? SQLitePlan(statement) : PostgreSQLPlan(statement))
            Print(QStringLiteral("   ") + line);
    }
    Print(QString());
}
