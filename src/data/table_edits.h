#pragma once
// The data manager's writes that reach a whole table at once, and the user's own SQL files.
//
// Table and column names are never typed text: they must be the database's own (a table of its
// catalogue, a column of that table's record) and are refused otherwise; every value is bound.

#include <QString>

class TDM;

// Deletes every row of the table. Throws EDatabaseError, TError for a table the database lacks.
void DeleteAllRows(TDM& dm, const QString& table);

// Writes REPLACE(column, text, replacement) into every row whose column holds the text (as the
// database compares it) and returns how many rows changed. An empty text changes nothing. Throws
// EDatabaseError, TError for a table or column the database lacks.
int ReplaceInColumn(TDM& dm, const QString& table, const QString& column, const QString& text,
                    const QString& replacement);

// Runs a statement of the user's SQL file as written, in one transaction: a failing statement
// changes nothing and throws EDatabaseError with the database's message. Returns the rows changed
// (-1 where the driver cannot tell).
int ExecuteUserStatement(TDM& dm, const QString& sql);
