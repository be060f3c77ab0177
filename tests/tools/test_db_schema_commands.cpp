// tallyhour-db's upgrade and creation-script commands as an administrator runs them: the built
// executable on an SQLite database made by an older version.
#include "data/database_admin.h"
#include "data/schema_description.h"

#include "support/temp_home.h"
#include "support/tool_run.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Each test starts from a database created at the current schema in a temporary home.
class DbSchemaCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        TConnectionParams params;
        params.Protocol = QStringLiteral("sqlite");
        params.DatabaseName = home_.File(QStringLiteral("office.db"));
        CreateDatabase(params);
    }

    ToolResult RunTool(const QStringList& arguments) const
    {
        // No connection options are added, which suits creation-script; RunOnDatabase appends them
        // for commands that open office.db.
        return RunToolProgram(QStringLiteral(TALLYHOUR_DB_TOOL), home_.Path(), arguments);
    }
    ToolResult RunOnDatabase(const QStringList& arguments) const
    {
        return RunTool(arguments + QStringList{"--protocol", "sqlite", "--database", "office.db"});
    }

    // Runs one statement on the database file; the first value of its first row.
    QVariant Run(const QString& statement) const
    {
        const SqliteResult result = RunOnSqliteFile(home_.File("office.db"), statement);
        // A statement that fails to run is reported against the test, with the statement's text.
        EXPECT_TRUE(result.ran) << statement.toStdString();
        return result.value;
    }

    TempHome home_;
};

TEST_F(DbSchemaCommands, UpgradeBringsAnOlderDatabaseUpToDateAndOtherCommandsWaitForIt)
{
    // Without the SchemaVersion table the database reads as schema version 1, as the upgrade's
    // report below confirms.
    Run("DROP TABLE SchemaVersion");

    const ToolResult refused = RunOnDatabase({"export-csv", "--table", "Clients", "--output", "clients.csv"});
    // Other commands refuse the outdated database with exit code 1, name the upgrade command, and
    // write nothing.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errors.contains("tallyhour-db upgrade")) << refused.errors.toStdString();
    EXPECT_FALSE(QFile::exists(home_.File("clients.csv")));

    const ToolResult upgraded = RunOnDatabase({"upgrade"});
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.errors.toStdString();
    EXPECT_TRUE(upgraded.output.contains(QStringLiteral("from schema version 1 to %1").arg(kSchemaVersion)))
        << upgraded.output.toStdString();
    EXPECT_EQ(Run("SELECT Version FROM SchemaVersion").toInt(), kSchemaVersion);

    // A second upgrade changes nothing and reports the database up to date, leaving a single
    // version row.
    const ToolResult again = RunOnDatabase({"upgrade"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.output.contains("is up to date")) << again.output.toStdString();
    EXPECT_EQ(Run("SELECT COUNT(*) FROM SchemaVersion").toInt(), 1);
    // Once the database is upgraded, the command refused at the start succeeds.
    EXPECT_EQ(RunOnDatabase({"export-csv", "--table", "Clients", "--output", "clients.csv"}).exitCode, 0);
}

TEST_F(DbSchemaCommands, CreationScriptWritesTheScriptOfAKind)
{
    // Without --output the script goes to the tool's standard output.
    const ToolResult printed = RunTool({"creation-script", "--kind", "postgresql"});
    ASSERT_EQ(printed.exitCode, 0) << printed.errors.toStdString();
    EXPECT_TRUE(printed.output.startsWith("-- Tallyhour database creation script for PostgreSQL."));
    EXPECT_TRUE(printed.output.contains("CREATE TABLE EmployeeTime (\n"));

    EXPECT_EQ(RunTool({"creation-script", "--kind", "mysql", "--output", "mysql.sql"}).exitCode, 0);
    QFile written(home_.File("mysql.sql"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("ENGINE=InnoDB"));

    // An unknown kind is a usage error, exit code 2, with a message saying what --kind must be.
    const ToolResult unknown = RunTool({"creation-script", "--kind", "paradox"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.errors.contains("--kind must be one of")) << unknown.errors.toStdString();
    // The script needs no database, so a connection option given alongside it is a usage error
    // too.
    EXPECT_EQ(RunTool({"creation-script", "--kind", "sqlite", "--protocol", "sqlite"}).exitCode, 2);
}

} // namespace
