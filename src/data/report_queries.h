#pragma once
// The few questions the report runner asks the database itself (the report's own statements are the
// template's): whose division a login belongs to, which employees a division holds, and whether a
// login and password are accepted. Each opens its own statement on the connection given, binds
// every value. All but the stamping of an invoice report's rows only read.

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

// Stamps the rows of table (EmployeeTime or Expenses) that the condition selects with the invoice
// number, when they are outstanding (no invoice yet) or already on this invoice: a row of another
// invoice is never moved. The condition is report-filter text (its values are literals made by the
// dialect's quoting helpers); empty for every row. Runs in the caller's transaction. Throws
// EDatabaseError.
void StampOutstandingRows(const QSqlDatabase& database, const QString& table, const QString& invoice,
                          const QString& condition);

// The security level of an active employee whose stored password matches (U when none is stored);
// no value when the employee is unknown, inactive or the password is wrong. Unlike the program's
// login it never rewrites a plain-text password as a hash. Throws EDatabaseError.
std::optional<QChar> AcceptedLoginLevel(const QSqlDatabase& database, const TDialect& dialect,
                                        const QString& employee, const QString& password,
                                        const QString& sqlTrue);
