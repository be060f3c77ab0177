#pragma once
// The few questions the report runner asks the database itself (the report's own statements are the
// template's): whose division a login belongs to, which employees a division holds, and whether a
// login and password are accepted. Each opens its own statement on the connection given, binds
// every value, and only reads.

#include "data/dialect.h"

#include <QChar>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The division of the employee's record; empty when the employee is unknown or has none.
// Throws EDatabaseError.
QString EmployeeDivisionOf(const QSqlDatabase& database, const QString& employee);

// The IDs of the employees of a division, in the order the database gives them. Throws EDatabaseError.
QStringList DivisionEmployeeIDs(const QSqlDatabase& database, const QString& division);

// The security level of an active employee whose stored password matches (U when none is stored);
// no value when the employee is unknown, inactive or the password is wrong. Unlike the program's
// login it never rewrites a plain-text password as a hash. Throws EDatabaseError.
std::optional<QChar> AcceptedLoginLevel(const QSqlDatabase& database, const TDialect& dialect,
                                        const QString& employee, const QString& password,
                                        const QString& sqlTrue);
