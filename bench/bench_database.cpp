/*
 * Finds or builds the benchmark databases, named after a size's key. A missing database is made
 * under a partial name, loaded with the demo organisation and only then renamed to its final name.
 * For SQLite this is a file created, loaded and renamed on disk. For the server, a maintenance
 * connection on the postgres database checks existence and runs the rename, and a scratch
 * connection gathers planner statistics between the load and the rename. EnsureBenchDatabase is
 * the entry point: it checks existence, picks the path for the backend, and reports the time and
 * row count to stderr.
 */
#include "bench_database.h"

#include "data/database_admin.h"
#include "data/dialect.h"
#include "data/sql.h"
#include "tallyhour_db/demo_data.h"
#include "util/errors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>

namespace {

// Matched against TConnectionParams::Protocol, and also used as the backend names that --backends
// accepts.
const QString kPostgreSQL = QStringLiteral("postgresql");
const QString kSQLite = QStringLiteral("sqlite");

// Converts to the local 8-bit encoding and adds the newline, one progress line per call.
void Say(const QString& line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

bool IsSQLite(const TConnectionParams& params)
{
    return params.Protocol == kSQLite;
}

QString PartialName(const TConnectionParams& params)
{
    // For size key 500x460-p20000, the SQLite file ".../tallyhour-bench-500x460-p20000.db" becomes
    // "...db.partial". The server name tallyhour_bench_500x460_p20000 becomes
    // tallyhour_bench_500x460_p20000_partial.
    return params.DatabaseName + (IsSQLite(params) ? QStringLiteral(".partial") : QStringLiteral("_partial"));
}

// A statement on the server's maintenance database, where databases are made, found and renamed.
class TMaintenanceConnection
{
public:
    explicit TMaintenanceConnection(const TConnectionParams& params)
    {
        // Only the database name is replaced, so host, port, user and password stay those of the
        // benchmark server.
        TConnectionParams server = params;
        server.DatabaseName = QStringLiteral("postgres");
        database_ = OpenDatabase(server, kName);
    }
    ~TMaintenanceConnection()
    {
        // Qt's removeDatabase expects no QSqlDatabase handle to still refer to the connection, so
        // the member is closed and emptied first.
        database_.close();
        database_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(kName);
    }
    TMaintenanceConnection(const TMaintenanceConnection&) = delete;
    TMaintenanceConnection& operator=(const TMaintenanceConnection&) = delete;

    bool DatabaseExists(const QString& name)
    {
        // HasRows binds :name, so the database name needs no quoting here, unlike in Run.
        QSqlQuery query(database_);
        return HasRows(query, QStringLiteral("SELECT datname FROM pg_database WHERE datname = :name"),
                       {{QStringLiteral(":name"), name}});
    }

    // Database names cannot be bound; ours are made of the size's digits only.
    void Run(const QString& statement)
    {
        QSqlQuery query(database_);
        // Maintenance statements return no rows worth scrolling back over; forward-only keeps the
        // query minimal.
        query.setForwardOnly(true);
        if (!query.exec(statement))
            throw EDatabaseError(
                QStringLiteral("%1\nStatement: %2").arg(query.lastError().text(), statement));
    }

private:
    inline static const QString kName = QStringLiteral("tallyhour-bench-maintenance");
    QSqlDatabase database_;
};

// A connection of the generator's own for the steps after the demo load.
class TScratchConnection
{
public:
    // database_ is declared before query_, so it is opened before query_ is bound to it.
    explicit TScratchConnection(const TConnectionParams& params)
        : database_(OpenDatabase(params, kName)), query_(database_)
    {
    }
    ~TScratchConnection()
    {
        // The query is released before the connection it runs on is closed and removed.
        query_ = QSqlQuery();
        database_.close();
        database_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(kName);
    }
    TScratchConnection(const TScratchConnection&) = delete;
    TScratchConnection& operator=(const TScratchConnection&) = delete;

    // Every caller shares this one query object, so each exec replaces the previous result.
    QSqlQuery& Query() { return query_; }
    const QSqlDatabase& Database() const { return database_; }

private:
    inline static const QString kName = QStringLiteral("tallyhour-bench-scratch");
    QSqlDatabase database_;
    QSqlQuery query_;
};

void RemoveSQLiteFiles(const QString& file)
{
    // Deletes the database file and the journal, WAL and shared-memory files that an interrupted
    // run may leave beside it. A file that is not there just makes QFile::remove return false,
    // which is ignored.
    for (const QString& suffix :
         {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
}

void LoadDemo(const TConnectionParams& params, const TBenchSize& size)
{
    // Copies the size into the demo loader's terms. Clients is Projects / 10, e.g. 20000 projects
    // give 2000 clients.
    TDemoSize demo;
    demo.Employees = size.Employees;
    demo.Weeks = size.Weeks;
    demo.Projects = size.Projects;
    demo.Clients = size.Clients();
    // The fixed reference day makes the loaded weeks line up with BenchWeekStart in later runs.
    demo.Today = BenchToday();
    LoadDemoOrganisation(params, demo);
}

// The server's planner needs statistics after a bulk load; its autovacuum would gather them later,
// at a moment no benchmark could tell. Only the schema's own tables: the shared catalogues belong to
// the server's superuser.
void GatherStatistics(const TConnectionParams& params)
{
    // SQLite is skipped.
    if (IsSQLite(params))
        return;
    TScratchConnection connection(params);
    const QSqlDatabase& database = connection.Database();
    // QSql::Tables lists the user tables only, without views or system tables.
    for (const QString& table : database.tables(QSql::Tables)) {
        // A maintenance command, which the server cannot prepare: run as it is.
        const QString statement =
            QStringLiteral("ANALYZE ") + database.driver()->escapeIdentifier(table, QSqlDriver::TableName);
        if (!connection.Query().exec(statement))
            throw EDatabaseError(
                QStringLiteral("%1\nStatement: %2").arg(connection.Query().lastError().text(), statement));
    }
}

void GenerateSQLite(const TConnectionParams& params, const TBenchSize& size)
{
    // Creates the data folder and any missing parents of the final file.
    QDir().mkpath(QFileInfo(params.DatabaseName).absolutePath());
    TConnectionParams partial = params;
    partial.DatabaseName = PartialName(params);
    // Clears a partial file from an earlier interrupted run, so CreateDatabase starts from
    // nothing.
    RemoveSQLiteFiles(partial.DatabaseName);
    CreateDatabase(partial);
    LoadDemo(partial, size);
    // The rename is the last step, so the final name only ever appears on a fully loaded file.
    // QFile::rename does not overwrite an existing file.
    if (!QFile::rename(partial.DatabaseName, params.DatabaseName))
        throw TError(QStringLiteral("Could not rename \"%1\" to \"%2\".")
                         .arg(partial.DatabaseName, params.DatabaseName));
}

void GenerateOnServer(const TConnectionParams& params, const TBenchSize& size)
{
    TConnectionParams partial = params;
    partial.DatabaseName = PartialName(params);
    // Drops any partial database an earlier interrupted run left behind.
    DropDatabase(partial);
    CreateDatabase(partial);
    LoadDemo(partial, size);
    // Statistics are gathered before the rename, so the database arrives under its final name
    // already analysed.
    GatherStatistics(partial);
    // PostgreSQL will not rename the database a session is connected to; the rename therefore goes
    // through a temporary connection to the postgres database.
    TMaintenanceConnection(params).Run(
        QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(partial.DatabaseName, params.DatabaseName));
}

} // namespace

QString TBenchSize::Key() const
{
    // Employees, Weeks and Projects in that order, e.g. 500, 460, 20000 give "500x460-p20000".
    return QStringLiteral("%1x%2-p%3").arg(Employees).arg(Weeks).arg(Projects);
}

TBenchSize LargeBenchSize()
{
    // Fields in declaration order: Label, Employees, Weeks, Projects. Clients derive from
    // Projects.
    return {QStringLiteral("2M"), 500, 460, 20000};
}

TBenchSize SmallBenchSize()
{
    return {QStringLiteral("20k"), 500, 5, 20000};
}

TBenchSize StaffBenchSize()
{
    return {QStringLiteral("staff10k"), 10000, 1, 20000};
}

QDate BenchToday()
{
    return QDate(2025, 6, 27); // a Friday: the current week has five working days of time
}

QDate BenchWeekStart(int weeksAgo)
{
    const QDate today = BenchToday();
    // For a Friday, dayOfWeek is 5. weeksAgo 0 adds -4 days, the Monday of the same week. weeksAgo
    // 2 adds -18 days. weeksAgo -1 adds 3 days, the next Monday.
    return today.addDays(1 - today.dayOfWeek() - 7 * weeksAgo);
}

std::vector<TBenchBackend> BenchBackends()
{
    std::vector<TBenchBackend> backends;
    // The SQLite backend carries only its protocol; BenchDatabaseParams fills in the file per
    // size.
    TBenchBackend sqlite;
    sqlite.Name = kSQLite;
    sqlite.Server.Protocol = kSQLite;
    backends.push_back(sqlite);
    // qEnvironmentVariableIsEmpty is true both when the variable is unset and when it is empty.
    if (!qEnvironmentVariableIsEmpty("TALLYHOUR_PG_HOST")) {
        TBenchBackend postgresql;
        postgresql.Name = kPostgreSQL;
        postgresql.Server.Protocol = kPostgreSQL;
        postgresql.Server.HostName = qEnvironmentVariable("TALLYHOUR_PG_HOST");
        // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number.
        postgresql.Server.Port = qEnvironmentVariableIntValue("TALLYHOUR_PG_PORT");
        postgresql.Server.UserName = qEnvironmentVariable("TALLYHOUR_PG_USER");
        postgresql.Server.Password = qEnvironmentVariable("TALLYHOUR_PG_PASSWORD");
        backends.push_back(postgresql);
    }
    return backends;
}

std::vector<TBenchBackend> SelectBenchBackends(const QString& names)
{
    const std::vector<TBenchBackend> available = BenchBackends();
    // A blank or whitespace-only list selects every available backend, in BenchBackends' order.
    if (names.trimmed().isEmpty())
        return available;
    std::vector<TBenchBackend> chosen;
    // Each name is trimmed and empty parts are skipped. The result follows the order of the list,
    // and a name listed twice is chosen twice.
    for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool found = false;
        for (const TBenchBackend& backend : available)
            if (backend.Name == name.trimmed()) {
                chosen.push_back(backend);
                found = true;
            }
        // Stops at the first name that matches no available backend.
        if (!found)
            throw TError(QStringLiteral("The backend \"%1\" is not available (PostgreSQL needs the "
                                        "TALLYHOUR_PG_* variables of scripts/db-servers env).")
                             .arg(name.trimmed()));
    }
    return chosen;
}

TConnectionParams BenchDatabaseParams(const TBenchBackend& backend, const TBenchSize& size,
                                      const QString& dataFolder)
{
    TConnectionParams params = backend.Server;
    const QString key = size.Key();
    // e.g. key 500x460-p20000 gives "<dataFolder>/tallyhour-bench-500x460-p20000.db" for SQLite,
    // and tallyhour_bench_500x460_p20000 on the server, with hyphens turned into underscores.
    if (IsSQLite(params))
        params.DatabaseName = QDir(dataFolder).filePath(QStringLiteral("tallyhour-bench-%1.db").arg(key));
    else
        params.DatabaseName =
            QStringLiteral("tallyhour_bench_") + QString(key).replace(QLatin1Char('-'), QLatin1Char('_'));
    return params;
}

bool BenchDatabaseExists(const TConnectionParams& params)
{
    if (IsSQLite(params))
        return QFileInfo::exists(params.DatabaseName);
    return TMaintenanceConnection(params).DatabaseExists(params.DatabaseName);
}

TConnectionParams EnsureBenchDatabase(const TBenchBackend& backend, const TBenchSize& size,
                                      const QString& dataFolder)
{
    const TConnectionParams params = BenchDatabaseParams(backend, size, dataFolder);
    // A kept database is returned untouched. A partial one never matches the final name, so an
    // interrupted generation is made again.
    if (BenchDatabaseExists(params))
        return params;
    Say(QStringLiteral("Generating %1 on %2: %3 employees, %4 weeks, %5 projects...")
            .arg(params.DatabaseName, backend.Name)
            .arg(size.Employees)
            .arg(size.Weeks)
            .arg(size.Projects));
    QElapsedTimer timer;
    timer.start();
    if (IsSQLite(params))
        GenerateSQLite(params, size);
    else
        GenerateOnServer(params, size);
    Say(QStringLiteral("Generated %1 in %2 s: %3 EmployeeTime rows.")
            .arg(params.DatabaseName)
            .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
            .arg(CountEmployeeTime(params)));
    return params;
}

qint64 CountEmployeeTime(const TConnectionParams& params)
{
    TScratchConnection connection(params);
    TRows rows = Open(connection.Query(), QStringLiteral("SELECT COUNT(*) AS RowCount FROM EmployeeTime"));
    // A query that yields no row counts as 0.
    return rows.Next() ? rows.Value(QStringLiteral("RowCount")).toLongLong() : 0;
}
