#include "data/database_admin.h"

#include "data/schema_script.h"
#include "data/sql.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Database names become part of CREATE/DROP DATABASE, where no value can be bound.
void RequirePlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!plain.match(name).hasMatch())
        throw TError(QStringLiteral("\"%1\" is not a usable database name: use letters, digits and '_'.").arg(name));
}

QString MaintenanceDatabase(const TDialect& dialect)
{
    return dialect.Driver == QLatin1String("QPSQL") ? QStringLiteral("postgres") : QString();
}

// Runs one statement on a connection to the server itself rather than to the database.
void RunOnServer(const TConnectionParams& params, const QString& statement)
{
    const TDialect dialect = DialectFor(params.Protocol);
    TConnectionParams server = params;
    server.DatabaseName = MaintenanceDatabase(dialect);
    const QString connection = QStringLiteral("tallyhour-admin");
    {
        QSqlDatabase database = OpenDatabase(server, connection);
        QSqlQuery query(database);
        const bool ok = query.exec(statement);
        const QString error = query.lastError().text();
        query.finish();
        database.close();
        if (!ok)
            throw EDatabaseError(error + QStringLiteral("\nStatement: ") + statement);
    }
    QSqlDatabase::removeDatabase(connection);
}

bool IsServerDialect(const TDialect& dialect)
{
    return dialect.Driver == QLatin1String("QPSQL") || dialect.Driver == QLatin1String("QMYSQL");
}

void RunScriptIn(const TConnectionParams& params)
{
    const QString connection = QStringLiteral("tallyhour-create");
    {
        QSqlDatabase database = OpenDatabase(params, connection);
        try {
            RunCreationScript(database, params.Protocol);
        } catch (...) {
            database.close();
            throw;
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace

QSqlDatabase OpenDatabase(const TConnectionParams& params, const QString& connectionName)
{
    const TDialect dialect = DialectFor(params.Protocol);
    if (dialect.Driver.isEmpty() || !QSqlDatabase::isDriverAvailable(dialect.Driver))
        throw EDatabaseError(QStringLiteral("The database driver for \"%1\" is not installed (%2).")
                                 .arg(params.Protocol, dialect.DriverPackage));
    QSqlDatabase database = QSqlDatabase::addDatabase(dialect.Driver, connectionName);
    database.setDatabaseName(params.DatabaseName);
    if (!dialect.Embedded) {
        database.setHostName(params.HostName);
        if (params.Port > 0)
            database.setPort(params.Port);
        database.setUserName(params.UserName);
        database.setPassword(params.Password);
    }
    if (!database.open()) {
        const QString error = database.lastError().text();
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw EDatabaseError(QStringLiteral("Could not open the database \"%1\": %2").arg(params.DatabaseName, error));
    }
    if (dialect.Driver == QLatin1String("QSQLITE"))
        QSqlQuery(database).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    return database;
}

void CreateDatabase(const TConnectionParams& params)
{
    const TDialect dialect = DialectFor(params.Protocol);
    if (dialect.Embedded) {
        if (QFileInfo(params.DatabaseName).size() > 0)
            throw TError(QStringLiteral("The database file \"%1\" already exists.").arg(params.DatabaseName));
    } else if (IsServerDialect(dialect)) {
        RequirePlainName(params.DatabaseName);
        const QString options = dialect.Driver == QLatin1String("QMYSQL")
                                    ? QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")
                                    : QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0");
        RunOnServer(params, QStringLiteral("CREATE DATABASE ") + params.DatabaseName + options);
    }
    // Other kinds: the database must exist already; the script fills it.
    RunScriptIn(params);
}

void DropDatabase(const TConnectionParams& params)
{
    const TDialect dialect = DialectFor(params.Protocol);
    if (dialect.Embedded) {
        if (QFileInfo::exists(params.DatabaseName) && !QFile::remove(params.DatabaseName))
            throw TError(QStringLiteral("Could not remove the database file \"%1\".").arg(params.DatabaseName));
        return;
    }
    if (!IsServerDialect(dialect))
        throw TError(QStringLiteral("Removing a database of the kind \"%1\" is not supported.").arg(params.Protocol));
    RequirePlainName(params.DatabaseName);
    RunOnServer(params, QStringLiteral("DROP DATABASE IF EXISTS ") + params.DatabaseName);
}
