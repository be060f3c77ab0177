#pragma once
// The data manager's writes that reach a whole table at once, and the user's own SQL files.
//
// Table and column names are never typed text: they must be the database's own (a table of its
// catalogue, a column of that table's record) and are refused otherwise; every value is bound.

#include <QString>

class TDM;

// Deletes every row of the table. Throws EDatabaseError, TError for a table the database lacks.
void DeleteAllRows(TDM& dm, const QString& table);

// A replace-all over one column: the text, what takes its place, and whether letter case must match.
// Blanks always count as typed.
struct TColumnReplace
{
    QString Table;
    QString Column;
    QString Text;
    QString Replacement;
    bool MatchCase = false;
};

// What a replace-all would change: the rows whose value holds the text, and how often it occurs.
struct TReplaceCount
{
    int Rows = 0;
    int Occurrences = 0;
};

// Counts what ReplaceInColumn would change, writing nothing. Throws EDatabaseError, TError for a
// table or column the database lacks.
TReplaceCount CountReplacements(TDM& dm, const TColumnReplace& replace);

// Replaces every occurrence of the text in the column's values, the program comparing (so that no
// collation of the database ignores case or trailing blanks), row by row by the table's key, in one
// transaction; returns the rows changed. An empty text changes nothing. Throws TError and writes
// nothing when a value would grow past the column's length, or when a table without a key holds
// values the database cannot tell apart from the one to change; EDatabaseError, TError for a table or
// column the database lacks.
int ReplaceInColumn(TDM& dm, const TColumnReplace& replace);

// Runs a statement of the user's SQL file as written, in one transaction: a failing statement
// changes nothing and throws EDatabaseError with the database's message. Returns the rows changed
// (-1 where the driver cannot tell).
int ExecuteUserStatement(TDM& dm, const QString& sql);
