#pragma once
// Writes that other computers may make at the same moment, and that a dropped connection must not
// lose. A write runs as one transaction; it begins by locking the row it belongs to (the employee
// of a timesheet, the division of an option record), so that two computers writing the same thing
// take turns instead of both finding nothing to replace. What a database still refuses because
// of the other writer (a deadlock, a serialisation failure, a duplicate key) is repeated once; a
// connection the server dropped is opened again with the known settings and the write repeated.
//
//     RunWriteTransaction(*DM, [&] {
//         LockRow(*DM, "Employees", "EmployeeID", employee);
//         Execute(DM->qry1, "DELETE FROM ...", ...);
//         Execute(DM->qry1, "INSERT INTO ...", ...);
//     });

#include "data/dialect.h"
#include "data/sql.h"

#include <QString>
#include <QVariant>
#include <functional>

class TDM;
class QSqlError;

// Runs work in one transaction on the data module's connection and commits it. When the work or
// the commit fails because another connection wrote the same rows at the same moment, the whole
// transaction runs once more. When the connection was lost (or was already lost before), the data
// module reconnects once and the transaction runs again. Throws EDatabaseError otherwise; for a
// connection that could not be restored, the message says the connection was lost and why.
void RunWriteTransaction(TDM& dm, const std::function<void()>& work);

// Runs a read; when it finds the connection lost, the data module reconnects once and the read runs
// again. Throws EDatabaseError as RunWriteTransaction does.
void RunReadReconnecting(TDM& dm, const std::function<void()>& read);

// Locks the row of table whose keyColumn holds key until the transaction ends, by the dialect's
// row lock. Does nothing when the dialect needs no lock or no such row exists.
void LockRow(TDM& dm, const QString& table, const QString& keyColumn, const QVariant& key);

// Whether a statement failed because another connection changed the same rows at the same moment:
// a duplicate in a unique index, a deadlock or a serialisation failure, by the dialect's codes.
bool IsConcurrentWriteConflict(const TDialect& dialect, const QSqlError& error);
// Whether a statement failed because the connection was closed or the server dropped it.
bool IsLostConnection(const TDialect& dialect, const EDatabaseError& error);
