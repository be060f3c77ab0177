#pragma once
// The database creation scripts, one per database kind, built into the program as resources.
//
// Script rules: a statement ends with a semicolon as the last character of a line, no other
// semicolon appears, and comments are whole lines starting with "--".

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The script's resource name for a protocol ("sqlite", "mysql-5", "postgresql", "firebird-2.0"...);
// empty when no script exists for it.
QString CreationScriptResource(const QString& protocol);
// The text of the creation script for a protocol; throws TError when there is none.
QString CreationScriptFor(const QString& protocol);
// The statements of a script, without comments and without their closing semicolons.
QStringList SplitSqlScript(const QString& script);
// Runs every statement of the protocol's creation script on the open database; throws
// EDatabaseError naming the statement that failed.
void RunCreationScript(QSqlDatabase database, const QString& protocol);
