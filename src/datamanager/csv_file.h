#pragma once
// The comma-separated file the data manager exports a table or an SQL result to, and the handheld
// synchronisation copies its lists with: one line per row, every value in double quotes, no header.
//
//     QSqlQuery query(DM->Connection());
//     query.setForwardOnly(true);
//     ... prepare and run a SELECT ...
//     const int rows = WriteCsvFile(fileName, query);

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// The text of a value as the exports write it: dates yyyy-MM-dd, date-times ISO, anything else as the
// database gives it; empty for NULL.
QString ExportValueText(const QVariant& value);

// One value as the file holds it, without its quotes: the text the database gives (numbers as they
// come, dates yyyy-MM-dd, date-times ISO), line breaks turned into spaces, inner double quotes
// doubled. NULL gives the empty text.
QString CsvValue(const QVariant& value);

// One line of the file without its line end: every value of the row in double quotes, separated by
// commas.
QString CsvLine(const QSqlRecord& row);

// Writes every row of an executed SELECT to the file, replacing it, with CR LF line ends, and returns
// how many rows were written. A query that is not forward-only is read from its first row; a
// forward-only one from where it stands (a freshly run one: from the first row), and should be
// forward-only for large results so that they never sit in memory whole. The file is written beside
// its place and renamed into it at the end, so a failed export leaves the old file as it was.
// Throws TError naming the file when it cannot be written, or when the database fails mid-way.
int WriteCsvFile(const QString& fileName, QSqlQuery& query);

// Runs the statement forward-only on the database and writes its rows as above. Throws
// EDatabaseError when the database refuses the statement.
int WriteCsvFile(const QString& fileName, const QSqlDatabase& database, const QString& statement);
