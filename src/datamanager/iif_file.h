#pragma once
// The transaction file offices hand to their accounting program: "BEGTRNS", one line per row of an
// SQL file's result with four values separated by "|" (a date, then three texts), "ENDTRNS".
//
// This is the layout offices have always received from this program and their own steps rely on
// it. It is not the layout the accounting program imports as IIF (tab-separated, with !TRNS/!SPL
// header rows, TRNS/SPL lines that balance to zero and MM/DD/YY dates); keep it as it is.

#include <QString>

class QSqlQuery;

// The file's name in the data folder.
inline constexpr const char* kIifFileName = "quickbooks.iff";

// Writes the rows of an executed SELECT to the file, replacing it, with CR LF line ends: the first
// column read as a date (a date column, or text written yyyy-MM-dd) and written in shortDateFormat
// (a QLocale date format), then the second, third and fourth columns' texts, each with its line
// breaks and any "|" turned into spaces so that a row stays one line of four values. Returns the rows
// written. Throws TError naming the file when it cannot be written, or naming the row whose first
// column is not a date; the old file then stays as it was.
int WriteIifFile(const QString& fileName, QSqlQuery& query, const QString& shortDateFormat);
