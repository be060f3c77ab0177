/*
 * Runs the report runner's own questions on the connection it is given. Each one opens a fresh
 * QSqlQuery and binds every value through Open or Execute from data/sql.h.
 */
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
    // Only the first matching row is read. No row gives an empty string, the same result as an
    // employee with no division.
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

void StampOutstandingRows(const QSqlDatabase& database, const QString& table, const QString& invoice,
                          const QString& condition)
{
    // The :thisInvoice arm lets a report be stamped again with the same number, so it reselects
    // rows it already holds. A row holding another non-empty invoice fails every arm and keeps its
    // number.
    const QString outstandingOrThis =
        QStringLiteral("(Invoice IS NULL OR Invoice = '' OR Invoice = :thisInvoice)");
    // The condition is wrapped in parentheses so an OR inside it cannot slip past the AND. For
    // example, "A OR B" becomes "(A OR B) AND (Invoice IS NULL OR ...)".
    const QString where = condition.isEmpty()
                              ? outstandingOrThis
                              : QStringLiteral("(%1) AND %2").arg(condition, outstandingOrThis);
    QSqlQuery query(database);
    // The same invoice is bound twice under two names, one as the new value and one for the
    // comparison in the WHERE text.
    Execute(query, QStringLiteral("UPDATE %1 SET Invoice = :invoice WHERE %2").arg(table, where),
            {{QStringLiteral(":invoice"), invoice}, {QStringLiteral(":thisInvoice"), invoice}});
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
    // The password typed in is trimmed before the comparison; the stored one is not.
    if (!rows.Next() || !PasswordMatches(rows.Text(QStringLiteral("Password")), password.trimmed()))
        return std::nullopt;
    const QString level = rows.Text(QStringLiteral("Level"));
    // An empty level gives U. Otherwise only the first character counts.
    return level.isEmpty() ? QChar(u'U') : level.at(0);
}
