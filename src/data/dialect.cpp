#include "data/dialect.h"

#include "util/quor_strings.h"
#include "util/quor_time.h"

namespace {

// SQL Server and Sybase keep the level for the rest of the session.
const QString kRepeatableRead = QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
// A locking read: it waits for the row and then reads what the other writer committed.
const QString kSelectForUpdate = QStringLiteral("SELECT %2 FROM %1 WHERE %2 = :key FOR UPDATE");

// For snapshot transactions (PostgreSQL's repeatable read, Firebird's concurrency): a row that is
// only locked lets the waiting transaction go on with the snapshot it took before the other one
// committed, blind to the records that one wrote. An update of the row makes it fail as a
// serialisation failure or update conflict instead, and its repeat sees them.
const QString kUpdateInPlace = QStringLiteral("UPDATE %1 SET %2 = %2 WHERE %2 = :key");

const QString kCatalogueCheckGeneric = QStringLiteral(
    "SELECT table_name FROM information_schema.tables WHERE lower(table_name) = 'employeetime'");

TDialect OracleDialect()
{
    TDialect d;
    d.Class = TDialectClass::Oracle;
    d.Driver = QStringLiteral("QOCI");
    d.DriverPackage = QStringLiteral("a Qt 6 OCI driver (not packaged by Debian)");
    d.SchemaCheckSql =
        QStringLiteral("SELECT table_name FROM user_tables WHERE upper(table_name) = 'EMPLOYEETIME'");
    d.ConflictCodes = {QStringLiteral("1"), QStringLiteral("60"),
                       QStringLiteral("8177")}; // ORA-00001, -00060, -08177
    // ORA-03113 end-of-file on communication channel, -03114 not connected, -03135 connection lost
    d.LostConnectionCodes = {QStringLiteral("3113"), QStringLiteral("3114"), QStringLiteral("3135")};
    d.RowLockSql = kSelectForUpdate;
    d.LevelColumn = QStringLiteral("\"Level\"");
    d.AuditTable = QStringLiteral("\"Audit\"");
    // Oracle offers no repeatable read; serializable is the nearest level that includes it.
    d.SessionStatements = {QStringLiteral("ALTER SESSION SET ISOLATION_LEVEL = SERIALIZABLE")};
    d.EmptyTextTest = QStringLiteral("%1 IS NULL");
    d.DateLiteral = QStringLiteral("to_date(%1,'YYYY-MM-DD HH24:MI:SS')");
    return d;
}

TDialect SqlServerDialect()
{
    TDialect d;
    d.Class = TDialectClass::SqlServer;
    d.Driver = QStringLiteral("QODBC");
    d.DriverPackage = QStringLiteral("libqt6sql6-odbc and tdsodbc");
    d.SchemaCheckSql = QStringLiteral("SELECT * FROM SysObjects WHERE [Name] = 'EmployeeTime'");
    d.ConflictCodes = {QStringLiteral("2601"), QStringLiteral("2627"), QStringLiteral("1205")};
    d.SessionStatements = {kRepeatableRead};
    d.LostConnectionCodes = {QStringLiteral("08S01"), QStringLiteral("08001")}; // ODBC SQLSTATE
    d.RowLockSql = QStringLiteral("SELECT %2 FROM %1 WITH (UPDLOCK, HOLDLOCK) WHERE %2 = :key");
    d.DateLiteral = QStringLiteral("%1");
    return d;
}

TDialect MySqlDialect()
{
    TDialect d;
    d.Class = TDialectClass::MySql;
    d.Driver = QStringLiteral("QMYSQL");
    d.DriverPackage = QStringLiteral("libqt6sql6-mysql");
    d.SchemaCheckSql = QStringLiteral("SHOW TABLES LIKE 'EmployeeTime'");
    d.ConnectOptions = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5");
    d.ConflictCodes = {QStringLiteral("1062"), QStringLiteral("1213")}; // ER_DUP_ENTRY, ER_LOCK_DEADLOCK
    d.SessionStatements = {
        // Modes every MySQL and MariaDB version knows; strict, so that a value that does not fit
        // is refused instead of cut or zeroed with a warning nobody reads.
        QStringLiteral("SET SESSION sql_mode = 'STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                       "NO_ENGINE_SUBSTITUTION'"),
        QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ")};
    // CR_SERVER_GONE_ERROR, CR_SERVER_LOST, CR_SERVER_LOST_EXTENDED, ER_CONNECTION_KILLED
    d.LostConnectionCodes = {QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2055"),
                             QStringLiteral("1927")};
    d.RowLockSql = kSelectForUpdate;
    d.BackslashEscapes = true;
    return d;
}

TDialect SQLiteDialect()
{
    TDialect d;
    d.Class = TDialectClass::SQLite;
    d.Driver = QStringLiteral("QSQLITE");
    d.DriverPackage = QStringLiteral("libqt6sql6-sqlite");
    d.SchemaCheckSql = QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = 'employeetime'");
    d.ConnectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
    d.ConflictCodes = {QStringLiteral("19"), QStringLiteral("2067"),
                       QStringLiteral("1555")}; // SQLITE_CONSTRAINT...
    d.SessionStatements = {QStringLiteral("PRAGMA foreign_keys = ON")};
    d.RowLockSql = kUpdateInPlace;
    d.Embedded = true;
    d.DateLiteral = QStringLiteral("%1");
    return d;
}

TDialect GenericDialect(const QString& protocol)
{
    TDialect d;
    d.Class = TDialectClass::Generic;
    d.SchemaCheckSql = kCatalogueCheckGeneric;
    if (protocol.startsWith(QLatin1String("postgresql"))) {
        d.Driver = QStringLiteral("QPSQL");
        d.DriverPackage = QStringLiteral("libqt6sql6-psql");
        d.ConnectOptions = QStringLiteral("connect_timeout=5");
        d.ConflictCodes = {QStringLiteral("23505"), QStringLiteral("40001"),
                           QStringLiteral("40P01")}; // SQLSTATE
        d.SessionStatements = {
            QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION ISOLATION LEVEL REPEATABLE READ")};
        // Administrator or crash shutdown, and the connection exceptions.
        d.LostConnectionCodes = {QStringLiteral("57P01"), QStringLiteral("57P02"), QStringLiteral("57P03"),
                                 QStringLiteral("08000"), QStringLiteral("08003"), QStringLiteral("08006")};
        d.RowLockSql = kUpdateInPlace;
        d.ReturningClause = QStringLiteral(" RETURNING %1");
    } else if (protocol.startsWith(QLatin1String("firebird")) ||
               protocol.startsWith(QLatin1String("interbase"))) {
        d.Driver = QStringLiteral("QIBASE");
        d.DriverPackage = QStringLiteral("libqt6sql6-ibase");
        d.SchemaCheckSql = QStringLiteral("SELECT rdb$relation_name FROM rdb$relations WHERE "
                                          "upper(trim(rdb$relation_name)) = 'EMPLOYEETIME'");
        d.ConflictCodes = {QStringLiteral("-803"), QStringLiteral("-913")}; // SQLCODE
        // No session statement: the driver's transactions are Firebird's default snapshots, which
        // read repeatably.
        // Network errors, a lost or shut down attachment: Firebird reports them all as SQLCODE -902.
        d.LostConnectionCodes = {QStringLiteral("-902")};
        d.RowLockSql = kUpdateInPlace;
        // The driver cannot tell the key of an inserted row.
        d.ReturningClause = QStringLiteral(" RETURNING %1");
        d.SelectedText = QStringLiteral("CAST(%1 AS VARCHAR(%2))");
    } else if (protocol == QLatin1String("sybase")) {
        d.Driver = QStringLiteral("QODBC");
        d.DriverPackage = QStringLiteral("libqt6sql6-odbc and tdsodbc");
        d.SchemaCheckSql = QStringLiteral("SELECT * FROM sysobjects WHERE name = 'EmployeeTime'");
        d.ConflictCodes = {QStringLiteral("2601"), QStringLiteral("2627"), QStringLiteral("1205")};
        d.SessionStatements = {kRepeatableRead};
        d.LostConnectionCodes = {QStringLiteral("08S01"), QStringLiteral("08001")}; // ODBC SQLSTATE
        d.RowLockSql = kUpdateInPlace;
    } else if (protocol.startsWith(QLatin1String("db2"))) {
        d.Driver = QStringLiteral("QDB2");
        d.DriverPackage = QStringLiteral("a Qt 6 DB2 driver (not packaged by Debian)");
        d.SchemaCheckSql =
            QStringLiteral("SELECT tabname FROM syscat.tables WHERE upper(tabname) = 'EMPLOYEETIME'");
        d.ConflictCodes = {QStringLiteral("-803"), QStringLiteral("-911"), QStringLiteral("-913")}; // SQLCODE
        // Db2 names the levels its own way: its read stability is the standard's repeatable read
        // (its "repeatable read" is serializable).
        d.SessionStatements = {QStringLiteral("SET CURRENT ISOLATION = RS")};
        d.LostConnectionCodes = {QStringLiteral("-30081"), QStringLiteral("-30108")}; // communication errors
        d.RowLockSql = kSelectForUpdate;
    }
    return d;
}

} // namespace

TDialectClass DialectClassOf(const QString& protocol)
{
    const QString p = protocol.toLower();
    if (LeftText(p, 6) == QLatin1String("oracle"))
        return TDialectClass::Oracle;
    if (p == QLatin1String("mssql") || p == QLatin1String("ado"))
        return TDialectClass::SqlServer;
    if (LeftText(p, 5) == QLatin1String("mysql"))
        return TDialectClass::MySql;
    if (p == QLatin1String("sqlite"))
        return TDialectClass::SQLite;
    return TDialectClass::Generic;
}

TDialect DialectFor(const QString& protocol)
{
    switch (DialectClassOf(protocol)) {
    case TDialectClass::Oracle:
        return OracleDialect();
    case TDialectClass::SqlServer:
        return SqlServerDialect();
    case TDialectClass::MySql:
        return MySqlDialect();
    case TDialectClass::SQLite:
        return SQLiteDialect();
    case TDialectClass::Generic:
        break;
    }
    return GenericDialect(protocol.toLower());
}

QString SqlTextLiteral(const TDialect& dialect, const QString& text)
{
    QString escaped = text;
    if (dialect.BackslashEscapes)
        escaped.replace(u'\\', QLatin1String("\\\\"));
    escaped.replace(u'\'', QLatin1String("''"));
    return u'\'' + escaped + u'\'';
}

QString SqlDateLiteral(const TDialect& dialect, const QDate& date)
{
    return dialect.DateLiteral.arg(u'\'' + SQLDateText(date) + u'\'');
}

bool DriverShiftsDateTimes(QSqlDriver::DbmsType driver)
{
    return driver == QSqlDriver::PostgreSQL;
}

QString RowLimitClause(QSqlDriver::DbmsType driver)
{
    switch (driver) {
    case QSqlDriver::PostgreSQL:
    case QSqlDriver::MySqlServer:
        return QStringLiteral(" LIMIT %1");
    case QSqlDriver::Interbase:
        return QStringLiteral(" ROWS %1");
    default:
        return {};
    }
}
