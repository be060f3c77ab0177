#pragma once
// Runs a report's own statement and keeps its rows as a report data set. The statements are the
// template's, run as written once they are found to be one SELECT each; each runs in a read-only
// transaction that is always rolled back, so a report only ever reads.

#include "data/sql.h"
#include "reportengine/report_data.h"

#include <QSqlDatabase>
#include <QVariant>

// A database value as the report engine reads it: numbers as numbers, dates and date-times as
// dates, null as null. isoTextDates: the driver gives dates as text (SQLite), so text in the ISO
// shape of a date or a date-time is read as one.
TValue ReportValueOf(const QVariant& value, bool isoTextDates);

// Empties the table and fills it with the statement's rows. params are bound (":p1" of a detail
// statement); without params the statement is run exactly as written, so a colon inside one of
// its texts is not taken for a placeholder. Throws EStatementRefused for a statement that is not one
// SELECT (it is not run), EDatabaseError when the database refuses it; the table is then left empty.
void LoadReportRows(const QSqlDatabase& database, const QString& sql, const TParams& params,
                    TReportTable& table);
