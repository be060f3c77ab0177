/*
 * Tests CreateDatabase and DropDatabase for Firebird files. The first group needs no server: a
 * line break in the path or host, a name that starts with a dash, and a PATH without isql must
 * each raise a TError whose text says why. MessageOf captures that text so it can be matched by
 * substring. The FirebirdDatabaseFiles fixture runs only when TALLYHOUR_FB_HOST is set and builds
 * its parameters from the TALLYHOUR_FB_ variables, with At placing each file in TALLYHOUR_FB_DIR.
 * Those tests create, check and drop real files, and HasSchema opens its own named connection to
 * confirm the creation script ran.
 */
#include "data/database_admin.h"
#include "data/sql.h"

#include "support/temp_home.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Sets an environment variable for the lifetime of the object.
class ScopedVariable
{
public:
    // Remembers the variable's current value before overwriting it, and the destructor writes that
    // value back. name_ keeps the pointer, not a copy, so the name must outlive the object; the
    // tests pass string literals.
    ScopedVariable(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable() { qputenv(name_, old_); }
    // Copying is deleted so that only one object writes the old value back.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    QByteArray old_;
};

// Parameters for the tests that fail before any connection is made. Host, port and credentials
// only fill the fields; the path is the part each test varies.
TConnectionParams FirebirdParams(const QString& path)
{
    TConnectionParams params;
    params.Protocol = QStringLiteral("firebird-2.0");
    params.HostName = QStringLiteral("127.0.0.1");
    params.Port = 53050;
    params.UserName = QStringLiteral("TESTER");
    params.Password = QStringLiteral("never-used");
    params.DatabaseName = path;
    return params;
}

// Runs the action and returns the text of the TError it throws. Any other exception leaves this
// function and fails the test. When nothing is thrown, the fixed text makes the substring matcher
// fail with a readable message.
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const TError& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

} // namespace

// These fail before any server is asked, so they need none.
TEST(FirebirdDatabaseNames, ALineBreakInTheNameOrServerIsRefused)
{
    struct Case
    {
        const char* host;
        const char* path;
    };
    // A carriage return and a line feed in the path, and a line feed after the host; each must be
    // refused by both CreateDatabase and DropDatabase.
    const Case cases[] = {
        {"127.0.0.1", "/tmp/a\nb.fdb"},
        {"127.0.0.1", "/tmp/a\rb.fdb"},
        {"127.0.0.1\n", "/tmp/a.fdb"},
    };
    for (const Case& c : cases) {
        TConnectionParams params = FirebirdParams(QString::fromLatin1(c.path));
        params.HostName = QString::fromLatin1(c.host);
        EXPECT_THAT(MessageOf([&] { CreateDatabase(params); }), testing::HasSubstr("line break")) << c.path;
        EXPECT_THAT(MessageOf([&] { DropDatabase(params); }), testing::HasSubstr("line break")) << c.path;
    }
}

// isql takes the database from its command line when removing it.
TEST(FirebirdDatabaseNames, ANameThatLooksLikeAnOptionIsNotRemoved)
{
    // With the host cleared, the database name is just -i, a text that starts with a dash;
    // DropDatabase must refuse it with a message that uses the word option.
    TConnectionParams params = FirebirdParams(QStringLiteral("-i"));
    params.HostName.clear();
    EXPECT_THAT(MessageOf([&] { DropDatabase(params); }), testing::HasSubstr("option"));
}

TEST(FirebirdDatabaseNames, WithoutIsqlTheMessageNamesThePackage)
{
    // PATH is pointed at an empty temporary folder, so no isql program can be found. The folder is
    // declared first, so PATH is restored before the folder goes away.
    TempHome emptyFolder;
    const ScopedVariable path("PATH", emptyFolder.Path().toLocal8Bit());
    const TConnectionParams params = FirebirdParams(emptyFolder.File("never.fdb"));
    EXPECT_THAT(MessageOf([&] { CreateDatabase(params); }), testing::HasSubstr("install firebird3.0-utils"));
    EXPECT_THAT(MessageOf([&] { DropDatabase(params); }), testing::HasSubstr("install firebird3.0-utils"));
    // Neither call may leave a database file behind when the tool is missing.
    EXPECT_FALSE(QFileInfo::exists(params.DatabaseName));
}

// Making and removing databases on the server that scripts/db-servers starts.
class FirebirdDatabaseFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP inside SetUp skips the test body, so these tests report as skipped, not
        // failed, where no server is configured.
        if (qEnvironmentVariable("TALLYHOUR_FB_HOST").isEmpty())
            GTEST_SKIP() << "no Firebird server (TALLYHOUR_FB_HOST is not set)";
        params_.Protocol = QStringLiteral("firebird");
        params_.HostName = qEnvironmentVariable("TALLYHOUR_FB_HOST");
        // qEnvironmentVariableIntValue gives 0 when the variable is unset or is not a number.
        params_.Port = qEnvironmentVariableIntValue("TALLYHOUR_FB_PORT");
        params_.UserName = qEnvironmentVariable("TALLYHOUR_FB_USER");
        params_.Password = qEnvironmentVariable("TALLYHOUR_FB_PASSWORD");
        folder_ = qEnvironmentVariable("TALLYHOUR_FB_DIR");
    }

    // The same path is sent to the server and checked with QFileInfo, so TALLYHOUR_FB_DIR must
    // name a folder that the test process can also see.
    TConnectionParams At(const QString& fileName) const
    {
        TConnectionParams params = params_;
        params.DatabaseName = folder_ + QLatin1Char('/') + fileName;
        return params;
    }

    static bool HasSchema(const TConnectionParams& params)
    {
        const QString connection = QStringLiteral("firebird-admin-test");
        bool found = false;
        {
            // The database and query live in an inner block because Qt's removeDatabase expects no
            // QSqlDatabase or QSqlQuery of that connection to be alive when it is called.
            QSqlDatabase database = OpenDatabase(params, connection);
            QSqlQuery query(database);
            // The schema check SQL comes from the dialect chosen by the connection's protocol.
            found = HasRows(query, DialectFor(params.Protocol).SchemaCheckSql);
        }
        QSqlDatabase::removeDatabase(connection);
        return found;
    }

    TConnectionParams params_;
    QString folder_;
};

TEST_F(FirebirdDatabaseFiles, QuotesAndSemicolonsInTheFileNameReachTheFileUnchanged)
{
    // The file name holds an apostrophe, double quotes, a semicolon and SQL words, and the process
    // id keeps the names of concurrent runs apart. The file must exist under exactly that name and
    // be gone after the drop.
    const TConnectionParams params = At(QStringLiteral("tallyhour_o'neil \"x\"; DROP DATABASE_%1.fdb")
                                            .arg(QCoreApplication::applicationPid()));
    ASSERT_NO_THROW(CreateDatabase(params));
    EXPECT_TRUE(QFileInfo::exists(params.DatabaseName));
    EXPECT_TRUE(HasSchema(params)) << "the creation script ran in the new database";

    ASSERT_NO_THROW(DropDatabase(params));
    EXPECT_FALSE(QFileInfo::exists(params.DatabaseName));
}

TEST_F(FirebirdDatabaseFiles, AnExistingDatabaseIsNeitherReplacedNorChanged)
{
    const TConnectionParams params =
        At(QStringLiteral("tallyhour_twice_%1.fdb").arg(QCoreApplication::applicationPid()));
    ASSERT_NO_THROW(CreateDatabase(params));
    // A second CreateDatabase on the same file must fail with a message saying it exists. The
    // schema check after it shows the first database was left as it was.
    EXPECT_THAT(MessageOf([&] { CreateDatabase(params); }), testing::HasSubstr("exists"));
    EXPECT_TRUE(HasSchema(params));
    DropDatabase(params);
}

TEST_F(FirebirdDatabaseFiles, FailuresReportFirebirdsReason)
{
    TConnectionParams wrongPassword = At(QStringLiteral("tallyhour_refused.fdb"));
    // Appending an apostrophe makes the password wrong. The message must carry the server's
    // complaint about the password, and no file may be created.
    wrongPassword.Password += QStringLiteral("'x");
    EXPECT_THAT(MessageOf([&] { CreateDatabase(wrongPassword); }), testing::HasSubstr("password"));
    EXPECT_FALSE(QFileInfo::exists(wrongPassword.DatabaseName));

    // Dropping a file that was never made must name that file in the message.
    EXPECT_THAT(MessageOf([&] { DropDatabase(At(QStringLiteral("tallyhour_never_made.fdb"))); }),
                testing::HasSubstr("tallyhour_never_made.fdb"));
}
