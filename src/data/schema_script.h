#pragma once
// The database creation script of a protocol's kind, made from the schema description, and a loader
// that runs such a script.
//
// Script rules: a statement ends with a semicolon as the last character of a line, no other
// semicolon appears, and comments are whole lines starting with "--".

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The text of the creation script for a protocol; throws TError when there is none.
QString CreationScriptFor(const QString& protocol);
// The statements of a script, without comments and without their closing semicolons.
QStringList SplitSqlScript(const QString& script);
// Runs statements on the open database: the table definitions in one transaction where the database
// can undo them, then the rows they add. Throws EDatabaseError naming the statement that failed.
void RunSchemaStatements(QSqlDatabase database, const QString& protocol, const QStringList& statements);
// Runs every statement of the protocol's creation script on the open database; throws
// EDatabaseError naming the statement that failed.
void RunCreationScript(QSqlDatabase database, const QString& protocol);
