/*
 * Opens a named Qt SQL connection for a protocol; the protocol's dialect gives the driver, whether
 * host and login apply, the connect options and the session statements. Once the connection is
 * added, any failure goes through Fail, which drops the handle and removes the name before
 * throwing, so a failed open leaves no connection registered under that name.
 */
#include "data/connection.h"

#include "data/sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

[[noreturn]] void Fail(const QString& connectionName, QSqlDatabase& database, const QString& message)
{
    // The handle is cleared first because removeDatabase expects no copies of the connection to
    // remain in use.
    database = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
    throw EDatabaseError(message);
}

} // namespace

QSqlDatabase OpenDatabase(const TConnectionParams& params, const QString& connectionName)
{
    const TDialect dialect = DialectFor(params.Protocol);
    if (dialect.Driver.isEmpty())
        throw EDatabaseError(QStringLiteral("Unknown database protocol \"%1\".").arg(params.Protocol));
    if (!QSqlDatabase::isDriverAvailable(dialect.Driver))
        throw EDatabaseError(QStringLiteral("The database driver %1 is not installed (%2).")
                                 .arg(dialect.Driver, dialect.DriverPackage));

    QSqlDatabase database = QSqlDatabase::addDatabase(dialect.Driver, connectionName);
    database.setDatabaseName(params.DatabaseName);
    if (!dialect.Embedded) {
        database.setHostName(params.HostName);
        // A port of 0 or less keeps the driver's default.
        if (params.Port > 0)
            database.setPort(params.Port);
        database.setUserName(params.UserName);
        database.setPassword(params.Password);
    }
    database.setConnectOptions(dialect.ConnectOptions);
    if (!database.open())
        Fail(connectionName, database, database.lastError().text());

    // Session settings cannot be prepared on every server: run them as they are.
    for (const QString& statement : dialect.SessionStatements) {
        QSqlQuery session(database);
        if (!session.exec(statement)) {
            const QString error = session.lastError().text();
            // The query and the database are released before Fail removes the connection.
            session = QSqlQuery();
            database.close();
            Fail(connectionName, database, error + QStringLiteral("\nStatement: ") + statement);
        }
    }
    return database;
}
