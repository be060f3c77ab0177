#include "data/report_queries.h"

#include "data/dialect.h"
#include "data/password_hash.h"
#include "data/sql.h"

#include <QSqlQuery>

QString EmployeeDivisionOf(const QSqlDatabase& database, const QString& employee)
{
    QSqlQuery query(database);
    TRows rows = Open(query, QStringLiteral("SELECT DivisionID FROM Employees WHERE EmployeeID=:employee"),
                      {{QStringLiteral(":employee"), employee}});
    return rows.Next() ? rows.Text(QStringLiteral("DivisionID")) : QString();
}

QStringList DivisionEmployeeIDs(const QSqlDatabase& database, const QString& division)
{
    QSqlQuery query(database);
    TRows rows = Open(query, QStringLiteral("SELECT EmployeeID FROM Employees WHERE DivisionID=:division"),
                      {{QStringLiteral(":division"), division}});
    QStringList employees;
    while (rows.Next())
        employees << rows.Text(QStringLiteral("EmployeeID"));
    return employees;
}

std::optional<QChar> AcceptedLoginLevel(const QSqlDatabase& database, const TDialect& dialect,
                                        const QString& employee, const QString& password,
                                        const QString& sqlTrue)
{
    QSqlQuery query(database);
    TRows rows =
        Open(query,
             QStringLiteral("SELECT Password,%1 FROM Employees "
                            "WHERE EmployeeID=:employee AND Active=:active")
                 .arg(dialect.LevelColumn),
             {{QStringLiteral(":employee"), employee}, {QStringLiteral(":active"), sqlTrue.toInt()}});
    if (!rows.Next() || !PasswordMatches(rows.Text(QStringLiteral("Password")), password.trimmed()))
        return std::nullopt;
    const QString level = rows.Text(QStringLiteral("Level"));
    return level.isEmpty() ? QChar(u'U') : level.at(0);
}
