// tallyhour-db: creates a Tallyhour database from its creation script, loads the demo organisation
// into it, and sets a newcomer's computer up with the SQLite demo on the first run.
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
constexpr const char* kPasswordVariable = "TALLYHOUR_DB_PASSWORD";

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

void PrintLine(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

// Boxes raised below the window layer (the configuration's write errors) become lines on stderr.
class TConsolePrompter : public TPrompter
{
public:
    TMsgResult ShowMessage(const TMessageRequest& request) override
    {
        PrintLine(stderr, request.Caption.isEmpty() ? request.Text
                                                    : request.Caption + QStringLiteral(": ") + request.Text);
        return DefaultButton(request.Flags);
    }
    std::optional<QString> AskText(const TInputRequest&) override { return std::nullopt; }
};

// A mistake in how the tool was called: reported with a pointer to --help.
class EUsageError : public TError
{
public:
    using TError::TError;
};

struct TOptions
{
    QCommandLineOption Protocol{QStringLiteral("protocol"),
                                QStringLiteral("Database kind: sqlite, postgresql, mysql, ..."),
                                QStringLiteral("protocol")};
    QCommandLineOption Database{QStringLiteral("database"),
                                QStringLiteral("Database name, or the file for sqlite."),
                                QStringLiteral("name")};
    QCommandLineOption Host{QStringLiteral("host"), QStringLiteral("Database server (default 127.0.0.1)."),
                            QStringLiteral("host"), QStringLiteral("127.0.0.1")};
    QCommandLineOption Port{QStringLiteral("port"), QStringLiteral("Server port (default: the kind's own)."),
                            QStringLiteral("port")};
    QCommandLineOption User{QStringLiteral("user"), QStringLiteral("Database user."), QStringLiteral("user")};
    QCommandLineOption PasswordFile{QStringLiteral("password-file"),
                                    QStringLiteral("File holding the database password (see above)."),
                                    QStringLiteral("file")};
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

    QList<QCommandLineOption> Connection() const
    {
        return {Protocol, Database, Host, Port, User, PasswordFile};
    }
    QList<QCommandLineOption> DemoSize() const { return {Employees, Weeks, Projects, Clients, Today}; }
};

int ReadNumber(const QCommandLineParser& parser, const QCommandLineOption& option, int fallback, int lowest,
               int highest)
{
    const QString name = option.names().constFirst();
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < lowest || value > highest)
        throw EUsageError(
            QStringLiteral("--%1 must be a whole number from %2 to %3.").arg(name).arg(lowest).arg(highest));
    return value;
}

QString ReadPasswordFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TError(
            QStringLiteral("Could not read the password file \"%1\": %2").arg(fileName, file.errorString()));
    QString password = QString::fromUtf8(file.readAll());
    while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    return password;
}

QString ReadPassword(const QCommandLineParser& parser, const TOptions& options)
{
    if (parser.isSet(options.PasswordFile))
        return ReadPasswordFile(parser.value(options.PasswordFile));
    return qEnvironmentVariable(kPasswordVariable);
}

QString Required(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    const QString value = parser.value(option).trimmed();
    if (value.isEmpty())
        throw EUsageError(QStringLiteral("--%1 is required.").arg(option.names().constFirst()));
    return value;
}

TConnectionParams ReadConnection(const QCommandLineParser& parser, const TOptions& options)
{
    TConnectionParams params;
    params.Protocol = Required(parser, options.Protocol).toLower();
    if (DialectFor(params.Protocol).Driver.isEmpty())
        throw EUsageError(QStringLiteral("Unknown protocol \"%1\".").arg(params.Protocol));
    params.DatabaseName = Required(parser, options.Database);
    params.HostName = parser.value(options.Host);
    params.Port = ReadNumber(parser, options.Port, 0, 1, 65535);
    params.UserName = parser.value(options.User);
    params.Password = ReadPassword(parser, options);
    return params;
}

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
    const TConnectionParams params = ReadConnection(parser, options);
    CreateDatabase(params);
    PrintLine(stdout,
              QStringLiteral("Created the %1 database \"%2\".").arg(params.Protocol, params.DatabaseName));
    return 0;
}

int Demo(const QCommandLineParser& parser, const TOptions& options)
{
    const TConnectionParams params = ReadConnection(parser, options);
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

// The configuration of this run, known to everyone through the process-wide pointer while it lives.
struct TProcessConfig
{
    TProcessConfig() : Config(std::make_unique<TConfig>()) { ::Config = Config.get(); }
    ~TProcessConfig() { ::Config = nullptr; }
    TProcessConfig(const TProcessConfig&) = delete;
    TProcessConfig& operator=(const TProcessConfig&) = delete;

    std::unique_ptr<TConfig> Config;
};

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

// The one option people reach for out of habit gets its own explanation.
void RefusePasswordOption(const QStringList& arguments)
{
    for (const QString& argument : arguments)
        if (argument == QLatin1String("--password") || argument.startsWith(QLatin1String("--password=")))
            throw EUsageError(
                QStringLiteral("The password is not taken on the command line, where others could read "
                               "it: use --password-file or the variable %1.")
                    .arg(QLatin1String(kPasswordVariable)));
}

int Run(const QStringList& arguments)
{
    RefusePasswordOption(arguments);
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
