#pragma once
// A report template's statement as it is run: its words True and False written as 1 and 0 (flag
// columns hold numbers on every database), and the date functions templates write in the standard
// form adapted to the databases that spell them otherwise. In templates the days of the week run
// from 1 for Monday to 7 for Sunday.
//
// The statement keeps its letters: lowering it would change the texts it compares with and, on a
// MariaDB server that tells table names by case (as on Linux), the names of its tables. Whoever
// looks for table names in it lowers it for that.

#include "data/dialect.h"

#include <QString>

// Every word "true" becomes 1 and every word "false" 0, ignoring case; a word that only contains
// them ("untrue", "is_false") and texts in single quotes stay.
QString ReplaceTrueFalseWords(const QString& sql);

// EXTRACT(WEEK FROM WorkDate), EXTRACT(MONTH FROM WorkDate) and EXTRACT(DAYOFWEEK FROM WorkDate)=n
// (n from 1 to 7) in the spelling of SQL Server and MySQL/MariaDB; other databases take them as
// written. startOfWeek is the configured first day of the week (0 = Sunday).
QString AdaptDateFunctions(const QString& sql, TDialectClass dialect, int startOfWeek);

// The template's SQL with ReplaceTrueFalseWords and AdaptDateFunctions applied.
QString PrepareReportStatement(const QString& sql, TDialectClass dialect, int startOfWeek);
