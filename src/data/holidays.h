#pragma once
// Which holidays count for a division: a division with holidays of its own keeps only those;
// otherwise every holiday counts.

#include <QString>

class QSqlQuery;

// Whether the division has holidays of its own (false for no division). Throws EDatabaseError.
bool DivisionKeepsOwnHolidays(QSqlQuery& query, const QString& division);
