/*
 * Reads and writes single records of a table described by TRecordTable, with statements built from
 * column-value lists and bound through numbered placeholders. The public write calls wrap their
 * work in RunWriteTransaction. The InTransaction variants expect the caller's transaction to be
 * open already. Reads go through RunReadReconnecting. A key change moves the row and every column
 * the schema lists as referring to it. RecordUses and UsesText turn the references that have
 * constraints into a "used by" phrase.
 */
#include "data/record_store.h"

#include "data/data_module.h"
#include "data/schema_description.h"
#include "data/write_transaction.h"

#include <QSqlRecord>

namespace {

// Index 0 gives ":v0". Callers pass the current params size, so names follow the order values were
// bound.
QString Placeholder(int index)
{
    return QStringLiteral(":v%1").arg(index);
}

// The dialect's spelling of a column the program names (Oracle reserves "Level").
QString ColumnName(const TDM& dm, const QString& column)
{
    if (column.compare(QLatin1String("Level"), Qt::CaseInsensitive) == 0)
        return dm.Dialect().LevelColumn;
    return column;
}

// Returns an invalid QVariant when the values do not set the key column, which
// UpdateRecordInTransaction reads as "key unchanged". The match ignores letter case.
QVariant NewKeyOf(const TRecordTable& table, const TRecordValues& values)
{
    for (const auto& [column, value] : values) {
        if (column.compare(table.KeyColumn, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QVariant();
}

// The dialect's spelling of a table the program names (Oracle reserves "Audit").
QString TableName(const TDM& dm, const QString& table)
{
    if (table.compare(QLatin1String("Audit"), Qt::CaseInsensitive) == 0)
        return dm.Dialect().AuditTable;
    return table;
}

const TSchemaTable& DescribedTable(const QString& table)
{
    const TSchemaTable* described = Schema().Table(table);
    if (!described)
        throw EDatabaseError(QStringLiteral("The table %1 is not described.").arg(table));
    return *described;
}

// A second row like the one under oldKey, under newKey.
void CopyUnderNewKey(TDM& dm, const TRecordTable& table, const QVariant& oldKey, const QVariant& newKey)
{
    // Columns come from the schema description, not from the table, so every described column is
    // copied.
    QStringList columns;
    QStringList sources;
    for (const TSchemaColumn& column : DescribedTable(table.Table).Columns) {
        const bool isKey = column.Name.compare(table.KeyColumn, Qt::CaseInsensitive) == 0;
        columns << ColumnName(dm, column.Name);
        // Every column copies itself, except the key. The key is taken from the dialect's
        // SelectedText, filled with the :newkey placeholder and the column's length.
        sources << (isKey ? dm.Dialect().SelectedText.arg(QStringLiteral(":newkey")).arg(column.Length)
                          : ColumnName(dm, column.Name));
    }
    Execute(dm.qry1,
            QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4=:oldkey")
                .arg(table.Table, columns.join(u','), sources.join(u','), table.KeyColumn),
            {{QStringLiteral(":newkey"), newKey}, {QStringLiteral(":oldkey"), oldKey}});
}

// Every column of every table that refers to the key now holds newKey instead of oldKey: the
// references the database cascades and those it cannot or does not hold.
void MoveReferences(TDM& dm, const TRecordTable& table, const QVariant& oldKey, const QVariant& newKey)
{
    // Every referring column the schema lists is updated, whether or not it carries a constraint.
    for (const TReferringColumn& referring : Schema().ReferencesTo(table.Table)) {
        const QString column = referring.Column->Name;
        Execute(dm.qry1,
                QStringLiteral("UPDATE %1 SET %2=:newkey WHERE %2=:oldkey")
                    .arg(TableName(dm, referring.Table->Name), column),
                {{QStringLiteral(":newkey"), newKey}, {QStringLiteral(":oldkey"), oldKey}});
    }
}

bool SameText(const QVariant& a, const QVariant& b)
{
    // Compares the text forms without regard to case, so "ab" and "AB" are the same.
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

void WriteUpdate(TDM& dm, const TRecordTable& table, const QVariant& oldKey, const TRecordValues& values)
{
    QStringList assignments;
    TParams params;
    for (const auto& [column, value] : values) {
        // For values {Name, Rate} this builds "UPDATE T SET Name=:v0, Rate=:v1 WHERE K=:oldkey",
        // with :oldkey bound last.
        const QString name = Placeholder(static_cast<int>(params.size()));
        assignments << ColumnName(dm, column) + QStringLiteral("=") + name;
        params.append({name, value});
    }
    params.append({QStringLiteral(":oldkey"), oldKey});
    Execute(dm.qry1,
            QStringLiteral("UPDATE %1 SET %2 WHERE %3=:oldkey")
                .arg(table.Table, assignments.join(QStringLiteral(", ")), table.KeyColumn),
            params);
}

// Appends the bindings to the caller's params and numbers them from its current size, so the
// returned text and params must be used together.
QString InsertStatement(const TDM& dm, const TRecordTable& table, const TRecordValues& values,
                        TParams& params)
{
    QStringList columns;
    QStringList placeholders;
    for (const auto& [column, value] : values) {
        const QString name = Placeholder(static_cast<int>(params.size()));
        columns << ColumnName(dm, column);
        placeholders << name;
        params.append({name, value});
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES(%3)")
        .arg(table.Table, columns.join(u','), placeholders.join(u','));
}

} // namespace

std::optional<TStoredRecord> ReadRecord(TDM& dm, const TRecordTable& table, const QVariant& key)
{
    std::optional<TStoredRecord> record;
    // The reset at the top means that, if the lambda runs again, a record from an earlier partial
    // run is not kept.
    RunReadReconnecting(dm, [&] {
        record.reset();
        TRows rows =
            Open(dm.qry1, QStringLiteral("SELECT * FROM %1 WHERE %2=:key").arg(table.Table, table.KeyColumn),
                 {{QStringLiteral(":key"), key}});
        if (!rows.Next())
            return;
        // Field names are taken as the query reports them, so they follow the database's own
        // spelling of each column.
        const QSqlRecord columns = dm.qry1.record();
        record.emplace();
        for (int i = 0; i < columns.count(); ++i)
            record->Set(columns.fieldName(i), dm.qry1.value(i));
    });
    return record;
}

bool RecordExists(TDM& dm, const TRecordTable& table, const QVariant& key)
{
    bool exists = false;
    RunReadReconnecting(dm, [&] {
        exists = HasRows(dm.qry1,
                         QStringLiteral("SELECT %1 FROM %2 WHERE %3=:key")
                             .arg(table.ExistsColumn, table.Table, table.KeyColumn),
                         {{QStringLiteral(":key"), key}});
    });
    return exists;
}

void InsertRecord(TDM& dm, const TRecordTable& table, const TRecordValues& values)
{
    TParams params;
    // The statement and bindings are built before the transaction, and the lambda only executes
    // them.
    const QString sql = InsertStatement(dm, table, values, params);
    RunWriteTransaction(dm, [&] { Execute(dm.qry1, sql, params); });
}

QVariant InsertNumberedRecord(TDM& dm, const TRecordTable& table, const TRecordValues& values)
{
    QVariant key;
    RunWriteTransaction(dm, [&] { key = InsertNumberedRecordInTransaction(dm, table, values); });
    return key;
}

QVariant InsertNumberedRecordInTransaction(TDM& dm, const TRecordTable& table, const TRecordValues& values)
{
    TParams params;
    QString sql = InsertStatement(dm, table, values, params);
    const QString returning = dm.Dialect().ReturningClause;
    // An empty ReturningClause means the key comes from ExecuteInsert. Otherwise the clause,
    // filled with the key column, is appended and the key is read from the first returned row.
    if (returning.isEmpty())
        return ExecuteInsert(dm.qry1, sql, params);
    // No returned row gives an invalid QVariant.
    TRows rows = Open(dm.qry1, sql + returning.arg(table.KeyColumn), params);
    return rows.Next() ? rows.Value(table.KeyColumn) : QVariant();
}

void UpdateRecord(TDM& dm, const TRecordTable& table, const QVariant& oldKey, const TRecordValues& values)
{
    RunWriteTransaction(dm, [&] { UpdateRecordInTransaction(dm, table, oldKey, values); });
}

void UpdateRecordInTransaction(TDM& dm, const TRecordTable& table, const QVariant& oldKey,
                               const TRecordValues& values)
{
    // An invalid newKey (values without the key column) leaves the row under oldKey.
    const QVariant newKey = NewKeyOf(table, values);
    // The text compare is exact, so "abc" to "ABC" counts as renamed and goes to the case-only
    // branch; "abc" to "xyz" goes to the move below.
    const bool renamed = newKey.isValid() && newKey.toString() != oldKey.toString();
    // The row is locked before any write in every branch.
    LockRow(dm, table.Table, table.KeyColumn, oldKey);
    if (!renamed) {
        WriteUpdate(dm, table, oldKey, values);
        return;
    }
    if (SameText(oldKey, newKey)) {
        // Only the letter case changes. A database that compares keys without regard to case would
        // find the new key taken by the old one, so the row keeps its place.
        WriteUpdate(dm, table, oldKey, values);
        MoveReferences(dm, table, oldKey, newKey);
        return;
    }
    // The row moves to its new key before the old one goes, so every reference always points at a
    // row: this needs no cascade, which some databases lack for some relations and none has for the
    // references it does not hold as foreign keys.
    CopyUnderNewKey(dm, table, oldKey, newKey);
    MoveReferences(dm, table, oldKey, newKey);
    Execute(dm.qry1, QStringLiteral("DELETE FROM %1 WHERE %2=:oldkey").arg(table.Table, table.KeyColumn),
            {{QStringLiteral(":oldkey"), oldKey}});
    // After the delete the row lives only under newKey, so the remaining values are written there;
    // the key column is set to the value it already holds.
    WriteUpdate(dm, table, newKey, values);
}

void DeleteRecord(TDM& dm, const TRecordTable& table, const QVariant& key)
{
    RunWriteTransaction(dm, [&] {
        Execute(dm.qry1, QStringLiteral("DELETE FROM %1 WHERE %2=:key").arg(table.Table, table.KeyColumn),
                {{QStringLiteral(":key"), key}});
    });
}

namespace {

// How many rows hold key in column; a record that refers to itself is not in its own way.
int RowsHolding(TDM& dm, const TRecordTable& table, const TReferringColumn& referring, const QVariant& key)
{
    // Counts rows holding key in the referring column. For a table that refers to itself, the
    // record's own row is excluded.
    QString sql = QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE %2=:key")
                      .arg(TableName(dm, referring.Table->Name), referring.Column->Name);
    // Adds "AND K<>:key", so a row whose reference points to itself does not count as a use of
    // itself.
    if (referring.Table->Name.compare(table.Table, Qt::CaseInsensitive) == 0)
        sql += QStringLiteral(" AND %1<>:key").arg(table.KeyColumn);
    TRows rows = Open(dm.qry1, sql, {{QStringLiteral(":key"), key}});
    return rows.Next() ? rows.Integer(QStringLiteral("N")) : 0;
}

} // namespace

QList<TRecordUse> RecordUses(TDM& dm, const TRecordTable& table, const QVariant& key)
{
    QList<TRecordUse> uses;
    RunReadReconnecting(dm, [&] {
        uses.clear();
        for (const TReferringColumn& referring : Schema().ReferencesTo(table.Table)) {
            // Only references held as constraints count; others are not reported as uses.
            if (!referring.Column->Reference.Constraint)
                continue;
            const int rows = RowsHolding(dm, table, referring, key);
            if (rows == 0)
                continue;
            // Only a directly preceding entry with the same plural noun is merged, so one noun
            // split by another stays as two entries.
            if (!uses.isEmpty() && uses.last().RowsNoun == referring.Table->RowsNoun)
                uses.last().Rows += rows;
            else
                uses.append({referring.Table->RowNoun, referring.Table->RowsNoun, rows});
        }
    });
    return uses;
}

QString UsesText(const QList<TRecordUse>& uses)
{
    QStringList parts;
    for (const TRecordUse& use : uses)
        parts << QStringLiteral("%1 %2").arg(use.Rows).arg(use.Rows == 1 ? use.RowNoun : use.RowsNoun);
    const QString last = parts.isEmpty() ? QString() : parts.takeLast();
    const QString others = parts.join(QStringLiteral(", "));
    // For {1 task, 3 estimates, 2 invoices} this gives "is used by 1 task, 3 estimates and 2
    // invoices"; a single entry gives "is used by 1 task".
    return QStringLiteral("is used by ") +
           (others.isEmpty() ? last : others + QStringLiteral(" and ") + last);
}

TSelection RecordsOfEmployee(const TRecordTable& table, const QString& employee)
{
    TSelection selection{QStringLiteral("SELECT * FROM ") + table.Table, {}};
    // An empty employee ID leaves out the condition, so the selection covers every row of the
    // table.
    if (!employee.isEmpty()) {
        selection.Sql += QStringLiteral(" WHERE EmployeeID=:employee");
        selection.Params.append({QStringLiteral(":employee"), employee});
    }
    return selection;
}
