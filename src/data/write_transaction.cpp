#include "data/write_transaction.h"

#include "data/data_module.h"

#include <QSqlError>
#include <QStringList>
#include <algorithm>

namespace {

bool HasCodeOf(const QStringList& codes, const QSqlError& error)
{
    const QStringList reported = error.nativeErrorCode().split(u';', Qt::SkipEmptyParts);
    return std::any_of(reported.cbegin(), reported.cend(),
                       [&](const QString& code) { return codes.contains(code.trimmed()); });
}

void RunOnce(TDM& dm, const std::function<void()>& work)
{
    TTransaction transaction(dm.Connection());
    work();
    transaction.Commit();
}

[[noreturn]] void ThrowConnectionLost(const QString& reason)
{
    throw EDatabaseError(
        QStringLiteral("The connection to the database was lost and could not be restored.\n") + reason);
}

} // namespace

bool IsConcurrentWriteConflict(const TDialect& dialect, const QSqlError& error)
{
    return HasCodeOf(dialect.ConflictCodes, error);
}

bool IsLostConnection(const TDialect& dialect, const EDatabaseError& error)
{
    return error.ConnectionClosed() || HasCodeOf(dialect.LostConnectionCodes, error.SqlError());
}

void RunWriteTransaction(TDM& dm, const std::function<void()>& work)
{
    try {
        RunOnce(dm, work);
        return;
    } catch (const EDatabaseError& error) {
        if (IsLostConnection(dm.Dialect(), error)) {
            if (!dm.Reconnect())
                ThrowConnectionLost(error.Message() + QStringLiteral("\n") + dm.ErrorMsg);
        } else if (!IsConcurrentWriteConflict(dm.Dialect(), error.SqlError())) {
            throw;
        }
    }
    // Another computer wrote the same rows at the same moment, or the connection is new: the repeat
    // starts from what is committed now. The writes replace what they write, so repeating one whose
    // commit may have reached the database before the connection went changes nothing.
    try {
        RunOnce(dm, work);
    } catch (const EDatabaseError& error) {
        if (IsLostConnection(dm.Dialect(), error))
            ThrowConnectionLost(error.Message());
        throw;
    }
}

void RunReadReconnecting(TDM& dm, const std::function<void()>& read)
{
    try {
        read();
        return;
    } catch (const EDatabaseError& error) {
        if (!IsLostConnection(dm.Dialect(), error))
            throw;
        if (!dm.Reconnect())
            ThrowConnectionLost(error.Message() + QStringLiteral("\n") + dm.ErrorMsg);
    }
    read();
}

void LockRow(TDM& dm, const QString& table, const QString& keyColumn, const QVariant& key)
{
    const QString& lock = dm.Dialect().RowLockSql;
    if (lock.isEmpty())
        return;
    // A locking read locks the rows it fetches (Firebird): fetch them all.
    TRows rows = Open(dm.qry1, lock.arg(table, keyColumn), {{QStringLiteral(":key"), key}});
    while (rows.Next()) {
    }
}
