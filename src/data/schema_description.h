#pragma once
// The one description of the database: every table with its columns (kind, length in characters,
// default), keys, references with what a rename does to them, and indexes. The creation scripts of
// every database kind, the upgrade of an older database, the data manager's table description and
// the text limits are all read from here.
//
// Adding a column: one line in its table with Since set to a new schema version (and that version
// as kSchemaVersion). The upgrade adds it to databases made before.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// The version of the description. A database records the version that made or last upgraded it;
// one made before versions were recorded counts as version 1.
inline constexpr int kSchemaVersion = 2;

// The largest value a Number column holds: fifteen digits, two of them after the point.
inline constexpr double kLargestStoredNumber = 9999999999999.99;

enum class TStoredKind
{
    Key,        // a text key the user types, part of the primary key
    Text,       // a text of at most Length characters
    LongText,   // a text without a set limit
    Number,     // a decimal number with two fraction digits
    Integer,    // a whole number
    Flag,       // 0 or 1
    Date,       // a date
    DateTime,   // a date and time with milliseconds
    AutoNumber, // a key the database numbers
};

// How a window shows and edits a column, where that is more than its stored kind says.
enum class TColumnUse
{
    Plain,
    Lines,       // a text of several lines
    Level,       // a security level letter
    BillingType, // a billing type from 0 to MaxValue
};

struct TSchemaReference
{
    // The referenced table; its key is the referenced column. Empty: the column refers to nothing.
    QString Table;
    // Names the relation: fk_<table's short name>_<Role> and its index ix_<...>_<Role>.
    QString Role;
    // Declared as a foreign key. Without it the column may hold values that are no key ("All" for a
    // project offered in every division, or texts kept from before the relation existed); a rename
    // still carries the new key into it.
    bool Constraint = true;
    // SQL Server refuses a cascade whose path meets another cascade or runs in a circle.
    bool SharesCascadePath = false;
    // Only administrators and managers may be chosen (a division's administrator).
    bool AdministratorsAndManagersOnly = false;
};

struct TSchemaColumn
{
    QString Name;
    TStoredKind Kind = TStoredKind::Text;
    int Length = 0;
    // The value the database gives a row inserted without the column; null for none.
    QVariant Default;
    TSchemaReference Reference;
    TColumnUse Use = TColumnUse::Plain;
    // The largest billing type for TColumnUse::BillingType.
    int MaxValue = 0;
    // Quoted on databases that reserve the word (Oracle: "Level").
    bool Reserved = false;
    // The schema version that added the column.
    int Since = 1;

    bool IsReference() const { return !Reference.Table.isEmpty(); }
    bool IsText() const { return Kind == TStoredKind::Key || Kind == TStoredKind::Text; }
};

struct TSchemaTable
{
    QString Name;
    // Names the table's relations and indexes ("et" for EmployeeTime).
    QString ShortName;
    QList<TSchemaColumn> Columns;
    // The columns of the primary key; empty for a table without one.
    QStringList PrimaryKey;
    // The column that describes a row in a list (a client's Name); empty where none does.
    QString NameColumn;
    // Quoted on databases that reserve the word (Oracle: "Audit").
    bool Reserved = false;
    int Since = 1;
    // What one row and several rows are called when a message counts them ("time record").
    QString RowNoun;
    QString RowsNoun;

    // Found without regard to case; nullptr when the table has no such column.
    const TSchemaColumn* Column(const QString& name) const;
    // The single key column, empty for tables keyed by several columns or none.
    QString KeyColumn() const { return PrimaryKey.size() == 1 ? PrimaryKey.first() : QString(); }
};

struct TSchemaIndex
{
    QString Name;
    QString Table;
    QStringList Columns;
    bool Unique = false;
    int Since = 1;
};

// A column that refers to a table's key, with the table it stands in.
struct TReferringColumn
{
    const TSchemaTable* Table = nullptr;
    const TSchemaColumn* Column = nullptr;
};

struct TSchema
{
    int Version = kSchemaVersion;
    std::vector<TSchemaTable> Tables;
    // The indexes of the frequent lookups; every reference without one gets its own besides.
    std::vector<TSchemaIndex> Indexes;

    // Found without regard to case; nullptr when there is no such table.
    const TSchemaTable* Table(const QString& name) const;
    // Every column of every table that refers to table's key, in table and column order.
    QList<TReferringColumn> ReferencesTo(const QString& table) const;
    // Whether a lookup index or the primary key of table begins with column.
    bool IsIndexedFirst(const TSchemaTable& table, const QString& column) const;
};

// The schema this program works with.
const TSchema& Schema();
// The table that records a database's schema version in its one row.
inline const QString kSchemaVersionTable = QStringLiteral("SchemaVersion");
