#pragma once
// Database tests run on every backend of the suite: SQLite always; PostgreSQL, MariaDB and
// Firebird when scripts/db-servers runs them (it writes TALLYHOUR_PG_*, TALLYHOUR_MYSQL_* and
// TALLYHOUR_FB_* into its env file, which scripts/test exports). Under CI a PostgreSQL or MariaDB
// backend whose variables are missing still runs, and fails, so an unreachable server never passes
// as a skip; Firebird is optional there and runs only when its variables are set.
//
// Each test gets a fresh database made by the real creation script, a temporary home folder, a
// configuration pointing at the database, and a connected data module.
//
//     class ClientLookups : public DatabaseTest {};
//     TEST_P(ClientLookups, ...) { ... DM->qry1 ... }
//     TALLYHOUR_DATABASE_TESTS(ClientLookups);

#include "data/data_module.h"
#include "data/sql.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

struct TestBackend
{
    std::string Name;         // "sqlite", "postgresql", "mariadb", "firebird"
    TConnectionParams Server; // everything but the database name
    QString DatabaseFolder;   // where the server makes database files (Firebird)
    std::string Missing;      // why the backend cannot run (CI only)
};

std::vector<TestBackend> TestBackends();
std::string BackendName(const testing::TestParamInfo<TestBackend>& info);
void PrintTo(const TestBackend& backend, std::ostream* out);

// A fresh database with the schema, removed again when the object goes.
class TestDatabase
{
public:
    TestDatabase(const TestBackend& backend, const QString& folder);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const TConnectionParams& Params() const { return params_; }

private:
    TConnectionParams params_;
};

class DatabaseTest : public testing::TestWithParam<TestBackend>
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Points the configuration at the test database (protocol, host, port, names, password).
    void UseDatabaseInConfig() const;
    // A second, independent data module on the same database (two computers at once).
    std::unique_ptr<TDM> ConnectAnotherDataModule() const;
    // Runs a statement on the test's connection and fails the test when the database refuses.
    void Exec(const QString& sql, const TParams& params = {}) const;
    // Whether the backend is a server that can end a connection as a crash or an administrator would.
    bool CanEndConnectionOnServer() const;
    // The server ends the data module's connection, asked from a connection of its own; the data
    // module finds out at its next statement.
    void EndConnectionOnServer() const;
    // The database goes away: the data module's connection closes and every attempt to open it
    // again fails (a server port nobody listens on, an SQLite file that is not there). The data
    // module reaches it again after UseDatabaseInConfig() and ConnectionSettings(false).
    void LoseDatabaseForGood() const;

    std::unique_ptr<TempHome> home_;
    std::unique_ptr<TestDatabase> database_;
};

#define TALLYHOUR_DATABASE_TESTS(Fixture)                                                                    \
    INSTANTIATE_TEST_SUITE_P(Backends, Fixture, testing::ValuesIn(TestBackends()), BackendName)
