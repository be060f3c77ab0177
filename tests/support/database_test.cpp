/*
 * Builds the list of backends the database tests run on, gives each test a fresh database and a
 * connected data module, and offers helpers that act on that database. TestBackends reads the
 * server settings from environment variables. A server whose host is unset is left out, except
 * under CI, where a required one is kept with a reason that makes SetUp fail. TestDatabase creates
 * a uniquely named database and drops it in its destructor. DatabaseTest::SetUp builds the
 * temporary home, the database, the global Config and DM in that order, and TearDown undoes them
 * in reverse.
 */
#include "support/database_test.h"

#include "config/config.h"
#include "data/database_admin.h"
#include "data/sql.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {

bool UnderCI()
{
    // Only the exact value "true" counts.
    return qgetenv("CI") == "true";
}

enum class TUnderCI
{
    Required,
    Optional,
};

// A server backend from its TALLYHOUR_<PREFIX>_* variables.
void AddServerBackend(std::vector<TestBackend>& backends, const char* name, const char* prefix,
                      const QString& protocol, TUnderCI underCI = TUnderCI::Required)
{
    const QByteArray p(prefix);
    TestBackend backend;
    backend.Name = name;
    backend.Server.Protocol = protocol;
    backend.Server.HostName = qEnvironmentVariable(p + "_HOST");
    // An unset or non-numeric port reads as 0.
    backend.Server.Port = qEnvironmentVariableIntValue(p + "_PORT");
    backend.Server.UserName = qEnvironmentVariable(p + "_USER");
    backend.Server.Password = qEnvironmentVariable(p + "_PASSWORD");
    backend.DatabaseFolder = qEnvironmentVariable(p + "_DIR");
    if (backend.Server.HostName.isEmpty()) {
        // Outside CI, or for an optional server, an unset host drops the backend without a word.
        // Under CI a required one is kept with Missing set, so its tests fail instead of
        // disappearing.
        if (!UnderCI() || underCI == TUnderCI::Optional)
            return;
        backend.Missing =
            std::string(p.constData()) + "_HOST is not set: scripts/db-servers did not start the server";
    }
    backends.push_back(backend);
}

QString NewDatabaseName()
{
    static std::atomic<int> counter{0};
    // Process ID plus a per-process count, so parallel test processes and successive tests never
    // share a name; the third database of process 4242 is tallyhour_t4242_3.
    return QStringLiteral("tallyhour_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

} // namespace

std::vector<TestBackend> TestBackends()
{
    std::vector<TestBackend> backends;
    TestBackend sqlite;
    sqlite.Name = "sqlite";
    sqlite.Server.Protocol = QStringLiteral("sqlite");
    backends.push_back(sqlite);
    AddServerBackend(backends, "postgresql", "TALLYHOUR_PG", QStringLiteral("postgresql"));
    AddServerBackend(backends, "mariadb", "TALLYHOUR_MYSQL", QStringLiteral("mysql"));
    AddServerBackend(backends, "firebird", "TALLYHOUR_FB", QStringLiteral("firebird"), TUnderCI::Optional);
    // A Firebird database is a file that the server makes: a name without the server's folder
    // would land wherever the server happens to run.
    TestBackend& last = backends.back();
    // Checked by name because Firebird may not have been added, which leaves another backend last.
    if (last.Name == "firebird" && last.DatabaseFolder.isEmpty())
        last.Missing =
            "TALLYHOUR_FB_DIR is not set: the folder of the Firebird server's databases is unknown";
    return backends;
}

std::string BackendName(const testing::TestParamInfo<TestBackend>& info)
{
    return info.param.Name;
}

void PrintTo(const TestBackend& backend, std::ostream* out)
{
    *out << backend.Name;
}

TestDatabase::TestDatabase(const TestBackend& backend, const QString& folder) : params_(backend.Server)
{
    // SQLite puts its file in the test's home. A backend with a database folder gets a file path
    // there ending in .fdb. Any other backend uses the bare name on its server.
    if (params_.Protocol == QLatin1String("sqlite"))
        params_.DatabaseName = folder + QStringLiteral("/tallyhour-test.db");
    else if (!backend.DatabaseFolder.isEmpty())
        params_.DatabaseName =
            backend.DatabaseFolder + QLatin1Char('/') + NewDatabaseName() + QStringLiteral(".fdb");
    else
        params_.DatabaseName = NewDatabaseName();
    // A creation failure leaves as an exception, which SetUp turns into a test failure.
    CreateDatabase(params_);
}

TestDatabase::~TestDatabase()
{
    // Caught because an exception leaving a destructor ends the program; a failed drop becomes a
    // test failure instead.
    try {
        DropDatabase(params_);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "could not remove the test database: " << error.what();
    }
}

void DatabaseTest::SetUp()
{
    // FAIL returns from SetUp, so nothing more is built for a backend that cannot run.
    if (!GetParam().Missing.empty())
        FAIL() << GetParam().Name << ": " << GetParam().Missing;
    // The home comes first because the SQLite file is placed in it.
    home_ = std::make_unique<TempHome>();
    try {
        database_ = std::make_unique<TestDatabase>(GetParam(), home_->Path());
    } catch (const std::exception& error) {
        FAIL() << GetParam().Name << ": could not create the test database: " << error.what();
    }
    Config = new TConfig();
    Config->Initialize();
    UseDatabaseInConfig();
    DM = new TDM();
    ASSERT_TRUE(DM->Connect()) << DM->ErrorMsg.toStdString();
    ASSERT_TRUE(DM->CheckTables()) << DM->ErrorMsg.toStdString();
}

void DatabaseTest::TearDown()
{
    // The data module and configuration go before the database is dropped, and the home goes last
    // since it holds the SQLite file.
    delete DM;
    DM = nullptr;
    delete Config;
    Config = nullptr;
    database_.reset();
    home_.reset();
}

void DatabaseTest::UseDatabaseInConfig() const
{
    ApplyConnectionParams(*Config, database_->Params());
}

namespace {

// How a server ends another connection: the statement that tells a connection's own ID, and the
// statement that ends the connection of that ID.
struct TServerKill
{
    std::string Backend;
    QString OwnID;
    QString End;
};

// SQLite has no entry here, so CanEndConnectionOnServer is false for it.
const TServerKill kServerKills[] = {
    {"postgresql", "SELECT pg_backend_pid() AS id", "SELECT pg_terminate_backend(%1)"},
    {"mariadb", "SELECT CONNECTION_ID() AS id", "KILL %1"},
    {"firebird", "SELECT CURRENT_CONNECTION AS id FROM RDB$DATABASE",
     "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1"},
};

const TServerKill* ServerKillOf(const std::string& backend)
{
    for (const TServerKill& kill : kServerKills)
        if (kill.Backend == backend)
            return &kill;
    return nullptr;
}

} // namespace

bool DatabaseTest::CanEndConnectionOnServer() const
{
    return ServerKillOf(GetParam().Name) != nullptr;
}

void DatabaseTest::EndConnectionOnServer() const
{
    const TServerKill* kill = ServerKillOf(GetParam().Name);
    ASSERT_NE(kill, nullptr);
    QString id;
    {
        TRows rows = Open(DM->qry1, kill->OwnID);
        ASSERT_TRUE(rows.Next());
        id = rows.Text("id");
    }
    // The end statement, with the ID filled in, is sent over a second data module's own
    // connection.
    std::unique_ptr<TDM> other = ConnectAnotherDataModule();
    QSqlQuery end(other->Connection());
    ASSERT_TRUE(end.exec(kill->End.arg(id))) << end.lastError().text().toStdString();
    end.finish();
}

std::unique_ptr<TDM> DatabaseTest::ConnectAnotherDataModule() const
{
    auto other = std::make_unique<TDM>();
    // EXPECT rather than ASSERT, since gtest's fatal assertions work only in functions returning
    // void; the caller gets the module even when it failed to connect.
    EXPECT_TRUE(other->ConnectToDB()) << other->ErrorMsg.toStdString();
    return other;
}

void DatabaseTest::Exec(const QString& sql, const TParams& params) const
{
    if (params.isEmpty()) {
        // Unprepared, so that fixtures can also change the schema (PostgreSQL prepares no DDL).
        QSqlQuery query(DM->Connection());
        if (!query.exec(sql))
            ADD_FAILURE() << query.lastError().text().toStdString() << "\nStatement: " << sql.toStdString();
        return;
    }
    // A statement with parameters goes through Execute on qry1, and a database error becomes a
    // non-fatal failure.
    try {
        Execute(DM->qry1, sql, params);
    } catch (const EDatabaseError& error) {
        ADD_FAILURE() << error.what();
    }
}

void DatabaseTest::LoseDatabaseForGood() const
{
    TConnectionParams unreachable = database_->Params();
    // An embedded database is made unreachable by pointing at a file that does not exist, and a
    // server by a port nobody listens on.
    if (DM->Dialect().Embedded)
        unreachable.DatabaseName += ".gone";
    else
        unreachable.Port = 1;
    ApplyConnectionParams(*Config, unreachable);
    DM->ConnectionSettings(false);
    // Closing the open connection means the next statement has to connect again, which the
    // settings above now make fail.
    DM->Connection().close();
}
