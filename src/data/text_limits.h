#pragma once
// The lengths of the schema's text columns, so that a text too long is refused with its column named
// instead of being cut short by the database (MariaDB without a strict mode, Qt's Firebird driver)
// or, in a search, compared after such a cut with another row's value.
//
// Lengths are counted in characters (Unicode code points), as the schema description declares them.

#include <QString>

// The most characters a text column of the schema holds; 0 for a column without a limit or unknown.
int TextColumnLength(const QString& table, const QString& column);
// Throws EDatabaseError naming the column when value is longer than the column holds.
void CheckTextFits(const QString& table, const QString& column, const QString& value);
// Whether value fits the column; a search for a longer text can find nothing there.
bool TextFits(const QString& table, const QString& column, const QString& value);
// The number of characters of a text: a character outside the Basic Multilingual Plane (an emoji)
// counts once, although QString holds it as two units.
qsizetype CharacterCount(const QString& value);
