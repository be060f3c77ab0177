/*
 * Wraps Qt's QSqlQuery so that each parameterized statement is prepared, bound by name and run
 * through one path, PrepareAndRun. That path turns any failure into an EDatabaseError whose
 * message joins the database's reason with the statement text. Open hands the still-active query
 * to a TRows, which reads columns by name from a record captured once and finishes the query when
 * destroyed. Execute, ExecuteInsert and ExecuteAsWritten read their count or key and finish at
 * once. TTransaction keeps only the connection's name and looks the connection up again to commit
 * or roll back.
 */
#include "data/sql.h"

#include "data/dialect.h"
#include "util/quor_time.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace {

// Builds the message from both texts Qt keeps. The database's text leads, prefixed by the driver's
// text unless it already contains it: driver "Unable to execute" and database "no such table" give
// "Unable to execute: no such table". With neither text a fixed sentence is used, and the
// statement follows on its own line when one is given.
QString DescribeFailure(const QSqlError& error, const QString& sql)
{
    QString reason = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (reason.isEmpty())
        reason = driver;
    else if (!driver.isEmpty() && !reason.contains(driver))
        reason = driver + QStringLiteral(": ") + reason;
    if (reason.isEmpty())
        reason = QStringLiteral("The database gave no reason.");
    return sql.isEmpty() ? reason : reason + QStringLiteral("\nStatement: ") + sql;
}

// The value as the query's driver must receive it: date-times are the local clock time on every
// database, whatever zone its server runs in.
QVariant BoundValue(const QSqlQuery& query, const QVariant& value)
{
    // Only a non-null date-time on a query whose driver's DBMS type DriverShiftsDateTimes names is
    // converted, into local time written as SQLDateTimeText. Every other value, including a null
    // date-time or a query with no driver, is bound unchanged.
    if (value.typeId() != QMetaType::QDateTime || value.isNull() || !query.driver() ||
        !DriverShiftsDateTimes(query.driver()->dbmsType()))
        return value;
    return SQLDateTimeText(value.toDateTime().toLocalTime());
}

bool IsOpen(const QSqlQuery& query)
{
    // A query with no driver counts as closed, so callers throw the closed-connection error
    // without touching a driver.
    return query.driver() && query.driver()->isOpen();
}

// Qt reports a statement on a closed connection with an empty error: name the reason instead.
[[noreturn]] void ThrowFailure(const QSqlError& error, const QString& sql, bool connectionOpen)
{
    if (!connectionOpen && error.type() == QSqlError::NoError) {
        const QSqlError closed(ClosedConnectionText(), QString(), QSqlError::ConnectionError);
        throw EDatabaseError(DescribeFailure(closed, sql), closed, true);
    }
    // Otherwise the driver's own error is kept. It is marked as a closed connection when the
    // connection was found closed after the failure, which also covers a server that dropped it
    // during the statement.
    throw EDatabaseError(DescribeFailure(error, sql), error, !connectionOpen);
}

void PrepareAndRun(QSqlQuery& query, const QString& sql, const TParams& params)
{
    // Releases any result still held from the query's previous statement before a new one is
    // prepared on it.
    query.finish();
    if (!IsOpen(query))
        ThrowFailure(QSqlError(), sql, false);
    if (!query.prepare(sql))
        ThrowFailure(query.lastError(), sql, IsOpen(query));
    for (const auto& [name, value] : params)
        query.bindValue(name, BoundValue(query, value));
    // The error is copied before finish() can reset it, and the connection is checked again
    // afterwards, so the exception records whether the failure left the connection closed.
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        query.finish();
        ThrowFailure(error, sql, IsOpen(query));
    }
}

} // namespace

int ExecuteAsWritten(QSqlQuery& query, const QString& sql)
{
    // The text is run unprepared, so no placeholders are parsed; the closed check, error capture
    // and finish order are the same as in PrepareAndRun.
    query.finish();
    if (!IsOpen(query))
        ThrowFailure(QSqlError(), sql, false);
    if (!query.exec(sql)) {
        const QSqlError error = query.lastError();
        query.finish();
        ThrowFailure(error, sql, IsOpen(query));
    }
    // The count is read before finish() releases the result; Qt reports -1 when the driver cannot
    // tell.
    const int changed = query.numRowsAffected();
    query.finish();
    return changed;
}

QString ClosedConnectionText()
{
    return QStringLiteral("The connection to the database is closed.");
}

QVariant OptionalRef(const QString& id)
{
    return id.isEmpty() ? NullText() : QVariant(id);
}

QVariant DateOrNull(const QDate& date)
{
    // An invalid date becomes a null QVariant of date type rather than an untyped null.
    return date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate));
}

QVariant NullText()
{
    // A null QVariant that still carries the string type, so the bound NULL is typed as text.
    return QVariant(QMetaType::fromType<QString>());
}

// The record is taken right after the statement ran, so the column names are fixed before any row
// is read.
TRows::TRows(QSqlQuery& query) : query_(&query), columns_(query.record()) {}

TRows::TRows(TRows&& other) noexcept : query_(other.query_), columns_(std::move(other.columns_))
{
    // The moved-from object is left with no query, so only the new object finishes the statement
    // in its destructor.
    other.query_ = nullptr;
}

TRows::~TRows()
{
    if (query_)
        query_->finish();
}

int TRows::IndexOf(const QString& column) const
{
    // QSqlRecord::indexOf ignores case, so "clientid" finds ClientID. An unknown name throws
    // instead of reading index -1.
    const int index = columns_.indexOf(column);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(column));
    return index;
}

QVariant TRows::Value(const QString& column) const
{
    return query_->value(IndexOf(column));
}

bool TRows::IsNull(const QString& column) const
{
    return query_->isNull(IndexOf(column));
}

QString TRows::Text(const QString& column) const
{
    return Value(column).toString();
}

int TRows::Integer(const QString& column) const
{
    return Value(column).toInt();
}

double TRows::Real(const QString& column) const
{
    return Value(column).toDouble();
}

bool TRows::Flag(const QString& column) const
{
    return FlagOf(Value(column));
}

bool FlagOf(const QVariant& value)
{
    // Booleans are returned as they are. A text is true when it reads "true" in any case or parses
    // to a non-zero whole number, so " 1 " and "TRUE" are true while "yes" and "" are false. Any
    // other value is true when its integer value is non-zero.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || text.toLongLong() != 0;
    }
    return value.toLongLong() != 0;
}

QDate TRows::Date(const QString& column) const
{
    const QVariant value = Value(column);
    // Text is cut to its first ten characters, so a value written as "YYYY-MM-DD hh:mm:ss" still
    // parses as an ISO date.
    if (value.typeId() == QMetaType::QString)
        return QDate::fromString(value.toString().left(10), Qt::ISODate);
    return value.toDate();
}

QDateTime TRows::DateTime(const QString& column) const
{
    const QVariant value = Value(column);
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // The text is tried as ISO with milliseconds first. If that fails, spaces become "T" and
        // it is tried again, so "YYYY-MM-DD hh:mm:ss" parses; if both fail the result is an
        // invalid QDateTime.
        QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!parsed.isValid())
            parsed = QDateTime::fromString(QString(text).replace(QLatin1Char(' '), QLatin1Char('T')),
                                           Qt::ISODateWithMs);
        return parsed;
    }
    return value.toDateTime();
}

TRows Open(QSqlQuery& query, const QString& sql, const TParams& params)
{
    PrepareAndRun(query, sql, params);
    return TRows(query);
}

int Execute(QSqlQuery& query, const QString& sql, const TParams& params)
{
    PrepareAndRun(query, sql, params);
    const int affected = query.numRowsAffected();
    query.finish();
    return affected;
}

QVariant ExecuteInsert(QSqlQuery& query, const QString& sql, const TParams& params)
{
    PrepareAndRun(query, sql, params);
    // The key must be read before finish(); it is an invalid QVariant where the driver cannot
    // report one.
    const QVariant key = query.lastInsertId();
    query.finish();
    return key;
}

bool HasRows(QSqlQuery& query, const QString& sql, const TParams& params)
{
    // Only the first row is fetched, and rows finishes the query when it leaves scope at the
    // return.
    TRows rows = Open(query, sql, params);
    return rows.Next();
}

QSqlQuery OpenQuery(const QSqlDatabase& database, const QString& sql, const TParams& params)
{
    // A new query on the database, returned still active; nothing here finishes it.
    QSqlQuery query(database);
    PrepareAndRun(query, sql, params);
    return query;
}

// Only the connection name is kept. Later lookups pass false so that they do not open the
// connection.
TTransaction::TTransaction(QSqlDatabase database) : connectionName_(database.connectionName())
{
    if (!database.isOpen())
        ThrowFailure(QSqlError(), QString(), false);
    if (!database.transaction())
        ThrowFailure(database.lastError(), QString(), database.isOpen());
    // open_ is set only after the begin succeeded; the destructor rolls back exactly when it is
    // still true.
    open_ = true;
}

TTransaction::~TTransaction()
{
    if (open_)
        QSqlDatabase::database(connectionName_, false).rollback();
}

void TTransaction::Commit()
{
    QSqlDatabase database = QSqlDatabase::database(connectionName_, false);
    // open_ is cleared before the commit, so the destructor never rolls back after Commit, whether
    // it succeeds or throws. On failure the rollback happens here, after the error and the
    // connection state have been read for the exception.
    open_ = false;
    if (!database.commit()) {
        const QSqlError error = database.lastError();
        const bool connectionOpen = database.isOpen();
        database.rollback();
        ThrowFailure(error, QString(), connectionOpen);
    }
}

bool IsNumberMetaType(int typeId)
{
    // Every integer width and both floating types count as numbers; Bool and every other type do
    // not.
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}
