#include "mail/reminders.h"

#include "config/config.h"
#include "config/localizer.h"
#include "data/data_module.h"
#include "data/sql.h"
#include "mail/mail.h"
#include "util/errors.h"
#include "util/log_file.h"
#include "util/quor_time.h"

#include <QList>
#include <QSet>
#include <QStringList>

namespace {

constexpr int kDaysBetweenChecks = 7;
constexpr qint64 kLockLifetimeSeconds = 60 * 60;

const QString kCrLf = QStringLiteral("\r\n");

bool CheckedRecently(const QDateTime& lastCheck, const QDate& today)
{
    return lastCheck.isValid() && today.addDays(-kDaysBetweenChecks) <= lastCheck.date();
}

bool LockedByAnotherRun(const QDateTime& lock, const QDateTime& now)
{
    return lock.isValid() && now.addSecs(-kLockLifetimeSeconds) <= lock;
}

// The run's claim in the shared options: published when taken, withdrawn when released. Release()
// lets its errors reach the caller; a claim still held when the run ends early by an error is
// released by the destructor, which notes a failing release in the error log so that the error that
// ended the run is the one the caller sees.
class TReminderLock
{
public:
    TReminderLock(TConfig& config, const QDateTime& now) : config_(config)
    {
        config_.Mail->tsLock = now;
        try {
            config_.SaveOptions();
        } catch (...) {
            // Not published: later saves of the options must not publish it either.
            config_.Mail->tsLock = QDateTime();
            throw;
        }
    }

    ~TReminderLock()
    {
        if (!held_)
            return;
        try {
            Release();
        } catch (const std::exception& error) {
            LogError(ExceptionText(error));
        }
    }

    TReminderLock(const TReminderLock&) = delete;
    TReminderLock& operator=(const TReminderLock&) = delete;

    void Release()
    {
        held_ = false;
        config_.Mail->tsLock = QDateTime();
        config_.SaveOptions();
    }

private:
    TConfig& config_;
    bool held_ = true;
};

// Each reminder is a mail of its own; whatever an earlier caller left in the sender's copy lists
// or attachments must not go with it.
bool SendReminder(TMail& mail, const QString& to, const QString& subject, const QString& body)
{
    mail.Too = to;
    mail.CC.clear();
    mail.BCC.clear();
    mail.Attachment.clear();
    mail.HTMLAttachments.clear();
    mail.Subject = subject;
    mail.Body = body;
    return mail.SendEmail();
}

TParams PeriodParams(const TDateRange& period)
{
    return {{QStringLiteral(":from"), period.First}, {QStringLiteral(":to"), period.Last}};
}

// ---- employees with a missing timesheet ----

struct TEmployeeAddress
{
    QString EmployeeID;
    QString EMail;
};

// Read whole before the per-employee statements run, so that no result set stays open across them
// (on Firebird an open one holds a transaction of its own).
QList<TEmployeeAddress> EmployeesWithAddress(QSqlQuery& query)
{
    QList<TEmployeeAddress> employees;
    TRows rows = Open(
        query,
        QStringLiteral("SELECT EmployeeID,EMail FROM Employees WHERE EMail IS NOT NULL and EMail <> ''"));
    while (rows.Next())
        employees.append({rows.Text(QStringLiteral("EmployeeID")), rows.Text(QStringLiteral("EMail"))});
    return employees;
}

bool HasSubmittedTime(QSqlQuery& query, const TConfig& config, const QString& employee,
                      const TDateRange& period)
{
    TParams params = PeriodParams(period);
    params.append({QStringLiteral(":employee"), employee});
    params.append({QStringLiteral(":submitted"), config.SQLTrue.toInt()});
    params.append({QStringLiteral(":approved"), config.SQLTrue.toInt()});
    return HasRows(
        query,
        QStringLiteral("SELECT Approved FROM EmployeeTime WHERE EmployeeID=:employee AND "
                       "(Submitted=:submitted OR Approved=:approved) AND WorkDate BETWEEN :from AND :to"),
        params);
}

// The addresses to remind, each once, in the order the employees come.
QStringList MissingTimesheetAddresses(TDM& dm, const TConfig& config, const TDateRange& period)
{
    QStringList addresses;
    QSet<QString> seen;
    for (const TEmployeeAddress& employee : EmployeesWithAddress(dm.qry1)) {
        const QString address = employee.EMail.trimmed();
        if (address.isEmpty() || seen.contains(address.toLower()))
            continue;
        if (HasSubmittedTime(dm.qry1, config, employee.EmployeeID, period))
            continue;
        seen.insert(address.toLower());
        addresses.append(address);
    }
    return addresses;
}

// True when there was somebody to remind and every reminder went out.
bool SendMissingTimesheetReminders(TDM& dm, TConfig& config, const TDateRange& period)
{
    const QStringList addresses = MissingTimesheetAddresses(dm, config, period);
    const QString subject = TranslateMsg(QStringLiteral("Missing timesheet"));
    const QString body = TranslateMsg(
        QStringLiteral("This is a reminder that you have not yet submitted a timesheet for last week."));
    bool allSent = !addresses.isEmpty();
    for (const QString& address : addresses) {
        try {
            if (!SendReminder(*config.Mail, address, subject, body))
                allSent = false;
        } catch (const std::exception& error) {
            LogError(ExceptionText(error));
            allSent = false;
        }
    }
    return allSent;
}

// ---- manager notices ----

struct TManagerGroup
{
    QString Manager;
    QStringList EmployeeIDs; // in the order the database returned them
};

// The employees of each manager in consecutive rows, read whole like the addresses above.
QList<TManagerGroup> EmployeesByManager(QSqlQuery& query)
{
    QList<TManagerGroup> groups;
    TRows rows = Open(query, QStringLiteral("SELECT EmployeeID,Manager FROM Employees "
                                            "WHERE Manager IS NOT NULL AND Manager <> '' ORDER BY Manager"));
    while (rows.Next()) {
        const QString manager = rows.Text(QStringLiteral("Manager"));
        if (groups.isEmpty() || groups.last().Manager != manager)
            groups.append({manager, {}});
        groups.last().EmployeeIDs.append(rows.Text(QStringLiteral("EmployeeID")));
    }
    return groups;
}

bool HasUnapprovedTime(QSqlQuery& query, const TConfig& config, const QString& employee,
                       const TDateRange& period)
{
    TParams params = PeriodParams(period);
    params.append({QStringLiteral(":employee"), employee});
    params.append({QStringLiteral(":approved"), config.SQLFalse.toInt()});
    return HasRows(query,
                   QStringLiteral("SELECT EmployeeID FROM EmployeeTime WHERE EmployeeID=:employee AND "
                                  "Approved=:approved AND WorkDate BETWEEN :from AND :to"),
                   params);
}

// The employee IDs, one per line, each line ending in CR LF.
QString UnapprovedList(TDM& dm, const TConfig& config, const QStringList& employees, const TDateRange& period)
{
    QString list;
    for (const QString& employee : employees)
        if (HasUnapprovedTime(dm.qry1, config, employee, period))
            list += employee + kCrLf;
    return list;
}

// Whether a notice went out does not matter to the run: the mail log has the reason.
void SendManagerNotice(TDM& dm, TConfig& config, const QString& manager, const QString& list)
{
    if (list.trimmed().isEmpty())
        return;
    const QString address = dm.GetEmployeeEMail(manager).trimmed();
    if (address.isEmpty())
        return;
    const QString body =
        TranslateMsg(QStringLiteral(
            "This is a reminder that timesheets for the following people have not yet been approved "
            "for last week.")) +
        kCrLf + kCrLf + list;
    SendReminder(*config.Mail, address, TranslateMsg(QStringLiteral("Unapproved timesheets")), body);
}

void SendManagerNotices(TDM& dm, TConfig& config, const TDateRange& period)
{
    for (const TManagerGroup& group : EmployeesByManager(dm.qry1))
        SendManagerNotice(dm, config, group.Manager, UnapprovedList(dm, config, group.EmployeeIDs, period));
}

} // namespace

TDateRange PreviousTimesheetPeriod(TPeriodKind kind, int startOfWeek, const QDate& today)
{
    const QDate weekStart = WeekStartDate(startOfWeek + 1, today);
    switch (kind) {
    case TPeriodKind::Daily:
        return {today.addDays(-1), today.addDays(-1)};
    case TPeriodKind::Weekly:
        return {weekStart.addDays(-7), weekStart.addDays(-1)};
    case TPeriodKind::BiWeekly:
        return {weekStart.addDays(-14), weekStart.addDays(-1)};
    case TPeriodKind::Monthly:
        return {MonthFirstDate(today).addMonths(-1), MonthFirstDate(today).addDays(-1)};
    }
    return {};
}

void CheckForUnsubmittedTimesheets(TDM& dm, TConfig& config, const QDate& today, const QDateTime& now)
{
    if (!config.Mail)
        return;
    config.LoadOptions();
    if (CheckedRecently(config.Mail->dteLastCheck, today) || LockedByAnotherRun(config.Mail->tsLock, now))
        return;
    TReminderLock lock(config, now);
    const TDateRange period = PreviousTimesheetPeriod(PeriodKindFromSetting(config.TimesheetEntryPeriod),
                                                      config.StartOfWeek, today);
    if (config.ManagersApproveTimesheets)
        SendManagerNotices(dm, config, period);
    if (SendMissingTimesheetReminders(dm, config, period))
        config.Mail->dteLastCheck = today.startOfDay();
    lock.Release();
}

void CheckForUnsubmittedTimesheets()
{
    if (!Config || !DatabaseReady())
        return;
    CheckForUnsubmittedTimesheets(*DM, *Config, QDate::currentDate(), QDateTime::currentDateTime());
}
