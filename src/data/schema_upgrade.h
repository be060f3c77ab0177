#pragma once
// Bringing a database made by an older schema description up to the current one: each version's
// tables, columns, indexes and relations are added in turn, and the database records the version
// reached. Nothing is ever dropped or changed, so a program of the previous version keeps working
// on an upgraded database while the other desks are updated.

#include "data/schema_description.h"

#include <QSqlDatabase>
#include <QString>

// The version the database records; 1 for a database made before versions were recorded. Throws
// EDatabaseError when the database cannot be read.
int StoredSchemaVersion(const QSqlDatabase& database);
// Adds what the versions after the stored one brought, up to schema.Version, recording each version
// as it is reached. Throws EDatabaseError naming the statement the database refused; the versions
// reached before stay.
void UpgradeSchema(QSqlDatabase database, const QString& protocol, const TSchema& schema = Schema());
