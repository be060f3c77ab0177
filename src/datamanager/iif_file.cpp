#include "datamanager/iif_file.h"

#include "data/sql.h"
#include "datamanager/export_file.h"
#include "util/errors.h"
#include "util/quor_strings.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

namespace {

constexpr int kIifColumns = 4;
constexpr QChar kSeparator = u'|';

// A value never splits its line or its row: line breaks (a lone CR too, which readers also take
// for one) and the separator become spaces, as the CSV export writes line breaks.
QString FieldText(const QString& value)
{
    return LineBreaksToSpaces(value).replace(QChar(u'\r'), QChar(u' ')).replace(kSeparator, QChar(u' '));
}

// Dates come as dates from most drivers and as text from SQLite.
QDate DateOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        return QDate::fromString(value.toString().trimmed().left(10), Qt::ISODate);
    }
}

QString IifLine(const QSqlQuery& query, const QString& shortDateFormat, int row)
{
    const QDate date = DateOf(query.value(0));
    if (!date.isValid())
        throw TError(QStringLiteral("Row %1: the first column \"%2\" is not a date.")
                         .arg(row)
                         .arg(query.value(0).toString()));
    QStringList values{QLocale().toString(date, shortDateFormat)};
    for (int column = 1; column < kIifColumns; ++column)
        values << FieldText(query.value(column).toString());
    return values.join(kSeparator);
}

} // namespace

int WriteIifFile(const QString& fileName, QSqlQuery& query, const QString& shortDateFormat)
{
    if (query.record().count() < kIifColumns)
        throw TError(QStringLiteral("The result of the SQL file has %1 columns; the IIF file needs four: a "
                                    "date and three values.")
                         .arg(query.record().count()));
    TExportFile file(fileName);
    if (!query.isForwardOnly() && query.at() != QSql::BeforeFirstRow)
        query.seek(QSql::BeforeFirstRow);
    file.WriteLine(QStringLiteral("BEGTRNS"));
    int rows = 0;
    while (query.next())
        file.WriteLine(IifLine(query, shortDateFormat, ++rows));
    if (query.lastError().isValid())
        throw TError(file.FailureText(query.lastError().text()));
    file.WriteLine(QStringLiteral("ENDTRNS"));
    file.Commit();
    return rows;
}
