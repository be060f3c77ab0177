#include "data/table_select.h"

#include "util/errors.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>

QString DatabaseTableName(const QSqlDatabase& database, const QString& typedName)
{
    const QStringList tables = database.tables(QSql::Tables);
    for (const QString& table : tables)
        if (table.compare(typedName.trimmed(), Qt::CaseInsensitive) == 0)
            return table;
    throw TError(QStringLiteral("The database has no table \"%1\".").arg(typedName));
}

QString SelectWholeTable(const QSqlDatabase& database, const QString& typedName)
{
    const QString table = DatabaseTableName(database, typedName);
    return QStringLiteral("SELECT * FROM ") +
           database.driver()->escapeIdentifier(table, QSqlDriver::TableName);
}
