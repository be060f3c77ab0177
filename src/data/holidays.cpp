/*
 * Answers whether any Holidays row belongs to the division; an empty division answers false
 * without a query.
 */
#include "data/holidays.h"

#include "data/sql.h"

bool DivisionKeepsOwnHolidays(QSqlQuery& query, const QString& division)
{
    if (division.isEmpty())
        return false;
    return HasRows(query, QStringLiteral("SELECT HolidayDate FROM Holidays WHERE DivisionID =:division"),
                   {{QStringLiteral(":division"), division}});
}
