// The data manager's description of its tables against the columns each database kind really has,
// so that it can never drift from the creation scripts.

#include "data/table_columns.h"
#include "data/table_select.h"

#include "support/database_test.h"

#include <QSqlField>
#include <QSqlRecord>

namespace {

class TableDescription : public DatabaseTest
{
};

// Names are lowercased, so the comparison ignores case differences between the description and
// what the driver reports.
QStringList DescribedColumns(const TTableInfo& table)
{
    QStringList names;
    for (const TColumnInfo& column : table.Columns)
        names << column.Name.toLower();
    return names;
}

QStringList StoredColumns(const QSqlRecord& record)
{
    QStringList names;
    for (int field = 0; field < record.count(); ++field)
        names << record.fieldName(field).toLower();
    return names;
}

// Lists are compared whole, so a column that is missing, extra or out of order fails. Each table
// is looked up under the name returned by StoredTableName.
TEST_P(TableDescription, NamesEveryColumnOfEveryTableInTheDatabasesOrder)
{
    const QSqlDatabase database = DM->Connection();
    for (const TTableInfo& table : DataManagerTables()) {
        const QSqlRecord record = database.record(StoredTableName(database, table.Table));
        ASSERT_FALSE(record.isEmpty()) << table.Table.toStdString() << " is not in the database";
        EXPECT_EQ(DescribedColumns(table), StoredColumns(record)) << table.Table.toStdString();
    }
}

TEST_P(TableDescription, GivesTheTextLengthsOfTheCreationScripts)
{
    if (GetParam().Name != "postgresql")
        GTEST_SKIP() << "only PostgreSQL's driver reports the declared lengths of texts";
    const QSqlDatabase database = DM->Connection();
    for (const TTableInfo& table : DataManagerTables()) {
        const QSqlRecord record = database.record(StoredTableName(database, table.Table));
        for (const TColumnInfo& column : table.Columns) {
            // Only these text kinds, including Level, are compared against a declared length.
            if (column.Kind == TColumnKind::KeyText || column.Kind == TColumnKind::Text ||
                column.Kind == TColumnKind::LongText || column.Kind == TColumnKind::Level) {
                EXPECT_EQ(column.Length, record.field(column.Name.toLower()).length())
                    << table.Table.toStdString() << "." << column.Name.toStdString();
            }
        }
    }
}

// Needs no database. Every reference must point at a described table that has both its key column
// and its name column, and every lookup table must be described.
TEST(TableList, ReferencesPointAtDescribedKeys)
{
    for (const TTableInfo& table : DataManagerTables()) {
        for (const TColumnInfo& column : table.Columns) {
            if (!column.IsReference())
                continue;
            const TTableInfo* target = FindTable(column.Reference.Table);
            ASSERT_NE(target, nullptr) << column.Reference.Table.toStdString();
            EXPECT_NE(target->Column(column.Reference.KeyColumn), nullptr);
            EXPECT_NE(target->Column(column.Reference.NameColumn), nullptr);
        }
        for (const QString& lookup : table.LookupTables)
            EXPECT_NE(FindTable(lookup), nullptr) << lookup.toStdString();
    }
}

TALLYHOUR_DATABASE_TESTS(TableDescription);

TEST(TableList, FindsTablesWithoutRegardToCase)
{
    // FindTable matches any case and returns the table's described spelling. Entry holds the name
    // shown to users, and Config is not among the 21 tables.
    ASSERT_EQ(DataManagerTables().size(), 21u);
    ASSERT_NE(FindTable(QStringLiteral("clients")), nullptr);
    EXPECT_EQ(FindTable(QStringLiteral("clients"))->Table, QStringLiteral("Clients"));
    EXPECT_EQ(FindTable(QStringLiteral("EMPLOYEETIMEARCHIVE"))->Entry,
              QStringLiteral("Employee Time Archive"));
    EXPECT_EQ(FindTable(QStringLiteral("Config")), nullptr);
}

} // namespace
