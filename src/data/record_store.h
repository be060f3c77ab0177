#pragma once
// One keyed record of a master-data table (an employee, a client, a project...): read it by its key,
// ask whether a key is taken, insert, update (renaming it when the key changes) and delete it.
// Every value is bound; the table and column names are the program's own.

#include "data/sql.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class TDM;

struct TRecordTable
{
    QString Table;
    QString KeyColumn;
    // The column the existence question reads: "Active", or the key where the table has no flag.
    QString ExistsColumn;
};

// The columns of a record in the order the statements name them.
using TRecordValues = QList<std::pair<QString, QVariant>>;

// A stored record's columns, found by name without regard to case.
class TStoredRecord
{
public:
    void Set(const QString& column, const QVariant& value) { values_.insert(column.toLower(), value); }
    QVariant Value(const QString& column) const { return values_.value(column.toLower()); }
    QString Text(const QString& column) const { return Value(column).toString(); }
    bool Flag(const QString& column) const { return FlagOf(Value(column)); }
    bool IsNull(const QString& column) const { return Value(column).isNull(); }

private:
    QHash<QString, QVariant> values_;
};

// The record whose key is key; none when no row has it.
std::optional<TStoredRecord> ReadRecord(TDM& dm, const TRecordTable& table, const QVariant& key);
bool RecordExists(TDM& dm, const TRecordTable& table, const QVariant& key);
// Each throws EDatabaseError when the database refuses; nothing is left half written.
void InsertRecord(TDM& dm, const TRecordTable& table, const TRecordValues& values);
// For tables whose key the database numbers: inserts the values and returns the new key, or an
// invalid value where the database cannot tell it.
QVariant InsertNumberedRecord(TDM& dm, const TRecordTable& table, const TRecordValues& values);
// Writes values over the record whose key is oldKey. When values give the key column a new value
// the record is renamed, and every reference the schema description names for the table's key
// follows in the same transaction, on every kind of database.
void UpdateRecord(TDM& dm, const TRecordTable& table, const QVariant& oldKey, const TRecordValues& values);
void DeleteRecord(TDM& dm, const TRecordTable& table, const QVariant& key);

// Rows of another table that hold a record's key where the database refuses to let it go.
struct TRecordUse
{
    QString RowNoun;  // "time record"
    QString RowsNoun; // "time records"
    int Rows = 0;
};
// What keeps the record from being deleted, one entry per table that refers to it, in the order of
// the schema description; empty when nothing does. Throws EDatabaseError.
QList<TRecordUse> RecordUses(TDM& dm, const TRecordTable& table, const QVariant& key);
// "is used by 3 projects and 412 time records" for the uses.
QString UsesText(const QList<TRecordUse>& uses);

// A statement with its values, for a grid that runs it and runs it again on refresh.
struct TSelection
{
    QString Sql;
    TParams Params;
};

// Every row of the table, or only those of one employee when employee is not empty.
TSelection RecordsOfEmployee(const TRecordTable& table, const QString& employee);

// The same writes as steps of a larger transaction the caller runs (RunWriteTransaction).
void UpdateRecordInTransaction(TDM& dm, const TRecordTable& table, const QVariant& oldKey,
                               const TRecordValues& values);
QVariant InsertNumberedRecordInTransaction(TDM& dm, const TRecordTable& table, const TRecordValues& values);
