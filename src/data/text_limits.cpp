/*
 * Builds once, from the schema description, a map from lower-cased "table.column" keys to the
 * declared lengths of text columns. Values are checked against that map by counting code points,
 * not UTF-16 units. TextFits and CheckTextFits both go through TextColumnLength, so a column
 * missing from the map never refuses a value.
 */
#include "data/text_limits.h"

#include "data/schema_description.h"
#include "data/sql.h"

#include <QHash>

namespace {

// Table and column names are matched without regard to case, as the databases do.
QString ColumnKey(const QString& table, const QString& column)
{
    return table.toLower() + QLatin1Char('.') + column.toLower();
}

const QHash<QString, int>& LengthsByColumn()
{
    // A function-local static filled on first use, so Schema() must be ready before the first
    // length is asked for; later changes to the schema are not seen.
    static const QHash<QString, int> lengths = [] {
        QHash<QString, int> byColumn;
        for (const TSchemaTable& table : Schema().Tables)
            for (const TSchemaColumn& column : table.Columns)
                if (column.IsText())
                    byColumn.insert(ColumnKey(table.Name, column.Name), column.Length);
        return byColumn;
    }();
    return lengths;
}

} // namespace

qsizetype CharacterCount(const QString& value)
{
    qsizetype count = value.size();
    // Each surrogate pair holds one low surrogate, so subtracting those counts a pair once: an
    // emoji followed by "a" is 3 units and counts 2.
    for (const QChar unit : value)
        if (unit.isLowSurrogate())
            --count;
    return count;
}

int TextColumnLength(const QString& table, const QString& column)
{
    return LengthsByColumn().value(ColumnKey(table, column), 0);
}

bool TextFits(const QString& table, const QString& column, const QString& value)
{
    const int length = TextColumnLength(table, column);
    return length == 0 || CharacterCount(value) <= length;
}

void CheckTextFits(const QString& table, const QString& column, const QString& value)
{
    if (TextFits(table, column, value))
        return;
    throw EDatabaseError(QStringLiteral("The text for %1.%2 has %3 characters; the column holds at most %4.")
                             .arg(table, column)
                             .arg(CharacterCount(value))
                             .arg(TextColumnLength(table, column)));
}
