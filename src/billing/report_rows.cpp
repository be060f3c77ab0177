/*
 * Runs a checked SELECT inside a read-only transaction and turns each row into report values.
 * LoadReportRows clears the table and lets RunReadOnly check and run the statement. On any
 * exception it clears the table again and rethrows. RunReadOnly sets the column names from the
 * result's record, then converts every field through ReportValueOf, which on SQLite also reads
 * ISO-shaped text back into dates and date-times.
 */
#include "billing/report_rows.h"

#include "data/read_only_statement.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace {

QStringList FieldNamesOf(const QSqlRecord& record)
{
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

TValue IsoTextValue(const QString& text)
{
    // Both patterns are anchored, so only text that is wholly a date or a date-time is converted.
    // Text in the date shape that names a day that does not exist fails isValid and stays text.
    static const QRegularExpression isoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression isoDateTime(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,3})?)?$"));
    if (isoDate.match(text).hasMatch()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            return date;
    } else if (isoDateTime.match(text).hasMatch()) {
        QString iso = text;
        // Index 10 is the separator between date and time, which the pattern allows to be a space
        // or T; it is set to T so both shapes parse with the same format.
        iso[10] = u'T';
        const QDateTime moment = QDateTime::fromString(iso, Qt::ISODateWithMs);
        if (moment.isValid())
            return moment;
    }
    return text;
}

// A statement that is not one SELECT is refused before it runs; one that is runs where the database
// refuses writes and is rolled back.
void RunReadOnly(const QSqlDatabase& database, const QString& sql, const TParams& params, TReportTable& table)
{
    // A refused statement throws here, before the transaction object exists, so nothing reaches
    // the database.
    const QString select = CheckReadOnlyStatement(database, sql);
    TReadOnlyTransaction readOnly(database);
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // Numbers arrive as doubles, which matches ReportValueOf reading every number as a double
    // anyway.
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    bool ok = false;
    if (params.isEmpty()) {
        ok = query.exec(select);
    } else {
        ok = query.prepare(select);
        for (const auto& [name, value] : params)
            query.bindValue(name, value);
        // A failed prepare keeps ok false and exec is skipped, so both kinds of failure reach the
        // same throw below.
        ok = ok && query.exec();
    }
    if (!ok)
        throw EDatabaseError(query.lastError().text(), query.lastError());
    const QSqlRecord record = query.record();
    table.Reset(FieldNamesOf(record));
    const bool isoTextDates = database.driverName() == QLatin1String("QSQLITE");
    while (query.next()) {
        std::vector<TValue> row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row.push_back(ReportValueOf(query.value(i), isoTextDates));
        table.AddRow(std::move(row));
    }
    // Frees the result set while the read-only transaction is still open; query was made after
    // readOnly, so it is destroyed first.
    query.finish();
}

} // namespace

TValue ReportValueOf(const QVariant& value, bool isoTextDates)
{
    if (!value.isValid() || value.isNull())
        return {};
    const int typeId = value.typeId();
    // Integers also become doubles, so a count of 3 reaches the engine as 3.0.
    if (IsNumberMetaType(typeId))
        return value.toDouble();
    switch (typeId) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QTime:
        // A time of day alone is a moment on the zero date, as the report functions count time.
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        break;
    }
    // Any other type, such as a string, goes through its text; only when the driver gives dates as
    // text is that text tested for an ISO shape.
    const QString text = value.toString();
    return isoTextDates ? IsoTextValue(text) : TValue(text);
}

void LoadReportRows(const QSqlDatabase& database, const QString& sql, const TParams& params,
                    TReportTable& table)
{
    table.Reset({});
    try {
        RunReadOnly(database, sql, params, table);
    } catch (...) {
        // A table left half filled when the failure came is emptied again, so a caller never sees
        // partial rows.
        table.Reset({});
        throw;
    }
}
