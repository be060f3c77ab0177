// The data module's operations about people rather than time: the audit trail of timesheet
// decisions, the operating-system users who run the program, logging in and changing passwords,
// the guaranteed Administrator account and the holiday balance that leave approval draws down.

#include "config/config.h"
#include "config/localizer.h"
#include "data/data_module.h"
#include "data/password_hash.h"
#include "data/sql.h"
#include "data/text_limits.h"
#include "util/errors.h"
#include "util/log_file.h"
#include "util/messages.h"
#include "util/quor_strings.h"
#include "util/quor_time.h"

#include <QDateTime>
#include <QLocale>
#include <cerrno>
#include <cstring>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kAdministrator = QStringLiteral("Administrator");
const QString kAdministratorLevel = QStringLiteral("A");
// The user name always had room for 29 characters and its terminator.
constexpr qsizetype kMaxUserNameLength = 29;

// The number as the user's number format writes it, without group separators.
QString GeneralNumberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

// The column holds two decimals; rounding here keeps databases that store any real (SQLite) alike.
double ToCents(double value)
{
    return DotTextToFloat(SQLNumberText(value));
}

QString SystemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A password still stored as typed is replaced by its hash once the user has proved to know it.
// A database that cannot take the hash (a Password column made too short by an old creation script)
// must not lock the user out: the failure is noted in the error log and the login goes on.
void ReplacePlainTextPassword(QSqlQuery& query, const QString& employee, const QString& password)
{
    try {
        Execute(
            query, QStringLiteral("UPDATE Employees SET Password = :password WHERE EmployeeID=:employee"),
            {{QStringLiteral(":password"), HashPassword(password)}, {QStringLiteral(":employee"), employee}});
    } catch (const std::exception& error) {
        LogError(ExceptionText(error));
    }
}

// The Administrator's level; no value when there is no Administrator.
std::optional<QString> AdministratorLevel(QSqlQuery& query, const TDialect& dialect)
{
    TRows rows = Open(query,
                      QStringLiteral("SELECT EmployeeID,%1 FROM Employees WHERE EmployeeID = :employee")
                          .arg(dialect.LevelColumn),
                      {{QStringLiteral(":employee"), kAdministrator}});
    if (!rows.Next())
        return std::nullopt;
    return rows.Text(QStringLiteral("Level"));
}

// A new Administrator takes the column default for Active (1) and the configured administrator
// password, stored as its hash.
void InsertAdministrator(QSqlQuery& query, const TDialect& dialect)
{
    Execute(
        query,
        QStringLiteral(
            "INSERT INTO Employees (EmployeeID,Name,Password,%1) VALUES(:employee,:name,:password,:level)")
            .arg(dialect.LevelColumn),
        {{QStringLiteral(":employee"), kAdministrator},
         {QStringLiteral(":name"), kAdministrator},
         {QStringLiteral(":password"), StoredPasswordFor(Config->AdministratorPassword)},
         {QStringLiteral(":level"), kAdministratorLevel}});
}

void ResetAdministratorLevel(QSqlQuery& query, const TDialect& dialect)
{
    Execute(query,
            QStringLiteral("UPDATE Employees SET %1=:level WHERE EmployeeID = :employee")
                .arg(dialect.LevelColumn),
            {{QStringLiteral(":level"), kAdministratorLevel}, {QStringLiteral(":employee"), kAdministrator}});
}

// The Administrator account exists and has level "A".
void EnsureAdministratorRow(QSqlQuery& query, const TDialect& dialect)
{
    const std::optional<QString> level = AdministratorLevel(query, dialect);
    if (!level)
        InsertAdministrator(query, dialect);
    else if (*level != kAdministratorLevel)
        ResetAdministratorLevel(query, dialect);
}

} // namespace

QString GetWindowsUserName()
{
    std::vector<char> buffer(1024);
    passwd entry{};
    passwd* found = nullptr;
    int error = 0;
    while ((error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (error != 0)
        throw TError(SystemErrorText(error));
    if (!found)
        throw TError(QStringLiteral("The user running the program has no account name."));
    const QString name = QString::fromLocal8Bit(found->pw_name);
    if (name.size() > kMaxUserNameLength)
        throw TError(QStringLiteral("The user name \"%1\" is longer than %2 characters.")
                         .arg(name)
                         .arg(kMaxUserNameLength));
    return name;
}

void TDM::AddAudit(const QString& employee, const QString& state, const QDate& timesheetDate)
{
    const QString login = GetWindowsUserName();
    const QString audit = QStringLiteral("Audit");
    CheckTextFits(audit, QStringLiteral("EmployeeID"), employee);
    CheckTextFits(audit, QStringLiteral("LoginID"), login);
    CheckTextFits(audit, QStringLiteral("State"), state);
    Execute(qry1,
            QStringLiteral("INSERT INTO %1 (EmployeeID,LoginID,TimesheetDate,ModifyDate,State) "
                           "VALUES (:employee,:login,:timesheetDate,:modifyDate,:state)")
                .arg(dialect_.AuditTable),
            {{QStringLiteral(":employee"), OptionalRef(employee)},
             {QStringLiteral(":login"), login},
             {QStringLiteral(":timesheetDate"), timesheetDate},
             {QStringLiteral(":modifyDate"), QDateTime::currentDateTime()},
             {QStringLiteral(":state"), state}});
}

void TDM::RecordUserLogin()
{
    // The row is kept under the first characters of the name that the column holds.
    const QString name =
        GetWindowsUserName().left(TextColumnLength(QStringLiteral("Users"), QStringLiteral("LoginID")));
    if (name.isEmpty())
        return;
    const TParams params = {{QStringLiteral(":now"), QDateTime::currentDateTime()},
                            {QStringLiteral(":login"), name}};
    if (!HasRows(qry1, QStringLiteral("SELECT LoginID from Users Where (LoginID = :login)"), params))
        Execute(qry1, QStringLiteral("INSERT INTO Users (LastIn,LoginID) VALUES (:now,:login)"), params);
    else
        Execute(qry1, QStringLiteral("UPDATE Users SET LastIn=:now, LastOut=NULL Where (LoginID = :login)"),
                params);
}

bool TDM::CheckLogin(const QString& employee, const QString& password, bool& passwordAccepted, QChar& level)
{
    passwordAccepted = false;
    QString stored;
    QString storedLevel;
    {
        TRows rows = Open(
            qry1,
            QStringLiteral("SELECT EmployeeID,Password,%1 FROM Employees "
                           "WHERE EmployeeID=:employee AND Active=:active")
                .arg(dialect_.LevelColumn),
            {{QStringLiteral(":employee"), employee}, {QStringLiteral(":active"), Config->SQLTrue.toInt()}});
        if (!rows.Next())
            return false;
        stored = rows.Text(QStringLiteral("Password"));
        storedLevel = rows.Text(QStringLiteral("Level"));
    }
    const QString entry = password.trimmed();
    if (!PasswordMatches(stored, entry))
        return true;
    passwordAccepted = true;
    level = storedLevel.isEmpty() ? QChar(u'U') : storedLevel.at(0);
    if (!stored.isEmpty() && !IsPasswordHash(stored))
        ReplacePlainTextPassword(qry2, employee, entry);
    return true;
}

bool TDM::IsActiveEmployee(const QString& employee)
{
    return HasRows(
        qry1,
        QStringLiteral("SELECT EmployeeID FROM Employees WHERE EmployeeID=:employee AND Active=:active"),
        {{QStringLiteral(":employee"), employee}, {QStringLiteral(":active"), Config->SQLTrue.toInt()}});
}

bool TDM::ChangePassword(const QString& employee, const QString& oldPassword, const QString& newPassword)
{
    QString stored;
    {
        TRows rows = Open(qry1, QStringLiteral("SELECT Password FROM Employees WHERE EmployeeID=:employee"),
                          {{QStringLiteral(":employee"), employee}});
        if (!rows.Next())
            return false;
        stored = rows.Text(QStringLiteral("Password"));
    }
    if (!PasswordMatches(stored, oldPassword.trimmed()))
        return false;
    Execute(qry2, QStringLiteral("UPDATE Employees SET Password = :password WHERE EmployeeID=:employee"),
            {{QStringLiteral(":password"), StoredPasswordFor(newPassword)},
             {QStringLiteral(":employee"), employee}});
    return true;
}

void TDM::EnsureAdministrator(QStringList& list)
{
    list.clear();
    try {
        EnsureAdministratorRow(qry1, dialect_);
        TRows rows = Open(
            qry1,
            QStringLiteral("SELECT EmployeeID,Name FROM Employees WHERE Active=:active ORDER BY EmployeeID"),
            {{QStringLiteral(":active"), 1}});
        while (rows.Next())
            list.append(rows.Text(QStringLiteral("EmployeeID")));
        Config->EmployeesChanged = false;
    } catch (const std::exception& error) {
        MsgBox(ExceptionText(error), mbOK | mbIconWarning);
    }
}

double TDM::UseHolidayTime(const QString& employee, double hours, QString& message)
{
    const TParams byEmployee = {{QStringLiteral(":employee"), employee}};
    double balance = 0.0;
    {
        TRows rows =
            Open(qry1, QStringLiteral("SELECT HolidayTime FROM Employees WHERE EmployeeID =:employee"),
                 byEmployee);
        if (rows.Next())
            balance = rows.Real(QStringLiteral("HolidayTime"));
    }
    message.clear();
    if (hours > balance) {
        message = employee + u' ' + TranslateMsg(QStringLiteral("has only")) + u' ' +
                  GeneralNumberText(balance) + u' ' + TranslateMsg(QStringLiteral("available"));
        return balance;
    }
    Execute(
        qry1, QStringLiteral("UPDATE Employees SET HolidayTime=:balance WHERE EmployeeID =:employee"),
        {{QStringLiteral(":balance"), ToCents(balance - hours)}, {QStringLiteral(":employee"), employee}});
    return balance;
}
