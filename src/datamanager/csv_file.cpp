#include "datamanager/csv_file.h"

#include "data/sql.h"
#include "datamanager/export_file.h"
#include "util/errors.h"
#include "util/quor_strings.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QStringList>

namespace {

// Moves a query that can go back to before its first row; a forward-only query stays where it is.
void ToBeforeFirstRow(QSqlQuery& query)
{
    if (!query.isForwardOnly() && query.at() != QSql::BeforeFirstRow)
        query.seek(QSql::BeforeFirstRow);
}

// The values of one row, each in double quotes, separated by commas.
template <typename ValueAt> QString CsvLineOf(int columns, const ValueAt& valueAt)
{
    QString line;
    for (int column = 0; column < columns; ++column) {
        if (column > 0)
            line += QChar(u',');
        line += QChar(u'"') + CsvValue(valueAt(column)) + QChar(u'"');
    }
    return line;
}

} // namespace

QString ExportValueText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

QString CsvValue(const QVariant& value)
{
    return LineBreaksToSpaces(ExportValueText(value)).replace(QChar(u'"'), QStringLiteral("\"\""));
}

QString CsvLine(const QSqlRecord& row)
{
    return CsvLineOf(row.count(), [&](int column) { return row.value(column); });
}

int WriteCsvFile(const QString& fileName, QSqlQuery& query)
{
    TExportFile file(fileName);
    ToBeforeFirstRow(query);
    // The record is built anew on every call: ask for the column count once.
    const int columns = query.record().count();
    int rows = 0;
    while (query.next()) {
        file.WriteLine(CsvLineOf(columns, [&](int column) { return query.value(column); }));
        ++rows;
    }
    if (query.lastError().isValid())
        throw TError(file.FailureText(query.lastError().text()));
    file.Commit();
    return rows;
}

int WriteCsvFile(const QString& fileName, const QSqlDatabase& database, const QString& statement)
{
    QSqlQuery query(database);
    query.setForwardOnly(true);
    TRows result = Open(query, statement);
    return WriteCsvFile(fileName, query);
}
