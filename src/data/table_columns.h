#pragma once
// The data manager's description of the tables it shows: for each table, in the order of the table
// list, its list entry, its columns with their kinds, what each reference column points at, and the
// tables its form page opens for its pull-down lists. The columns come from the schema description.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class QSqlDatabase;
class TLookupList;

enum class TColumnKind
{
    KeyText,     // a text key the user types
    Text,        // a text of at most Length characters
    LongText,    // a text of many lines, at most Length characters
    Number,      // a decimal number
    Integer,     // a whole number
    Flag,        // 0 or 1
    Date,        // a date, or NULL
    DateTime,    // a date and time, or NULL
    AutoNumber,  // a key the database numbers
    Level,       // A, M or U
    BillingType, // a whole number from 0 to MaxValue
};

// What a reference column points at, and the column that describes a referenced row in a list.
struct TColumnReference
{
    QString Table;
    QString KeyColumn;
    QString NameColumn;
    // Only administrators and managers may be chosen (the division's administrator).
    bool AdministratorsAndManagersOnly = false;
};

struct TColumnInfo
{
    QString Name;
    TColumnKind Kind = TColumnKind::Text;
    // Characters for texts; the largest value for billing types.
    int Length = 0;
    // The value a new row starts with (the column's default in the creation scripts).
    QVariant Default;
    // The referenced table, empty for a column that refers to nothing.
    TColumnReference Reference;

    bool IsReference() const { return !Reference.Table.isEmpty(); }
    bool IsTextual() const;
};

struct TTableInfo
{
    QString Table;
    // The table list's entry ("Employee Projects").
    QString Entry;
    QList<TColumnInfo> Columns;
    // The tables the form page opens for its pull-down lists.
    QStringList LookupTables;

    // Found without regard to case; nullptr when the table has no such column.
    const TColumnInfo* Column(const QString& name) const;
    // Whether the form page offers a pull-down list for the column.
    bool HasLookupList(const TColumnInfo& column) const;
};

// Every table of the table list, in its order.
const std::vector<TTableInfo>& DataManagerTables();
// The table of that name, without regard to case; nullptr when the list has none.
const TTableInfo* FindTable(const QString& name);

// Fills list with the rows of the referenced table (key and describing column, by key), after an
// empty item when blank. Throws EDatabaseError.
void FillReferenceList(const QSqlDatabase& database, const TColumnReference& reference, bool blank,
                       TLookupList& list);
