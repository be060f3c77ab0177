// tallyhour-db: creates a Tallyhour database from its creation script, loads the demo organisation
// into it, and sets a newcomer's computer up with the SQLite demo on the first run.
#include "common/tool_support.h"
#include "config/config.h"
#include "data/database_admin.h"
#include "data/dialect.h"
#include "tallyhour_db/demo_data.h"
#include "util/errors.h"
#include "util/messages.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char* const kDescription = R"(Creates Tallyhour databases and loads the demo organisation.

Commands:
  create      make a new, empty database of the chosen kind with its creation script
  demo        fill a database just made by "create" with the demo organisation
  setup-demo  first run: make the SQLite demo database in the data folder and point this
              computer's settings at it; does nothing once the settings exist

Protocols: sqlite (--database is the file), postgresql and mysql (MariaDB/MySQL; the database
is made on the server), firebird, mssql, oracle, db2 (the database must exist already: the
creation script fills it).

The database password is never taken on the command line, where other users of the computer
could read it: put it in a file readable only by you and give --password-file, or set the
environment variable TALLYHOUR_DB_PASSWORD. The file holds the password alone; a line break at
its end is ignored.

Demo logins: Administrator with the password "tulip"; every demo employee (Alice, Brian, ...)
with the password "demo".

Examples:
  tallyhour-db create --protocol sqlite --database ~/tallyhour.db
  tallyhour-db demo --protocol sqlite --database ~/tallyhour.db
  tallyhour-db create --protocol postgresql --host db.example.com --user tallyhour \
      --password-file ~/.tallyhour-db-password --database tallyhour)";

struct TOptions
{
    TConnectionOptions ConnectionOptions;
    QCommandLineOption Employees{QStringLiteral("employees"), QStringLiteral("demo: employees (default 20)."),
                                 QStringLiteral("count")};
    QCommandLineOption Weeks{QStringLiteral("weeks"), QStringLiteral("demo: weeks of time (default 8)."),
                             QStringLiteral("count")};
    QCommandLineOption Projects{QStringLiteral("projects"), QStringLiteral("demo: projects (default 8)."),
                                QStringLiteral("count")};
    QCommandLineOption Clients{QStringLiteral("clients"), QStringLiteral("demo: clients (default 5)."),
                               QStringLiteral("count")};
    QCommandLineOption Today{QStringLiteral("today"),
                             QStringLiteral("demo: the day the demo's dates count back from (yyyy-MM-dd)."),
                             QStringLiteral("date")};

    QList<QCommandLineOption> Connection() const { return ConnectionOptions.All(); }
    QList<QCommandLineOption> DemoSize() const { return {Employees, Weeks, Projects, Clients, Today}; }
};

TDemoSize ReadDemoSize(const QCommandLineParser& parser, const TOptions& options)
{
    TDemoSize size;
    size.Employees = ReadNumber(parser, options.Employees, size.Employees, 2, 1000000);
    size.Weeks = ReadNumber(parser, options.Weeks, size.Weeks, 1, 5200);
    size.Projects = ReadNumber(parser, options.Projects, size.Projects, 1, 1000000);
    size.Clients = ReadNumber(parser, options.Clients, size.Clients, 0, 1000000);
    if (parser.isSet(options.Today)) {
        size.Today = QDate::fromString(parser.value(options.Today), Qt::ISODate);
        if (!size.Today.isValid())
            throw EUsageError(QStringLiteral("--today must be a date written yyyy-MM-dd."));
    }
    return size;
}

void RefuseOptions(const QCommandLineParser& parser, const QList<QCommandLineOption>& options,
                   const QString& command)
{
    for (const QCommandLineOption& option : options)
        if (parser.isSet(option))
            throw EUsageError(
                QStringLiteral("--%1 does not go with \"%2\".").arg(option.names().constFirst(), command));
}

int Create(const QCommandLineParser& parser, const TOptions& options)
{
    RefuseOptions(parser, options.DemoSize(), QStringLiteral("create"));
    const TConnectionParams params = ReadConnection(parser, options.ConnectionOptions);
    CreateDatabase(params);
    PrintLine(stdout,
              QStringLiteral("Created the %1 database \"%2\".").arg(params.Protocol, params.DatabaseName));
    return 0;
}

int Demo(const QCommandLineParser& parser, const TOptions& options)
{
    const TConnectionParams params = ReadConnection(parser, options.ConnectionOptions);
    const TDemoSize size = ReadDemoSize(parser, options);
    if (params.Protocol == QLatin1String("sqlite") && !QFileInfo::exists(params.DatabaseName))
        throw TError(
            QStringLiteral(
                "The database file \"%1\" does not exist: make it with \"tallyhour-db create\" first.")
                .arg(params.DatabaseName));
    LoadDemoOrganisation(params, size);
    PrintLine(stdout,
              QStringLiteral("Loaded the demo organisation into \"%1\": %2 employees, %3 weeks of time.\n"
                             "Log in as Administrator with the password \"%4\", or as a demo employee "
                             "(Alice, Brian, ...) with the password \"%5\".")
                  .arg(params.DatabaseName)
                  .arg(size.Employees)
                  .arg(size.Weeks)
                  .arg(QLatin1String(kDemoAdministratorPassword), QLatin1String(kDemoPassword)));
    return 0;
}

int SetUpDemo(const QCommandLineParser& parser, const TOptions& options)
{
    RefuseOptions(parser, options.Connection() + options.DemoSize(), QStringLiteral("setup-demo"));
    TProcessConfig process;
    const TConfig* config = process.Config.get();
    const TFirstRunResult result = SetUpDemoOnFirstRun(*process.Config);
    if (result == TFirstRunResult::MachineFileExists)
        PrintLine(stdout, QStringLiteral("This computer is set up already (\"%1\" exists); nothing to do.")
                              .arg(config->MachineIniFile));
    else
        PrintLine(stdout,
                  QStringLiteral("Made the demo database \"%1\" and pointed this computer at it.\n"
                                 "Log in as Administrator with the password \"%2\", or as a demo employee "
                                 "(Alice, Brian, ...) with the password \"%3\".")
                      .arg(config->DataPath + QLatin1String(kDemoDatabaseFile),
                           QLatin1String(kDemoAdministratorPassword), QLatin1String(kDemoPassword)));
    return 0;
}

int Run(const QStringList& arguments)
{
    RefusePasswordOptions(arguments, {QStringLiteral("password")},
                          QStringLiteral("use --password-file or the variable %1")
                              .arg(QLatin1String(kDatabasePasswordVariable)));
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create, demo or setup-demo"));
    const TOptions options;
    parser.addOptions(options.Connection() + options.DemoSize());
    if (!parser.parse(arguments))
        throw EUsageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        throw EUsageError(QStringLiteral("Name one command: create, demo or setup-demo."));
    const QString command = positional.constFirst();
    if (command == QLatin1String("create"))
        return Create(parser, options);
    if (command == QLatin1String("demo"))
        return Demo(parser, options);
    if (command == QLatin1String("setup-demo"))
        return SetUpDemo(parser, options);
    throw EUsageError(QStringLiteral("Unknown command \"%1\".").arg(command));
}

} // namespace

int main(int argc, char** argv)
{
    // The configuration reads the desktop palette for its colour defaults, so a GUI application is
    // needed, but the tool never shows a window and must run where there is no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallyhour-db"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALLYHOUR_VERSION));
    TConsolePrompter prompter;
    SetPrompter(&prompter);
    try {
        return Run(QCoreApplication::arguments());
    } catch (const EUsageError& error) {
        PrintLine(stderr, QStringLiteral("tallyhour-db: ") + error.Message());
        PrintLine(stderr, QStringLiteral("Try \"tallyhour-db --help\"."));
        return kExitUsage;
    } catch (const TError& error) {
        PrintLine(stderr, QStringLiteral("tallyhour-db: ") + error.Message());
        return kExitFailure;
    } catch (const std::exception& error) {
        PrintLine(stderr, QStringLiteral("tallyhour-db: ") + QString::fromLocal8Bit(error.what()));
        return kExitFailure;
    }
}
