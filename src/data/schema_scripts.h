#pragma once
// The statements that make the described schema in a database of one kind: the whole creation
// script, or the changes that bring a database of an older schema version up to a newer one.
//
// Script rules: a statement ends with a semicolon as the last character of a line, no other
// semicolon appears, and comments are whole lines starting with "--".

#include "data/schema_description.h"

#include <QString>
#include <QStringList>
#include <optional>

enum class TScriptKind
{
    SQLite,
    PostgreSQL,
    MySql,
    Firebird,
    SqlServer,
    Oracle,
    Db2,
};

inline constexpr TScriptKind kScriptKinds[] = {
    TScriptKind::SQLite,    TScriptKind::PostgreSQL, TScriptKind::MySql, TScriptKind::Firebird,
    TScriptKind::SqlServer, TScriptKind::Oracle,     TScriptKind::Db2};

// The kind's file name without ".sql": "sqlite", "postgresql", "mysql", "firebird", "mssql"...
QString ScriptKindName(TScriptKind kind);
// The kind of script a protocol's database takes ("mysql-5" → MySql); none for unknown protocols.
std::optional<TScriptKind> ScriptKindForProtocol(const QString& protocol);
std::optional<TScriptKind> ScriptKindNamed(const QString& name);

// The creation script of the whole schema, with its comments, as src/data/schema/<kind>.sql holds it.
QString CreationScript(const TSchema& schema, TScriptKind kind);
// The statements that add what versions fromVersion+1 to toVersion brought: tables, columns, their
// indexes and relations, in an order the database accepts.
QStringList SchemaChanges(const TSchema& schema, TScriptKind kind, int fromVersion, int toVersion);
