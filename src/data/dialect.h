#pragma once
// What differs between the database kinds, written down as data in one place. Everyone else asks
// the dialect instead of testing the protocol name.
//
// The protocol names are the configuration's ("mysql-5", "postgresql-8", "firebird-2.0"...); the
// dialect class decides spellings, the driver decides which Qt SQL plugin opens the connection.

#include <QDate>
#include <QSqlDriver>
#include <QString>
#include <QStringList>

enum class TDialectClass
{
    Oracle,    // protocol starts with "oracle"
    SqlServer, // exactly "mssql" or "ado"
    MySql,     // starts with "mysql"
    SQLite,    // exactly "sqlite"
    Generic,   // everything else (PostgreSQL, Firebird/InterBase, Sybase, DB2)
};

struct TDialect
{
    TDialectClass Class = TDialectClass::Generic;
    // Qt SQL driver, and the Debian package that brings it (for the message when it is missing).
    QString Driver;
    QString DriverPackage;
    // Statement that yields at least one row exactly when table EmployeeTime exists.
    QString SchemaCheckSql;
    // Identifiers Oracle reserves, written as the dialect needs them.
    QString LevelColumn = QStringLiteral("Level");
    QString AuditTable = QStringLiteral("Audit");
    // Driver options of a new connection: a server that does not answer fails within seconds.
    QString ConnectOptions;
    // Run once on every new connection, in this order (foreign keys on SQLite, isolation on the
    // servers, a strict mode on MariaDB so that a text too long fails instead of being cut).
    QStringList SessionStatements;
    // The condition that finds the empty text in column %1. Oracle stores '' as NULL, where
    // "= ''" finds nothing.
    QString EmptyTextTest = QStringLiteral("%1 = ''");
    // Native error codes of a duplicate key, a deadlock or a serialisation failure: a write that
    // collided with another computer's and may be repeated.
    QStringList ConflictCodes;
    // Native error codes of a connection the server or the network dropped. A driver that closes the
    // connection itself when that happens (PostgreSQL's) needs none: a closed connection tells.
    QStringList LostConnectionCodes;
    // Locks one row until the transaction ends (%1 the table, %2 its key column, :key the key's
    // value), so that two computers writing what belongs to that row take turns. Empty where the
    // transaction's first write already makes every other writer wait. SQLite needs a write here
    // when the transaction reads before it writes: a reader that then wants to write while another
    // writer waits is refused at once instead of waiting.
    QString RowLockSql;
    // Appended to an INSERT so that it returns the key the database gave the new row (%1 the key
    // column); empty where the driver tells it by lastInsertId instead.
    QString ReturningClause;
    // A bound text value in a select list (%1 the placeholder, %2 the text's length): Firebird must be
    // told its type there.
    QString SelectedText = QStringLiteral("%1");
    // Embedded databases open a file and take no server, port or user.
    bool Embedded = false;
    // The server reads a backslash in a string literal as an escape (MySQL and MariaDB, unless
    // their NO_BACKSLASH_ESCAPES mode is on, which our session does not set).
    bool BackslashEscapes = false;
    // A date written into a statement that users own (report conditions): %1 is the quoted
    // yyyy-MM-dd text. SQLite has no DATE literal and stores dates as that text.
    QString DateLiteral = QStringLiteral("DATE %1");
};

// The dialect of a protocol name, compared without regard to case.
TDialect DialectFor(const QString& protocol);
// A text as an SQL string literal of the dialect: in single quotes, quotes doubled, and on servers
// that read backslash escapes the backslash doubled too. Only for conditions added to statements
// that stay text (a report template's); everything else binds its values.
QString SqlTextLiteral(const TDialect& dialect, const QString& text);
// A date as a literal of the dialect (DateLiteral around the quoted yyyy-MM-dd text).
QString SqlDateLiteral(const TDialect& dialect, const QDate& date);

// The class alone, by the protocol tests of the configuration.
TDialectClass DialectClassOf(const QString& protocol);

// Whether a Qt SQL driver sends a date-time as a moment in UTC that the server turns into its own
// zone's clock time (PostgreSQL's, for a column without zone). The program stores the computer's
// local clock time, so such drivers get the local time as text instead.
bool DriverShiftsDateTimes(QSqlDriver::DbmsType driver);

// The clause a SELECT ends with to read at most "%1" rows, for the drivers that read a whole result
// before handing out its first row (PostgreSQL, MariaDB/MySQL, Firebird); empty for the others,
// which read rows as they are asked for (SQLite) or have no such clause at the end (SQL Server).
QString RowLimitClause(QSqlDriver::DbmsType driver);
