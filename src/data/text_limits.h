#pragma once
// The lengths of the schema's text columns, so that a text too long is refused with its field named
// instead of being cut by the database.

#include <QString>

// The most characters a text column of the schema holds; 0 for a column without a limit or unknown.
int TextColumnLength(const QString& table, const QString& column);
// Throws EDatabaseError naming the column when value is longer than the column holds.
void CheckTextFits(const QString& table, const QString& column, const QString& value);
