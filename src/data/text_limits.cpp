#include "data/text_limits.h"

#include "data/sql.h"

int TextColumnLength(const QString& table, const QString& column)
{
    const bool timeTable = table == QLatin1String("EmployeeTime") || table == QLatin1String("EquipmentTime");
    if (timeTable && column == QLatin1String("Comments"))
        return 1000;
    return 0;
}

void CheckTextFits(const QString& table, const QString& column, const QString& value)
{
    const int length = TextColumnLength(table, column);
    if (length > 0 && value.size() > length)
        throw EDatabaseError(
            QStringLiteral("%1.%2 is longer than %3 characters.").arg(table, column).arg(length));
}
