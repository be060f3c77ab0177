#include "data/database_admin.h"

#include "data/connection.h"

#include "data/schema_script.h"
#include "data/sql.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {

// Database names become part of CREATE/DROP DATABASE, where no value can be bound.
void RequirePlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!plain.match(name).hasMatch())
        throw TError(
            QStringLiteral("\"%1\" is not a usable database name: use letters, digits and '_'.").arg(name));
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

// --- Firebird: Qt cannot create or drop a Firebird database, the isql tool of Firebird can.

bool MadeByFirebirdTool(const TDialect& dialect)
{
    return dialect.Driver == QLatin1String("QIBASE");
}

// Debian names Firebird's isql "isql-fb"; other systems call it isql-fb3 or plain isql.
QString FirebirdIsql()
{
    for (const char* name : {"isql-fb", "isql-fb3", "isql"}) {
        const QString program = QStandardPaths::findExecutable(QLatin1String(name));
        if (!program.isEmpty())
            return program;
    }
    throw TError(QStringLiteral("Making or removing a Firebird database needs Firebird's isql tool "
                                "(isql-fb), which is not installed: install firebird3.0-utils."));
}

bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// The database as the Firebird client names it: host/port:path, host:path, or the path alone
// for a database on this computer.
QString FirebirdDatabaseString(const TConnectionParams& params)
{
    if (params.DatabaseName.trimmed().isEmpty())
        throw TError(QStringLiteral("The Firebird database needs a file name."));
    if (HasLineBreak(params.DatabaseName) || HasLineBreak(params.HostName))
        throw TError(QStringLiteral("A database name or server name with a line break cannot be used."));
    if (params.HostName.isEmpty())
        return params.DatabaseName;
    const QString server =
        params.Port > 0 ? QStringLiteral("%1/%2").arg(params.HostName).arg(params.Port) : params.HostName;
    return server + QLatin1Char(':') + params.DatabaseName;
}

QString IsqlLiteral(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// Runs isql with the statements on its standard input (never on its command line, which every user
// of the computer can read) and throws with isql's own words when it fails.
void RunIsql(const QStringList& arguments, const QProcessEnvironment& environment, const QString& statements)
{
    const QString program = FirebirdIsql();
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.setProcessEnvironment(environment);
    isql.start(program, QStringList{QStringLiteral("-q"), QStringLiteral("-b")} + arguments);
    if (!isql.waitForStarted())
        throw TError(QStringLiteral("Could not run %1: %2").arg(program, isql.errorString()));
    isql.write(statements.toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(120000)) {
        isql.kill();
        isql.waitForFinished();
        throw EDatabaseError(QStringLiteral("%1 did not finish within two minutes.").arg(program));
    }
    const QString output = QString::fromLocal8Bit(isql.readAll()).trimmed();
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0)
        throw EDatabaseError(output.isEmpty() ? QStringLiteral("%1 failed.").arg(program) : output);
}

void CreateFirebirdDatabase(const TConnectionParams& params)
{
    const QString statement =
        QStringLiteral("CREATE DATABASE %1 USER %2 PASSWORD %3 DEFAULT CHARACTER SET UTF8;\n")
            .arg(IsqlLiteral(FirebirdDatabaseString(params)), IsqlLiteral(params.UserName),
                 IsqlLiteral(params.Password));
    RunIsql({}, QProcessEnvironment::systemEnvironment(), statement);
}

// isql's CONNECT command reads a quoted name only up to the next quote, so a path holding a quote
// could not be named there. The database goes on the command line instead (a path is no secret),
// and the user and password in the variables the Firebird client reads.
void DropFirebirdDatabase(const TConnectionParams& params)
{
    const QString database = FirebirdDatabaseString(params);
    if (database.startsWith(QLatin1Char('-')))
        throw TError(QStringLiteral("\"%1\" would be taken for an option of isql: name the database with "
                                    "its folder.")
                         .arg(database));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), params.UserName);
    environment.insert(QStringLiteral("ISC_PASSWORD"), params.Password);
    RunIsql({database}, environment, QStringLiteral("DROP DATABASE;\n"));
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
    } else if (MadeByFirebirdTool(dialect)) {
        CreateFirebirdDatabase(params);
    }
    // Other kinds: the database must exist already; the script fills it.
    RunScriptIn(params);
}

void DropDatabase(const TConnectionParams& params)
{
    const TDialect dialect = DialectFor(params.Protocol);
    if (dialect.Embedded) {
        if (QFileInfo::exists(params.DatabaseName) && !QFile::remove(params.DatabaseName))
            throw TError(
                QStringLiteral("Could not remove the database file \"%1\".").arg(params.DatabaseName));
        return;
    }
    if (MadeByFirebirdTool(dialect)) {
        DropFirebirdDatabase(params);
        return;
    }
    if (!IsServerDialect(dialect))
        throw TError(
            QStringLiteral("Removing a database of the kind \"%1\" is not supported.").arg(params.Protocol));
    RequirePlainName(params.DatabaseName);
    RunOnServer(params, QStringLiteral("DROP DATABASE IF EXISTS ") + params.DatabaseName);
}
