#pragma once
// Reading a whole table chosen by name from outside the program (a command line): the name is only
// looked up in the database's own list of tables, and the statement is built from that list's entry,
// never from the typed text.

#include <QString>

class QSqlDatabase;

// The table's name as the database stores it (PostgreSQL folds unquoted names to lower case, Firebird
// to upper case), matched without regard to case; the name given when the database has no such table.
QString StoredTableName(const QSqlDatabase& database, const QString& table);

// The database's own name of the table typed (letter case aside, as databases report names in their
// own case). Throws TError when the database has no such table.
QString DatabaseTableName(const QSqlDatabase& database, const QString& typedName);

// "SELECT * FROM" the table typed, with the database's own name quoted as its driver quotes names.
// Throws TError when the database has no such table.
QString SelectWholeTable(const QSqlDatabase& database, const QString& typedName);
