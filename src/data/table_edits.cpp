/*
 * Carries out whole-table writes for the data manager: deleting every row, running the user's SQL
 * text, and a replace-all over one column. A replace-all first resolves the table, column and key
 * to the database's own spellings, then reads every non-null value and computes the replacement in
 * the program. It checks the new lengths against the schema description, then writes row by row by
 * key. For a keyless table it writes by value, and only after counting that the value matches
 * exactly the rows expected. Counting and replacing share ChangedValues, so CountReplacements
 * reports the rows and occurrences that ReplaceInColumn works from.
 */
#include "data/table_edits.h"

#include "data/data_module.h"
#include "data/schema_description.h"
#include "data/sql.h"
#include "data/table_select.h"
#include "data/write_transaction.h"
#include "util/errors.h"

#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString RecordColumn(const QSqlDatabase& database, const QString& table, const QString& column)
{
    // A table the database lacks gives an empty record, so every column is then refused. indexOf
    // ignores case, and the name returned is the record's spelling, so "clientid" comes back as
    // ClientID.
    const QSqlRecord record = database.record(table);
    const int index = record.indexOf(column);
    if (index < 0)
        throw TError(QStringLiteral("The table \"%1\" has no column \"%2\".").arg(table, column));
    return record.fieldName(index);
}

// A row whose value the replacement changes: its key (none in a table without one), the value as it
// is and as it becomes.
struct TChangedValue
{
    // The row's key values, in the order of TColumnNames::Key; empty for a keyless table.
    QVariantList Key;
    QString Old;
    QString New;
    // How often the text occurs in Old, counted with the requested case sensitivity.
    int Occurrences = 0;
};

struct TColumnNames
{
    QString Table;
    QString Column;
    // Primary key columns in the schema description's order. The list is empty when the
    // description lacks the table or the table has no key.
    QStringList Key;
};

// The database's own names of the table, the column and the table's key.
TColumnNames NamesOf(TDM& dm, const TColumnReplace& replace)
{
    TColumnNames names;
    names.Table = DatabaseTableName(dm.Connection(), replace.Table);
    names.Column = RecordColumn(dm.Connection(), names.Table, replace.Column);
    // A table the schema description lacks gets no key, and is then written by value.
    if (const TSchemaTable* described = Schema().Table(replace.Table)) {
        for (const QString& key : described->PrimaryKey)
            names.Key << RecordColumn(dm.Connection(), names.Table, key);
    }
    return names;
}

QList<TChangedValue> ChangedValues(TDM& dm, const TColumnNames& names, const TColumnReplace& replace)
{
    // An empty text counts as changing nothing, so no query is run.
    if (replace.Text.isEmpty())
        return {};
    const Qt::CaseSensitivity sensitivity = replace.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QStringList selected = names.Key;
    selected << names.Column;
    // Keys are selected ahead of the column. Matching happens in the program, so the database's
    // collation has no say in which values hold the text.
    TRows rows = Open(dm.qry1, QStringLiteral("SELECT %1 FROM %2 WHERE %3 IS NOT NULL")
                                   .arg(selected.join(QLatin1Char(',')), names.Table, names.Column));
    QList<TChangedValue> changes;
    while (rows.Next()) {
        const QString value = rows.Text(names.Column);
        // With Text "ab", Replacement "x" and case ignored, the value "AB-ab" counts 2 and becomes
        // "x-x".
        const int occurrences = int(value.count(replace.Text, sensitivity));
        if (occurrences == 0)
            continue;
        TChangedValue change{
            {}, value, QString(value).replace(replace.Text, replace.Replacement, sensitivity), occurrences};
        // Replacing "a" with "A" while ignoring case leaves "A" as it was, so that row is neither
        // counted nor written.
        if (change.New == change.Old)
            continue;
        for (const QString& key : names.Key)
            change.Key << rows.Value(key);
        changes << change;
    }
    return changes;
}

void CheckLengths(const TColumnReplace& replace, const QList<TChangedValue>& changes)
{
    const TSchemaTable* table = Schema().Table(replace.Table);
    const TSchemaColumn* column = table ? table->Column(replace.Column) : nullptr;
    // Only text columns with a positive length in the schema description are checked; any other
    // column passes unchecked.
    if (!column || !column->IsText() || column->Length <= 0)
        return;
    // A single value that would be too long stops the whole replace before any write.
    for (const TChangedValue& change : changes) {
        if (change.New.size() > column->Length)
            throw TError(
                QStringLiteral("Nothing was replaced: \"%1\" would become \"%2\", longer than the %3 "
                               "characters the column %4 holds.")
                    .arg(change.Old, change.New)
                    .arg(column->Length)
                    .arg(column->Name));
    }
}

// Writes one changed value by the row's key.
int WriteByKey(TDM& dm, const TColumnNames& names, const TChangedValue& change)
{
    // :new comes first, then one :keyN parameter per key column; keys A and B give "WHERE A=:key0
    // AND B=:key1".
    TParams params = {{QStringLiteral(":new"), change.New}};
    QStringList conditions;
    for (qsizetype i = 0; i < names.Key.size(); ++i) {
        const QString parameter = QStringLiteral(":key%1").arg(i);
        conditions << QStringLiteral("%1=%2").arg(names.Key[i], parameter);
        params.append({parameter, change.Key[i]});
    }
    return Execute(dm.qry1,
                   QStringLiteral("UPDATE %1 SET %2=:new WHERE %3")
                       .arg(names.Table, names.Column, conditions.join(QLatin1String(" AND "))),
                   params);
}

// In a table without a key the rows holding one value are written together, found by that value.
// A database whose collation ignores case or trailing blanks would find others besides: then
// nothing is written.
int WriteByValue(TDM& dm, const TColumnNames& names, const QList<TChangedValue>& changes)
{
    // Groups the changes by old value, recording its new value and the number of rows that held
    // it. Equal old values always give equal new values, so overwriting the replacement loses
    // nothing.
    QMap<QString, std::pair<QString, int>> byOld;
    for (const TChangedValue& change : changes) {
        auto& [replacement, rows] = byOld[change.Old];
        replacement = change.New;
        ++rows;
    }
    int written = 0;
    for (auto it = byOld.cbegin(); it != byOld.cend(); ++it) {
        // The count runs in an inner scope, so that TRows finishes qry1 before the UPDATE below
        // reuses it.
        int found = 0;
        {
            TRows counted = Open(
                dm.qry1,
                QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE %2=:old").arg(names.Table, names.Column),
                {{QStringLiteral(":old"), it.key()}});
            found = counted.Next() ? counted.Integer(QStringLiteral("N")) : 0;
        }
        // The database's = must match exactly the rows the program found. Three matches where two
        // were expected, for instance when a collation makes "ab" equal "AB", refuse the replace.
        if (found != it.value().second)
            throw TError(
                QStringLiteral("Nothing was replaced: the table %1 has no key, and the database does not "
                               "tell \"%2\" apart from other values of %3.")
                    .arg(names.Table, it.key(), names.Column));
        written += Execute(
            dm.qry1, QStringLiteral("UPDATE %1 SET %2=:new WHERE %2=:old").arg(names.Table, names.Column),
            {{QStringLiteral(":new"), it.value().first}, {QStringLiteral(":old"), it.key()}});
    }
    return written;
}

} // namespace

void DeleteAllRows(TDM& dm, const QString& table)
{
    const QString name = DatabaseTableName(dm.Connection(), table);
    // If the DELETE throws, Commit is never reached and the TTransaction destructor rolls back.
    TTransaction transaction(dm.Connection());
    Execute(dm.qry1, QStringLiteral("DELETE FROM ") + name);
    transaction.Commit();
}

TReplaceCount CountReplacements(TDM& dm, const TColumnReplace& replace)
{
    TReplaceCount count;
    for (const TChangedValue& change : ChangedValues(dm, NamesOf(dm, replace), replace)) {
        ++count.Rows;
        count.Occurrences += change.Occurrences;
    }
    return count;
}

int ReplaceInColumn(TDM& dm, const TColumnReplace& replace)
{
    const TColumnNames names = NamesOf(dm, replace);
    int changed = 0;
    RunWriteTransaction(dm, [&] {
        changed = 0;
        // The changes are read, checked and written within the same transaction body, so the rows
        // that are written are the ones read there.
        const QList<TChangedValue> changes = ChangedValues(dm, names, replace);
        CheckLengths(replace, changes);
        // Without a key, rows can only be found by their current value.
        if (names.Key.isEmpty()) {
            changed = WriteByValue(dm, names, changes);
            return;
        }
        for (const TChangedValue& change : changes)
            changed += WriteByKey(dm, names, change);
    });
    return changed;
}

int ExecuteUserStatement(TDM& dm, const QString& sql)
{
    // The user's text runs unprepared inside a transaction. A failure throws before Commit, and
    // the destructor rolls the transaction back.
    TTransaction transaction(dm.Connection());
    const int changed = ExecuteAsWritten(dm.qry1, sql);
    transaction.Commit();
    return changed;
}
