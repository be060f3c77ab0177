/*
 * Builds and reads the weekly timesheets that the timesheet benchmarks and the query plans use.
 * TenRowSubjects and TenRowMonday fix one week for a spread of active employees. EnsureTenRowWeeks
 * counts that week's EmployeeTime rows; unless the count is exact, it deletes the week and writes
 * each subject's week through WriteTenRowWeek. TenAccounts picks kTimesheetRows client, project
 * and task accounts, each with a phase and an action; WriteTenRowWeek makes one entry per account
 * per day and saves them with WriteTimesheet. LoadWeek reads an employee's week back through
 * ReadTimeRecords and GroupIntoRows, and can also look up the names shown in place of IDs.
 */
#include "timesheet_week.h"

#include "bench_database.h"
#include "bench_session.h"
#include "data/data_module.h"
#include "util/errors.h"

#include <QStringList>
#include <array>

namespace {

// This value is bound to every :true placeholder in the lookups below.
const QVariant kFlagTrue(1);
constexpr int kTenRowSubjects = 64;

// Runs sql on qry3 with :true bound and returns the named column's text from each row, in the
// statement's order.
QStringList Column(const QString& sql, const QString& column)
{
    QStringList values;
    TRows rows = Open(DM->qry3, sql, {{QStringLiteral(":true"), kFlagTrue}});
    while (rows.Next())
        values << rows.Text(column);
    return values;
}

TTimeSubject EmployeeSubject(const QString& employee)
{
    // The subject is the EmployeeTime table keyed by EmployeeID with this employee's value.
    return {QStringLiteral("EmployeeTime"), QStringLiteral("EmployeeID"), employee, false, {}};
}

// The names the grid shows in place of the IDs.
void Describe(const TAccountIDs& key)
{
    // The key holds client, project, task, phase and action in that order, the same order
    // WriteTenRowWeek stores them in. Empty IDs are skipped, and the looked-up names are discarded
    // because only the lookups' cost matters.
    if (!key[0].isEmpty())
        DM->GetClientName(key[0]);
    if (!key[1].isEmpty())
        DM->GetProjectDescription(key[1]);
    if (!key[2].isEmpty())
        DM->GetTaskDescription(key[2]);
    if (!key[3].isEmpty())
        DM->GetPhaseDescription(key[3]);
    if (!key[4].isEmpty())
        DM->GetActionDescription(key[4]);
}

QString CommentOf(int row)
{
    // Row 0 gets "Row 1: …". The text carries an apostrophe and double quotes.
    return QStringLiteral("Row %1: design review; client's \"final\" notes").arg(row + 1);
}

} // namespace

QStringList TenRowSubjects()
{
    return SpreadOver(ActiveEmployees(), kTenRowSubjects);
}

QDate TenRowMonday()
{
    return BenchWeekStart(-2);
}

void EnsureTenRowWeeks()
{
    const QStringList subjects = TenRowSubjects();
    const QDate monday = TenRowMonday();
    const TParams week = {{QStringLiteral(":from"), monday},
                          {QStringLiteral(":to"), monday.addDays(kDaysPerWeek - 1)}};
    {
        TRows rows =
            Open(DM->qry1,
                 QStringLiteral(
                     "SELECT COUNT(*) AS Records FROM EmployeeTime WHERE WorkDate BETWEEN :from AND :to"),
                 week);
        // Only an exact count keeps the week. For example, 64 subjects with ten rows over seven
        // days need 4480 rows, and any other count, higher or lower, leads to a rewrite.
        if (rows.Next() &&
            rows.Integer(QStringLiteral("Records")) == subjects.size() * kTimesheetRows * kDaysPerWeek)
            return;
    }
    const std::vector<TAccount> accounts = TenAccounts();
    // The delete removes every employee's rows in that week, not only the subjects' rows.
    Execute(DM->qry1, QStringLiteral("DELETE FROM EmployeeTime WHERE WorkDate BETWEEN :from AND :to"), week);
    for (const QString& employee : subjects)
        WriteTenRowWeek(employee, monday, accounts);
}

std::vector<TAccount> TenAccounts()
{
    const QStringList phases = Column(
        QStringLiteral("SELECT PhaseID FROM Phases WHERE Active = :true AND TaskID IS NULL ORDER BY PhaseID"),
        QStringLiteral("PhaseID"));
    const QStringList actions =
        Column(QStringLiteral("SELECT ActionID FROM Actions WHERE Active = :true ORDER BY ActionID"),
               QStringLiteral("ActionID"));
    std::vector<TAccount> accounts;
    TRows rows = Open(DM->qry3,
                      QStringLiteral("SELECT T.TaskID, T.ProjectID, P.ClientID FROM Tasks T"
                                     " JOIN Projects P ON (T.ProjectID = P.ProjectID)"
                                     " WHERE T.Active = :true AND P.Active = :true ORDER BY T.TaskID"),
                      {{QStringLiteral(":true"), kFlagTrue}});
    // The loop stops at kTimesheetRows accounts or when the tasks run out. If there are no phases
    // or no actions, nothing is added. Phases and actions cycle: with 3 phases, accounts 0, 3 and
    // 6 share the first phase.
    while (static_cast<int>(accounts.size()) < kTimesheetRows && rows.Next() && !phases.isEmpty() &&
           !actions.isEmpty()) {
        const int n = static_cast<int>(accounts.size());
        accounts.push_back({rows.Text(QStringLiteral("ClientID")), rows.Text(QStringLiteral("ProjectID")),
                            rows.Text(QStringLiteral("TaskID")), phases[n % phases.size()],
                            actions[n % actions.size()]});
    }
    // Fewer than kTimesheetRows accounts ends with a TError instead of a short week.
    if (static_cast<int>(accounts.size()) < kTimesheetRows)
        throw TError(QStringLiteral("The database has too few active tasks, phases or actions for a ten-row "
                                    "timesheet."));
    return accounts;
}

QString DeleteTimesheetSql()
{
    // The placeholders appear as :key, :from, :to, :billingType. The query plans list their values
    // in that order.
    return QStringLiteral("DELETE FROM EmployeeTime WHERE EmployeeID=:key AND WorkDate BETWEEN :from AND :to"
                          " AND BillingType=:billingType");
}


TLoadedWeek LoadWeek(QSqlQuery& query, const QString& employee, const QDate& monday, bool describe)
{
    TLoadedWeek week;
    // The week runs from monday to monday plus kDaysPerWeek − 1 days.
    const QList<TTimeEntry> records =
        ReadTimeRecords(query, EmployeeSubject(employee), kRegularHours, monday, monday.addDays(kDaysPerWeek - 1));
    for (const TTimesheetRow& row : GroupIntoRows(records, false)) {
        // GridRows counts grouped rows and Records counts single entries, so a ten-row week read
        // back has ten grid rows.
        ++week.GridRows;
        if (describe)
            Describe(row.Account);
        for (const TTimeEntry& record : row.Records) {
            week.Hours += record.Hours;
            // LastDate is the date of the last record in grouped order, not necessarily the latest
            // date.
            week.LastDate = record.WorkDate;
            ++week.Records;
        }
    }
    return week;
}

void WriteTenRowWeek(const QString& employee, const QDate& monday, const std::vector<TAccount>& accounts)
{
    TTimesheetSave save;
    save.Subject = EmployeeSubject(employee);
    save.From = monday;
    save.To = monday.addDays(kDaysPerWeek - 1);
    save.BillingType = kRegularHours;
    save.HoursPerDay = 8;
    for (int row = 0; row < static_cast<int>(accounts.size()); ++row) {
        const TAccount& account = accounts[static_cast<size_t>(row)];
        // Each account gives one entry per day. Hours are 0.5 + ((row + day) % 8) × 0.25: row 0
        // day 0 gives 0.5, row 3 day 6 gives 0.75, and the largest is 2.25.
        for (int day = 0; day < kDaysPerWeek; ++day)
            save.Entries.append({{account.Client, account.Project, account.Task, account.Phase, account.Action},
                                 monday.addDays(day),
                                 0.5 + (row + day) % 8 * 0.25,
                                 CommentOf(row)});
    }
    // The whole week from From to To is written in one WriteTimesheet call.
    WriteTimesheet(*DM, save);
}
