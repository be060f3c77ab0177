#include "data/schema_script.h"

#include "data/dialect.h"
#include "data/sql.h"
#include "util/errors.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

QString CreationScriptResource(const QString& protocol)
{
    const QString p = protocol.toLower();
    QString kind;
    if (p == QLatin1String("sqlite"))
        kind = QStringLiteral("sqlite");
    else if (p.startsWith(QLatin1String("mysql")))
        kind = QStringLiteral("mysql");
    else if (p.startsWith(QLatin1String("postgresql")))
        kind = QStringLiteral("postgresql");
    else if (p.startsWith(QLatin1String("firebird")) || p.startsWith(QLatin1String("interbase")))
        kind = QStringLiteral("firebird");
    else if (p == QLatin1String("mssql") || p == QLatin1String("ado") || p == QLatin1String("sybase"))
        kind = QStringLiteral("mssql");
    else if (p.startsWith(QLatin1String("oracle")))
        kind = QStringLiteral("oracle");
    else if (p.startsWith(QLatin1String("db2")))
        kind = QStringLiteral("db2");
    return kind.isEmpty() ? QString() : QStringLiteral(":/schema/%1.sql").arg(kind);
}

QString CreationScriptFor(const QString& protocol)
{
    const QString resource = CreationScriptResource(protocol);
    QFile file(resource);
    if (resource.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw TError(QStringLiteral("There is no database creation script for the protocol \"%1\".").arg(protocol));
    return QString::fromUtf8(file.readAll());
}

QStringList SplitSqlScript(const QString& script)
{
    QStringList statements;
    QString current;
    const QStringList lines = QString(script).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        current += (current.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        if (trimmed.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            statements.append(current.trimmed());
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

void RunCreationScript(QSqlDatabase database, const QString& protocol)
{
    const QStringList statements = SplitSqlScript(CreationScriptFor(protocol));
    // Where the database can undo table definitions, a failing script leaves no half-made schema
    // behind, and one commit instead of one per statement makes an embedded database quick to make.
    // MySQL/MariaDB commit every definition at once anyway.
    std::optional<TTransaction> transaction;
    if (DialectClassOf(protocol) != TDialectClass::MySql)
        transaction.emplace(database);
    QSqlQuery query(database);
    for (const QString& statement : statements) {
        if (!query.exec(statement))
            throw EDatabaseError(QStringLiteral("%1\nStatement: %2").arg(query.lastError().text(), statement));
        query.finish();
    }
    if (transaction)
        transaction->Commit();
}
