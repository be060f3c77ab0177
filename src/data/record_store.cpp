#include "data/record_store.h"

#include "data/data_module.h"
#include "data/write_transaction.h"

#include <QSqlRecord>

namespace {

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

QVariant NewKeyOf(const TRecordTable& table, const TRecordValues& values)
{
    for (const auto& [column, value] : values) {
        if (column.compare(table.KeyColumn, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QVariant();
}

// The rows of the table that refer to key through column: their keys.
QStringList KeysReferringTo(TDM& dm, const TRecordTable& table, const QString& column, const QVariant& key)
{
    TRows rows =
        Open(dm.qry1,
             QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :key").arg(table.KeyColumn, table.Table, column),
             {{QStringLiteral(":key"), key}});
    QStringList keys;
    while (rows.Next())
        keys << rows.Text(table.KeyColumn);
    return keys;
}

void SetReference(TDM& dm, const TRecordTable& table, const QString& column, const QString& rowKey,
                  const QVariant& value)
{
    Execute(
        dm.qry1,
        QStringLiteral("UPDATE %1 SET %2 = :value WHERE %3 = :key").arg(table.Table, column, table.KeyColumn),
        {{QStringLiteral(":value"), value}, {QStringLiteral(":key"), rowKey}});
}

void WriteUpdate(TDM& dm, const TRecordTable& table, const QVariant& oldKey, const TRecordValues& values)
{
    QStringList assignments;
    TParams params;
    for (const auto& [column, value] : values) {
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
    RunReadReconnecting(dm, [&] {
        record.reset();
        TRows rows =
            Open(dm.qry1, QStringLiteral("SELECT * FROM %1 WHERE %2=:key").arg(table.Table, table.KeyColumn),
                 {{QStringLiteral(":key"), key}});
        if (!rows.Next())
            return;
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
    if (returning.isEmpty())
        return ExecuteInsert(dm.qry1, sql, params);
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
    const QVariant newKey = NewKeyOf(table, values);
    const bool renamed = newKey.isValid() && newKey.toString() != oldKey.toString();
    LockRow(dm, table.Table, table.KeyColumn, oldKey);
    QList<std::pair<QString, QStringList>> carried;
    if (renamed) {
        for (const QString& column : table.SelfReferences) {
            const QStringList referring = KeysReferringTo(dm, table, column, oldKey);
            for (const QString& rowKey : referring)
                SetReference(dm, table, column, rowKey, QVariant());
            carried.append({column, referring});
        }
    }
    WriteUpdate(dm, table, oldKey, values);
    for (const auto& [column, referring] : carried) {
        for (const QString& rowKey : referring)
            SetReference(dm, table, column, rowKey == oldKey.toString() ? newKey.toString() : rowKey, newKey);
    }
}

void DeleteRecord(TDM& dm, const TRecordTable& table, const QVariant& key)
{
    RunWriteTransaction(dm, [&] {
        Execute(dm.qry1, QStringLiteral("DELETE FROM %1 WHERE %2=:key").arg(table.Table, table.KeyColumn),
                {{QStringLiteral(":key"), key}});
    });
}

TSelection RecordsOfEmployee(const TRecordTable& table, const QString& employee)
{
    TSelection selection{QStringLiteral("SELECT * FROM ") + table.Table, {}};
    if (!employee.isEmpty()) {
        selection.Sql += QStringLiteral(" WHERE EmployeeID=:employee");
        selection.Params.append({QStringLiteral(":employee"), employee});
    }
    return selection;
}
