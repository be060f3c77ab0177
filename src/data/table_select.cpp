/*
 * SelectWholeTable goes through DatabaseTableName, which takes StoredTableName's case-blind match
 * from the database's table list. It then checks that the result is itself listed, so
 * StoredTableName's unmatched fallback becomes a TError and never reaches the statement.
 */
#include "data/table_select.h"

#include "util/errors.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>

QString StoredTableName(const QSqlDatabase& database, const QString& table)
{
    const QStringList tables = database.tables(QSql::Tables);
    for (const QString& name : tables)
        if (name.compare(table.trimmed(), Qt::CaseInsensitive) == 0)
            return name;
    return table;
}

QString DatabaseTableName(const QSqlDatabase& database, const QString& typedName)
{
    const QString name = StoredTableName(database, typedName);
    if (!database.tables(QSql::Tables).contains(name))
        throw TError(QStringLiteral("The database has no table \"%1\".").arg(typedName));
    return name;
}

QString SelectWholeTable(const QSqlDatabase& database, const QString& typedName)
{
    const QString table = DatabaseTableName(database, typedName);
    return QStringLiteral("SELECT * FROM ") +
           database.driver()->escapeIdentifier(table, QSqlDriver::TableName);
}
