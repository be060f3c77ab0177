#pragma once
// Running SQL on the shared statements. Every value is bound as a parameter, never spliced into
// the text; what stays text is the program's own vocabulary (tables, columns, dialect spellings).
//
//     TRows rows = Open(DM->qry1, "SELECT Name FROM Clients WHERE ClientID = :client",
//                       {{":client", clientID}});
//     while (rows.Next())
//         names << rows.Text("Name");
//
// TRows finishes the statement when it goes out of scope: a result set left open would hold its
// own transaction on Firebird and block the next use of the statement.

#include "util/errors.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <utility>

class QSqlDatabase;

// A statement the database refused, or a connection that failed; the message names both the
// database's reason and the statement.
class EDatabaseError : public TError
{
public:
    explicit EDatabaseError(const QString& message, const QSqlError& error = QSqlError(),
                            bool connectionClosed = false)
        : TError(message), error_(error), connectionClosed_(connectionClosed)
    {
    }
    // The driver's report, with the database's native error code where there is one.
    const QSqlError& SqlError() const { return error_; }
    // The connection was closed when the statement failed: it was closed before, or the driver closed
    // it because the server had dropped it.
    bool ConnectionClosed() const { return connectionClosed_; }

private:
    QSqlError error_;
    bool connectionClosed_ = false;
};

// The reason given for a statement or transaction on a connection that is not open.
QString ClosedConnectionText();

// Named values for the placeholders of a statement (":name").
using TParams = QList<std::pair<QString, QVariant>>;

// Whether values of this type (a QMetaType id, as drivers report columns) are numbers.
bool IsNumberMetaType(int typeId);

// NULL for an empty optional reference (a foreign key cannot hold the empty text), else the ID.
QVariant OptionalRef(const QString& id);
// A null text value, for columns that are left NULL.
QVariant NullText();
// NULL for a date that is not set, else the date.
QVariant DateOrNull(const QDate& date);
// A flag column's value: an integer (non-zero is true), a boolean, or the text of either.
bool FlagOf(const QVariant& value);

// The rows of an opened statement, read by column name without regard to case.
class TRows
{
public:
    explicit TRows(QSqlQuery& query);
    ~TRows();
    TRows(TRows&& other) noexcept;
    TRows(const TRows&) = delete;
    TRows& operator=(const TRows&) = delete;
    TRows& operator=(TRows&&) = delete;

    bool Next() { return query_->next(); }
    bool IsNull(const QString& column) const;
    QVariant Value(const QString& column) const;
    QString Text(const QString& column) const;
    int Integer(const QString& column) const;
    double Real(const QString& column) const;
    // Flag columns: integers (non-zero is true), or booleans where the driver reads them so
    // (SQL Server's bit).
    bool Flag(const QString& column) const;
    QDate Date(const QString& column) const;
    QDateTime DateTime(const QString& column) const;

private:
    int IndexOf(const QString& column) const;

    QSqlQuery* query_;
    // The column names, read once: asking the query for its record builds it anew every time.
    QSqlRecord columns_;
};

// Prepares, binds and runs a statement that returns rows. Throws EDatabaseError.
[[nodiscard]] TRows Open(QSqlQuery& query, const QString& sql, const TParams& params = {});
// Prepares, binds and runs a statement that returns none; the number of rows it changed.
// Throws EDatabaseError.
int Execute(QSqlQuery& query, const QString& sql, const TParams& params = {});
// Runs a statement the user wrote (an SQL file) as written: no placeholders are looked for in it, so a
// colon in a literal stays a colon. The number of rows it changed. Throws EDatabaseError.
int ExecuteAsWritten(QSqlQuery& query, const QString& sql);
// Runs an INSERT and returns the key the driver says the new row got (invalid where it cannot tell).
QVariant ExecuteInsert(QSqlQuery& query, const QString& sql, const TParams& params = {});
// True when the statement returns at least one row.
bool HasRows(QSqlQuery& query, const QString& sql, const TParams& params = {});
// Prepares, binds and runs a statement whose result the caller keeps and reads in any order (a
// grid's model fetching rows as they are shown). The caller finishes it: on Firebird a live result
// holds its own transaction. Throws EDatabaseError.
[[nodiscard]] QSqlQuery OpenQuery(const QSqlDatabase& database, const QString& sql,
                                  const TParams& params = {});

// A transaction that rolls back unless committed: every path out of a block of statements that must
// not be seen half done either commits or leaves nothing behind.
class TTransaction
{
public:
    // Begins the transaction; throws EDatabaseError when the database refuses.
    explicit TTransaction(QSqlDatabase database);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    // Throws EDatabaseError when the commit fails (the transaction is then rolled back).
    void Commit();

private:
    QString connectionName_;
    bool open_ = false;
};
