#include "timesheet_week.h"

#include "bench_database.h"
#include "bench_session.h"
#include "data/data_module.h"
#include "util/errors.h"

#include <QStringList>
#include <array>

namespace {

const QVariant kFlagTrue(1);
constexpr int kTenRowSubjects = 64;

QStringList Column(const QString& sql, const QString& column)
{
    QStringList values;
    TRows rows = Open(DM->qry3, sql, {{QStringLiteral(":true"), kFlagTrue}});
    while (rows.Next())
        values << rows.Text(column);
    return values;
}

using TAccountKey = std::array<QString, 6>; // the five IDs and the comment

// The names the grid shows in place of the IDs.
void Describe(const TAccountKey& key)
{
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
        if (rows.Next() &&
            rows.Integer(QStringLiteral("Records")) == subjects.size() * kTimesheetRows * kDaysPerWeek)
            return;
    }
    const std::vector<TAccount> accounts = TenAccounts();
    TTransaction transaction(DM->Connection());
    Execute(DM->qry1, QStringLiteral("DELETE FROM EmployeeTime WHERE WorkDate BETWEEN :from AND :to"), week);
    for (const QString& employee : subjects)
        WriteTenRowWeek(DM->qry1, employee, monday, accounts);
    transaction.Commit();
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
    while (static_cast<int>(accounts.size()) < kTimesheetRows && rows.Next() && !phases.isEmpty() &&
           !actions.isEmpty()) {
        const int n = static_cast<int>(accounts.size());
        accounts.push_back({rows.Text(QStringLiteral("ClientID")), rows.Text(QStringLiteral("ProjectID")),
                            rows.Text(QStringLiteral("TaskID")), phases[n % phases.size()],
                            actions[n % actions.size()]});
    }
    if (static_cast<int>(accounts.size()) < kTimesheetRows)
        throw TError(QStringLiteral("The database has too few active tasks, phases or actions for a ten-row "
                                    "timesheet."));
    return accounts;
}

QString LoadTimesheetSql()
{
    return QStringLiteral("SELECT ClientID,ProjectID,TaskID,PhaseID,ActionID,WorkDate,Hours,Comments"
                          " FROM EmployeeTime WHERE EmployeeID=:key AND BillingType=:billingType"
                          " AND WorkDate BETWEEN :from AND :to\n"
                          " ORDER BY ClientID,ProjectID,TaskID,PhaseID,ActionID");
}

TParams TimesheetParams(const QString& employee, const QDate& monday)
{
    return {{QStringLiteral(":key"), employee},
            {QStringLiteral(":billingType"), kRegularHours},
            {QStringLiteral(":from"), monday},
            {QStringLiteral(":to"), monday.addDays(kDaysPerWeek - 1)}};
}

QString DeleteTimesheetSql()
{
    return QStringLiteral("DELETE FROM EmployeeTime WHERE EmployeeID=:key AND WorkDate BETWEEN :from AND :to"
                          " AND BillingType=:billingType");
}

QString InsertTimeSql()
{
    return QStringLiteral("INSERT INTO EmployeeTime (EmployeeID,WorkDate,ClientID,ProjectID,TaskID,PhaseID,"
                          "ActionID,Hours,Comments,Submitted,Approved,BillingType) VALUES(:key,:workDate,"
                          ":client,:project,:task,:phase,:action,:hours,:comments,:submitted,:approved,"
                          ":billingType)");
}

TLoadedWeek LoadWeek(QSqlQuery& query, const QString& employee, const QDate& monday, bool describe)
{
    TLoadedWeek week;
    TAccountKey current;
    TRows rows = Open(query, LoadTimesheetSql(), TimesheetParams(employee, monday));
    while (rows.Next()) {
        const TAccountKey key = {
            rows.Text(QStringLiteral("ClientID")), rows.Text(QStringLiteral("ProjectID")),
            rows.Text(QStringLiteral("TaskID")),   rows.Text(QStringLiteral("PhaseID")),
            rows.Text(QStringLiteral("ActionID")), rows.Text(QStringLiteral("Comments"))};
        week.Hours += rows.Real(QStringLiteral("Hours"));
        week.LastDate = rows.Date(QStringLiteral("WorkDate"));
        ++week.Records;
        if (week.GridRows == 0 || key != current) {
            ++week.GridRows;
            current = key;
            if (describe)
                Describe(key);
        }
    }
    return week;
}

void WriteTenRowWeek(QSqlQuery& query, const QString& employee, const QDate& monday,
                     const std::vector<TAccount>& accounts)
{
    DeleteWeek(query, employee, monday);
    for (int row = 0; row < static_cast<int>(accounts.size()); ++row) {
        const TAccount& account = accounts[static_cast<size_t>(row)];
        for (int day = 0; day < kDaysPerWeek; ++day)
            Execute(query, InsertTimeSql(),
                    {{QStringLiteral(":key"), employee},
                     {QStringLiteral(":workDate"), monday.addDays(day)},
                     {QStringLiteral(":client"), OptionalRef(account.Client)},
                     {QStringLiteral(":project"), OptionalRef(account.Project)},
                     {QStringLiteral(":task"), OptionalRef(account.Task)},
                     {QStringLiteral(":phase"), OptionalRef(account.Phase)},
                     {QStringLiteral(":action"), OptionalRef(account.Action)},
                     {QStringLiteral(":hours"), 0.5 + (row + day) % 8 * 0.25},
                     {QStringLiteral(":comments"), CommentOf(row)},
                     {QStringLiteral(":submitted"), 0},
                     {QStringLiteral(":approved"), 0},
                     {QStringLiteral(":billingType"), kRegularHours}});
    }
}

void DeleteWeek(QSqlQuery& query, const QString& employee, const QDate& monday)
{
    Execute(query, DeleteTimesheetSql(), TimesheetParams(employee, monday));
}
