#pragma once
// The data module: the program's one database connection, the shared statements every part of the
// program runs its SQL on, and the start-up routine that connects, checks the schema and loads the
// shared options.

#include "data/dialect.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "data/sql.h"

// What the connection is opened with, copied from the configuration.
struct TConnectionParams
{
    QString Protocol;
    QString HostName;
    int Port = 0;
    QString DatabaseName;
    QString UserName;
    QString Password;
};

class TConfig;
class TLookupList;

// Points the configuration's connection settings at the parameters: the inverse of what the data
// module copies from the configuration when it is created.
void ApplyConnectionParams(TConfig& config, const TConnectionParams& params);

class TDM
{
public:
    // Copies the connection settings from the configuration (Config must exist). A port that is not
    // a whole number raises EConvertError.
    TDM();
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // The last schema check found table EmployeeTime.
    bool TablesExist = false;
    // Why the last connection attempt failed.
    QString ErrorMsg;

    // The shared statements. One operation at a time uses each; none stays open across another.
    QSqlQuery qry1;
    QSqlQuery qry2;
    QSqlQuery qry3;

    // Runs the reminder check every 24 hours once the program has connected, while reminders are on.
    QTimer TimerCheckForUnsubmittedTimesheets;

    const TDialect& Dialect() const { return dialect_; }
    const TConnectionParams& Params() const { return params_; }
    QSqlDatabase Connection() const;
    bool Connected() const;

    // With false, copies the connection settings from the configuration again and returns 1; with
    // true, shows the connection settings (the options window on its Network page) and returns 1
    // when the user pressed OK.
    int ConnectionSettings(bool showWindow);
    // Opens the connection; on failure fills ErrorMsg and returns false.
    bool Connect();
    // Whether table EmployeeTime exists and the schema is not newer than this program knows; else the
    // connection is closed and ErrorMsg says why.
    bool CheckTables();
    // The schema version the last check found, 0 before a check found the tables.
    int SchemaVersion() const { return schemaVersion_; }
    // The database holds the tables of an older schema version: it needs the upgrade before use.
    bool SchemaOutdated() const;
    // Offers to upgrade an outdated schema and does it when the user agrees. False, with the connection
    // closed and ErrorMsg saying why, when the schema stays outdated.
    bool BringSchemaUpToDate();
    // The connection loop: tries, and shows the connection settings after every failure, until the
    // connection and the schema check succeed or the user gives up.
    bool ConnectToDB();
    // Start-up: the connection loop, then the shared options, whatever the program does once it is
    // connected, and the reminder timer.
    void Initialize();
    // Whether the start-up armed the reminder timer (it may be stopped for a while since).
    bool RemindersArmed() const { return TimerCheckForUnsubmittedTimesheets.interval() == kReminderInterval; }
    static constexpr int kReminderInterval = 86400000; // 24 hours
    // Closes the connection; the data module no longer counts as connected, nor as having lost its
    // connection.
    void Disconnect();

    // --- A connection the server or the network dropped.
    // The data module was connected to a database holding the tables and the connection has been
    // found dropped since (Qt's PostgreSQL driver closes the connection itself when a statement
    // finds the server gone, so Connected() and DatabaseReady() turn false; the MariaDB driver
    // keeps reporting it open), or the last Reconnect() failed. False after Disconnect().
    bool ConnectionLost() const { return keepConnected_ && !(Connected() && TablesExist); }
    // Opens the connection again with the settings the data module holds (those it last connected
    // with; the configuration is not read again): the session statement runs again, qry1..qry3 are rebuilt on
    // the new connection and the schema is checked. On failure returns false, ErrorMsg says why and
    // ConnectionLost() stays true, so a later write tries again. Writes reconnect by themselves
    // (RunWriteTransaction); a window calls this to restore the connection for its reads.
    bool Reconnect();
    // How often the connection was restored: a caller compares it before and after a write to tell the
    // user that the connection had been lost.
    int Reconnections() const { return reconnections_; }

    // --- Pull-down lists (data_module_lookups.cpp). Each fills the list from the database; errors
    // are shown as warnings and the list keeps what was added.
    void FillAdminCombo(TLookupList& list, bool blank);
    void FillManagerCombo(TLookupList& list, bool blank);
    void FillEmployeeCombo(TLookupList& list, bool blank, bool activeOnly);
    void FillEquipmentCombo(TLookupList& list, bool blank, bool activeOnly);
    void FillProjectCombo(TLookupList& list, const QString& client, const QString& employee, bool activeOnly,
                          bool overtimeOnly);
    void FillTaskCombo(TLookupList& list, const QString& project, const QString& employee, bool activeOnly);
    // The tasks a row of that client may book on, for a row without a project: those of the client's
    // projects and those of no project (every task without a client). A task of a project shows its
    // project's description after its own, so that tasks of equal names can be told apart.
    void FillClientTaskCombo(TLookupList& list, const QString& client, const QString& employee,
                             bool activeOnly);
    void FillClientCombo(TLookupList& list, bool overtimeOnly, bool activeOnly);
    void FillPhaseCombo(TLookupList& list, const QString& task, bool activeOnly);
    void FillActionCombo(TLookupList& list, bool activeOnly);
    void FillDivisionCombo(TLookupList& list, bool addAll);
    void FillExpenseTypeCombo(TLookupList& list);

    // --- One-value questions (data_module_lookups.cpp). Database errors reach the caller.
    bool UserLacksDivision();
    bool EmployeeExists(const QString& employee);
    QString GetEmployeeLevel(const QString& employee);
    bool HasSubordinates(bool activeOnly);
    bool IsActiveClient(const QString& value);
    bool IsActiveAction(const QString& value);
    bool IsActivePhase(const QString& value);
    bool IsActiveProject(const QString& value);
    bool IsActiveTask(const QString& value);
    bool ClientExists(const QString& id);
    bool ProjectExists(const QString& id);
    bool TaskExists(const QString& id);
    bool ClientAllowsOvertime(const QString& client);
    QString GetClientName(const QString& client);
    QString GetClientIDByName(const QString& value);
    QString GetProjectIDByDescription(const QString& value);
    QString GetTaskIDByDescription(const QString& value);
    QString GetProjectDescription(const QString& project);
    QString GetTaskDescription(const QString& task);
    QString GetPhaseDescription(const QString& phase);
    QString GetActionDescription(const QString& action);
    QString GetTaskProject(const QString& task);
    QString GetPhaseTask(const QString& phase);
    QString GetProjectClient(const QString& project);
    QString GetEmployeeDivision(const QString& employee);
    QString GetEmployeeEMail(const QString& employee);
    int GetEmployeeType(const QString& employee);
    // The employees of a division as a condition with bound values: the text holds placeholders
    // and values receives what they stand for.
    QString GetDivisionEmployeeFilter(const QString& division, TParams& values);
    bool DivisionHasHolidays();
    bool IsOpenHoliday(const QDate& date);
    bool HasPendingLeaveRequests();
    double GetSickDaysThisYear(const QString& employee);
    bool HasTimeInPeriod(bool byProject, const QDate& periodStart);
    double GetPeriodTotal(const QString& employee, bool byProject, const QDate& periodStart);
    bool IsPeriodApproved(int billingType, bool byProject, const QDate& weekStart);
    bool IsPeriodSubmitted(int billingType, bool byProject, const QDate& weekStart);
    bool HasUnusualHolidayHours(const QDate& weekStart);
    // The holiday dates of the user's division (all holidays when the user has none).
    QList<QDate> DivisionHolidays();

    // --- The account a typed or pasted text names (data_module_accounts.cpp): its ID, else its name
    // or description, among the accounts of the parent given and those without a parent. Empty when
    // nothing or more than one account matches.
    QString FindClientID(const QString& text);
    QString FindProjectID(const QString& text, const QString& client);
    QString FindTaskID(const QString& text, const QString& project);
    QString FindPhaseID(const QString& text, const QString& task);
    QString FindActionID(const QString& text);

    // --- Audit trail, users, login and leave balance (data_module_people.cpp).
    void AddAudit(const QString& employee, const QString& state, const QDate& timesheetDate);
    void RecordUserLogin();
    // Whether an active employee of that ID exists; passwordAccepted and level say the rest.
    bool CheckLogin(const QString& employee, const QString& password, bool& passwordAccepted, QChar& level);
    // Whether an active employee of that ID exists (the automatic login by the system user name).
    bool IsActiveEmployee(const QString& employee);
    bool ChangePassword(const QString& employee, const QString& oldPassword, const QString& newPassword);
    void EnsureAdministrator(QStringList& list);
    // The balance before; message is empty when the hours were taken from it.
    double UseHolidayTime(const QString& employee, double hours, QString& message);

    // The connection settings window; returns 1 for OK. Without one, the loop gives up at once.
    std::function<int()> ShowConnectionWindow;
    // Runs once the connection works and the shared options are loaded (main window initialisation,
    // reminder timer).
    std::function<void()> AfterConnected;
    // The reminder check the timer runs; connected where the program starts, so that the data layer
    // knows nothing of mail.
    std::function<void()> CheckReminders;
    void RunReminderCheck();

private:
    void CopySettingsFromConfig();
    QString DatabaseFileOrName() const;
    void CloseConnection();

    QString connectionName_;
    // Set once the tables were found, cleared by Disconnect(): a closed connection then was lost.
    bool keepConnected_ = false;
    int reconnections_ = 0;
    int schemaVersion_ = 0;
    TConnectionParams params_;
    TDialect dialect_;
};

// The data module of the running program; created after the main window, freed at exit.
extern TDM* DM;

// The account name of the user running the program, at most 29 characters (data_module_people.cpp).
// Throws TError when the system cannot tell it or it is longer.
QString GetWindowsUserName();

// The data module exists, is connected and the tables exist: the test every command that needs the
// database makes first.
bool DatabaseReady();
