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

QString ValueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

// Moves a query that can go back to before its first row; a forward-only query stays where it is.
void ToBeforeFirstRow(QSqlQuery& query)
{
    if (!query.isForwardOnly() && query.at() != QSql::BeforeFirstRow)
        query.seek(QSql::BeforeFirstRow);
}

} // namespace

QString CsvValue(const QVariant& value)
{
    if (value.isNull())
        return {};
    return LineBreaksToSpaces(ValueText(value)).replace(QChar(u'"'), QStringLiteral("\"\""));
}

QString CsvLine(const QSqlRecord& row)
{
    QStringList values;
    values.reserve(row.count());
    for (int column = 0; column < row.count(); ++column)
        values << QChar(u'"') + CsvValue(row.value(column)) + QChar(u'"');
    return values.join(QChar(u','));
}

int WriteCsvFile(const QString& fileName, QSqlQuery& query)
{
    TExportFile file(fileName);
    ToBeforeFirstRow(query);
    int rows = 0;
    while (query.next()) {
        file.WriteLine(CsvLine(query.record()));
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
