/*
 * Reads the schema version a database records and brings the database up to the described version
 * one step at a time. StoredSchemaVersion counts a database as version 1 when it lacks the version
 * table or that table holds no version. UpgradeSchema asks SchemaChanges for each single step,
 * runs it through RunSchemaStatements, and then has RecordVersion store the version reached. If a
 * later step fails, the earlier steps stay recorded.
 */
#include "data/schema_upgrade.h"

#include "data/schema_script.h"
#include "data/schema_scripts.h"
#include "data/sql.h"
#include "util/errors.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

bool HasVersionTable(const QSqlDatabase& database)
{
    const QStringList tables = database.tables(QSql::Tables);
    return std::any_of(tables.begin(), tables.end(), [](const QString& table) {
        // The table is matched without regard to case, whatever case the database reports names
        // in.
        return table.compare(kSchemaVersionTable, Qt::CaseInsensitive) == 0;
    });
}

void RecordVersion(QSqlDatabase database, int version)
{
    QSqlQuery query(database);
    const TParams params = {{QStringLiteral(":version"), version}};
    const QString update = QStringLiteral("UPDATE %1 SET Version=:version").arg(kSchemaVersionTable);
    // The UPDATE sets every row; when it changes none the table is empty, and the first row is
    // inserted.
    if (Execute(query, update, params) == 0)
        Execute(query, QStringLiteral("INSERT INTO %1 (Version) VALUES (:version)").arg(kSchemaVersionTable),
                params);
}

} // namespace

int StoredSchemaVersion(const QSqlDatabase& database)
{
    if (!HasVersionTable(database))
        return 1;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    TRows rows =
        Open(query, QStringLiteral("SELECT MAX(Version) AS Version FROM %1").arg(kSchemaVersionTable));
    const QVariant version = rows.Next() ? rows.Value(QStringLiteral("Version")) : QVariant();
    query.finish();
    return version.isNull() ? 1 : version.toInt();
}

void UpgradeSchema(QSqlDatabase database, const QString& protocol, const TSchema& schema)
{
    const std::optional<TScriptKind> kind = ScriptKindForProtocol(protocol);
    if (!kind)
        throw TError(
            QStringLiteral("There is no database creation script for the protocol \"%1\".").arg(protocol));
    // Example: with stored version 1 and schema.Version 2, one pass runs SchemaChanges(1, 2). A
    // stored version at or above schema.Version runs nothing.
    for (int version = StoredSchemaVersion(database) + 1; version <= schema.Version; ++version) {
        RunSchemaStatements(database, protocol, SchemaChanges(schema, *kind, version - 1, version));
        // The step is recorded only after all of its statements have succeeded.
        RecordVersion(database, version);
    }
}
