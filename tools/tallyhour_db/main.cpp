// tallyhour-db: creates a Tallyhour database from its creation script, brings an older one up to
// date, loads the demo organisation into it, sets a newcomer's computer up with the SQLite demo on the first
// run, and runs the data manager's exports, archiving and project plan exchange for scheduled jobs.
#include "common/tool_support.h"
#include "config/config.h"
#include "data/database_admin.h"
#include "data/dialect.h"
#include "data/schema_scripts.h"
#include "data/schema_upgrade.h"
#include "data/table_select.h"
#include "data/time_archive.h"
#include "datamanager/csv_file.h"
#include "datamanager/iif_file.h"
#include "datamanager/project_plan_exchange.h"
#include "datamanager/qbxml_request.h"
#include "tallyhour_db/demo_data.h"
#include "util/errors.h"
#include "util/messages.h"
#include "util/quor_time.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSqlQuery>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Exit code for a command that was understood but failed: main returns it for a TError or any
// other std::exception, while every command returns 0 when it succeeds.
constexpr int kExitFailure = 1;
// Exit code for a command line that could not be used. main returns it only for EUsageError, after
// also printing the hint to try --help.
constexpr int kExitUsage = 2;

// Given to the parser as its application description, so --help prints it. When a command or
// option is added, its entry here and in kCommandNames must be updated by hand.
const char* const kDescription = R"(Creates Tallyhour databases, loads the demo organisation, and
runs the data manager's exports, archiving and project plan exchange for scheduled jobs.

Commands:
  create      make a new, empty database of the chosen kind with its creation script
  demo        fill a database just made by "create" with the demo organisation
  upgrade     bring a database made by an older version of Tallyhour up to date: add the
              tables, columns, indexes and relations the newer version brought (nothing is
              removed or changed, so older versions on other computers keep working with it)
  creation-script --kind KIND [--output FILE]
              write the creation script of a database kind (sqlite, postgresql, mysql,
              firebird, mssql, oracle, db2) to standard output or a file, for a database
              administrator who makes the database with the server's own tools
  setup-demo  first run: make the SQLite demo database in the data folder and point this
              computer's settings at it; does nothing once the settings exist
  export-csv  (--table NAME | --sql-file FILE) --output FILE
              write a table of the database, or the result of the SELECT in an SQL file,
              as comma-separated values: one line per row, every value in double quotes
              (inner double quotes doubled, line breaks turned into spaces), no header line,
              CR LF line ends, UTF-8. NAME must be one of the database's own tables.
  export-qbxml --sql-file FILE --output FILE
              write the qbXML invoice request built from the SQL file's result (columns
              Customer, AR_Account, ItemName, Description, Quantity, Rate, QBDate; rows of one
              invoice one after another) for the accounting program's import
  export-iif  --sql-file FILE [--output FILE]
              write the transaction file "quickbooks.iff" (by default in the data folder):
              "BEGTRNS", one line per row of the SQL file's result - the first column as a
              date in the short date format, then "|" and the second, third and fourth
              columns - and "ENDTRNS". This is the file the program has always written and
              offices rely on; it is NOT the accounting program's own IIF import layout
              (tab-separated, !TRNS/!SPL header rows, balancing TRNS/SPL lines).
  archive     --before YYYY-MM-DD
              move the time records dated before that day into the archive table
              EmployeeTimeArchive, in one transaction (records of that day stay)
  import-plan --file FILE
              import a project plan saved as Microsoft Project XML (MSPDI; Microsoft
              Project, ProjectLibre and other planners save it): the project, the hourly
              rates of its people, its leaf tasks with their estimates, and actual costs as
              expenses, in one transaction; tasks whose names the database holds already
              are skipped. Binary plans (.mpp) are refused: save them as XML first.
  export-plan --project ID --output FILE
              write the project as a Microsoft Project XML plan: one task per task of the
              project, dated and costed from its estimate, else from its time records and
              expenses (tasks with neither are left out)

Every file is written beside its place and renamed into it when complete: a failed export
leaves the old file as it was. SQL files are run as written: keep them where only those
trusted to change the database can edit them.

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
      --password-file ~/.tallyhour-db-password --database tallyhour
  tallyhour-db export-csv --protocol sqlite --database ~/tallyhour.db --table Clients \
      --output clients.csv
  tallyhour-db archive --protocol sqlite --database ~/tallyhour.db --before 2024-01-01
  tallyhour-db import-plan --protocol sqlite --database ~/tallyhour.db --file plan.xml)";

// Used twice: as the help text of the positional "command" argument, and in the error shown when
// the number of positional arguments is not one. It must list the same names that Run dispatches
// on.
const QString kCommandNames = QStringLiteral("create, demo, upgrade, creation-script, setup-demo, "
                                             "export-csv, export-qbxml, export-iif, archive, import-plan or "
                                             "export-plan");

// Every option the tool knows, built once in Run. All of them are registered with the parser
// together, so any option parses for any command, and each command then refuses the ones that are
// not its own. The three lists below are the groups that the refusal helpers work with.
struct TOptions
{
    // The database connection options. Its All() list is registered with the others, and
    // ReadConnection turns them into TConnectionParams. RefuseOtherOptions never checks them, so
    // commands that need no database refuse them separately.
    TConnectionOptions ConnectionOptions;
    // The four count options share the value name "count". ReadDemoSize gives each one its own
    // bounds.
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

    // The exchange options are shared between commands: --output and --sql-file serve several
    // exports, and --file is used only by import-plan.
    QCommandLineOption Table{QStringLiteral("table"), QStringLiteral("export-csv: the table to write."),
                             QStringLiteral("name")};
    QCommandLineOption SqlFile{QStringLiteral("sql-file"),
                               QStringLiteral("export-*: the SQL file whose SELECT gives the rows."),
                               QStringLiteral("file")};
    QCommandLineOption Output{QStringLiteral("output"), QStringLiteral("export-*: the file to write."),
                              QStringLiteral("file")};
    QCommandLineOption Before{QStringLiteral("before"),
                              QStringLiteral("archive: records dated before this day move (yyyy-MM-dd)."),
                              QStringLiteral("date")};
    QCommandLineOption File{QStringLiteral("file"), QStringLiteral("import-plan: the plan file to import."),
                            QStringLiteral("file")};
    QCommandLineOption Project{QStringLiteral("project"),
                               QStringLiteral("export-plan: the ID of the project."), QStringLiteral("id")};
    QCommandLineOption Kind{QStringLiteral("kind"),
                            QStringLiteral("creation-script: the kind of database the script is for."),
                            QStringLiteral("kind")};

    // The connection group, kept apart because only setup-demo and creation-script refuse it.
    QList<QCommandLineOption> Connection() const { return ConnectionOptions.All(); }
    // The options that only "demo" accepts. RefuseOtherOptions treats all of them as foreign to
    // every other command.
    QList<QCommandLineOption> DemoSize() const { return {Employees, Weeks, Projects, Clients, Today}; }
    QList<QCommandLineOption> Exchange() const
    {
        return {Table, SqlFile, Output, Before, File, Project, Kind};
    }
};

// Starts from the defaults of TDemoSize, so an option that is not given keeps its default. The
// lower bounds match the minimum that LoadDemoOrganisation accepts (two employees, one project,
// one week). Clients may be zero.
TDemoSize ReadDemoSize(const QCommandLineParser& parser, const TOptions& options)
{
    TDemoSize size;
    size.Employees = ReadNumber(parser, options.Employees, size.Employees, 2, 1000000);
    // The upper bound of 5200 weeks allows about a hundred years of time records.
    size.Weeks = ReadNumber(parser, options.Weeks, size.Weeks, 1, 5200);
    size.Projects = ReadNumber(parser, options.Projects, size.Projects, 1, 1000000);
    size.Clients = ReadNumber(parser, options.Clients, size.Clients, 0, 1000000);
    // Without --today, the Today value of TDemoSize stays at the current date, so two loads on
    // different days give different dates.
    if (parser.isSet(options.Today)) {
        // Only an ISO date such as 2024-03-15 is accepted. Anything else, including 15.03.2024,
        // gives an invalid QDate and the usage error below.
        size.Today = QDate::fromString(parser.value(options.Today), Qt::ISODate);
        if (!size.Today.isValid())
            throw EUsageError(QStringLiteral("--today must be a date written yyyy-MM-dd."));
    }
    return size;
}

// Throws for the first option of the list that was given on the command line, naming it by its
// first name. For example, --weeks with "create" gives: --weeks does not go with "create".
void RefuseOptions(const QCommandLineParser& parser, const QList<QCommandLineOption>& options,
                   const QString& command)
{
    for (const QCommandLineOption& option : options)
        if (parser.isSet(option))
            throw EUsageError(
                QStringLiteral("--%1 does not go with \"%2\".").arg(option.names().constFirst(), command));
}

// Only the options of the command, besides the connection.
void RefuseOtherOptions(const QCommandLineParser& parser, const TOptions& options,
                        const QList<QCommandLineOption>& allowed, const QString& command)
{
    // Every name of each allowed option is collected, but each candidate option is checked below
    // by its first name only.
    QStringList allowedNames;
    for (const QCommandLineOption& option : allowed)
        allowedNames << option.names();
    QList<QCommandLineOption> others;
    // Only the demo and exchange groups are checked, so connection options always pass here. A
    // command that must refuse them also calls RefuseOptions with options.Connection().
    for (const QCommandLineOption& option : options.DemoSize() + options.Exchange())
        if (!allowedNames.contains(option.names().constFirst()))
            others << option;
    RefuseOptions(parser, others, command);
}

// Takes no options of its own. With an empty allowed list, every demo or exchange option given is
// refused before any connection is attempted.
int Create(const QCommandLineParser& parser, const TOptions& options)
{
    RefuseOtherOptions(parser, options, {}, QStringLiteral("create"));
    const TConnectionParams params = ReadConnection(parser, options.ConnectionOptions);
    CreateDatabase(params);
    PrintLine(stdout,
              QStringLiteral("Created the %1 database \"%2\".").arg(params.Protocol, params.DatabaseName));
    return 0;
}

// The options are all checked, and the size read, before anything is loaded, so a bad --weeks
// fails without touching the database.
int Demo(const QCommandLineParser& parser, const TOptions& options)
{
    RefuseOtherOptions(parser, options, options.DemoSize(), QStringLiteral("demo"));
    const TConnectionParams params = ReadConnection(parser, options.ConnectionOptions);
    const TDemoSize size = ReadDemoSize(parser, options);
    // The file is checked only for sqlite, where the database is a local file. For the server
    // protocols, LoadDemoOrganisation reports a database it cannot reach or that already holds
    // employees.
    if (params.Protocol == QLatin1String("sqlite") && !QFileInfo::exists(params.DatabaseName))
        throw TError(
            QStringLiteral(
                "The database file \"%1\" does not exist: make it with \"tallyhour-db create\" first.")
                .arg(params.DatabaseName));
    // Runs in one transaction on a connection of its own, so a failure leaves the database as
    // "create" made it.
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

// Refuses every option, connection options included: setup-demo finds its database through the
// configuration's data folder, never through the command line.
int SetUpDemo(const QCommandLineParser& parser, const TOptions& options)
{
    RefuseOptions(parser, options.Connection() + options.DemoSize() + options.Exchange(),
                  QStringLiteral("setup-demo"));
    TProcessConfig process;
    // A pointer is kept for the messages below. The TConfig stays owned by the TProcessConfig,
    // which lives until the function returns.
    const TConfig* config = process.Config.get();
    // Called with the default TDemoSize. The demo size options were refused above, so setup-demo
    // always makes a demo of the default size.
    const TFirstRunResult result = SetUpDemoOnFirstRun(*process.Config);
    // MachineFileExists means nothing was created or changed, and the run still ends with code 0.
    // A demo database file that is already there is reported as a TError instead.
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

// The configuration and data module of a run that works on a database, known to everyone through
// the process-wide pointers while it lives.
class TConnectedRun
{
public:
    // A run that upgrades the schema works on an outdated one; every other run refuses it.
    explicit TConnectedRun(TConnectionParams params, bool upgrading = false)
    {
        // A database file is named from where the tool is called, not from the data folder.
        if (DialectFor(params.Protocol).Embedded)
            params.DatabaseName = QFileInfo(params.DatabaseName).absoluteFilePath();
        // The configuration is initialized before the data module is built from it. The data
        // module is then made from the adjusted params, not from the machine file.
        process_.Config->Initialize();
        // While this object lives, the data module is reachable through the process-wide DM used
        // on the next lines.
        dataModule_ = std::make_unique<TProcessDataModule>(*process_.Config, params);
        // Either failure leaves its reason in DM->ErrorMsg, which is passed on as the TError
        // message. Because the constructor throws, the members already built are destroyed.
        if (!DM->Connect() || !DM->CheckTables())
            throw TError(DM->ErrorMsg);
        // Only Upgrade passes upgrading as true. Every export, archive or import on an outdated
        // schema stops here, before any statement of the command runs.
        if (DM->SchemaOutdated() && !upgrading)
            throw TError(
                QStringLiteral("The database was made by an older version of Tallyhour: bring it up to "
                               "date with \"tallyhour-db upgrade\" first."));
    }

    // Config is initialized once the constructor has finished. ExportIif relies on this for
    // DataPath.
    TConfig& Config() { return *process_.Config; }
    TDM& DataModule() { return *dataModule_->DataModule; }

private:
    // Declared before dataModule_, so it is destroyed after it: the data module goes away while
    // the configuration it was made from still exists.
    TProcessConfig process_;
    std::unique_ptr<TProcessDataModule> dataModule_;
};

// Connects with upgrading set to true, so an outdated schema is let through rather than refused.
int Upgrade(const QCommandLineParser& parser, const TOptions& options)
{
    RefuseOtherOptions(parser, options, {}, QStringLiteral("upgrade"));
    const TConnectionParams params = ReadConnection(parser, options.ConnectionOptions);
    TConnectedRun run(params, true);
    TDM& dm = run.DataModule();
    // Read before any change, so the message can report both ends. For example, "from schema
    // version 3 to 5".
    const int before = dm.SchemaVersion();
    // An up-to-date database ends with code 0 and no change, so the command can be repeated
    // safely.
    if (!dm.SchemaOutdated()) {
        PrintLine(stdout, QStringLiteral("The database \"%1\" is up to date (schema version %2).")
                              .arg(params.DatabaseName)
                              .arg(before));
        return 0;
    }
    // The version after the upgrade is read back from the database with StoredSchemaVersion below,
    // not computed here.
    UpgradeSchema(dm.Connection(), params.Protocol);
    PrintLine(stdout, QStringLiteral("Brought the database \"%1\" from schema version %2 to %3.")
                          .arg(params.DatabaseName)
                          .arg(before)
                          .arg(StoredSchemaVersion(dm.Connection())));
    return 0;
}

// Needs no database, so connection options are refused. The second check allows only --kind and
// --output.
int WriteCreationScript(const QCommandLineParser& parser, const TOptions& options)
{
    RefuseOptions(parser, options.Connection(), QStringLiteral("creation-script"));
    RefuseOtherOptions(parser, options, {options.Kind, options.Output}, QStringLiteral("creation-script"));
    const QString kindName = Required(parser, options.Kind);
    // An unknown name gives no kind, which is reported as a usage error that lists the accepted
    // names.
    const std::optional<TScriptKind> kind = ScriptKindNamed(kindName);
    if (!kind)
        throw EUsageError(QStringLiteral("--kind must be one of sqlite, postgresql, mysql, firebird, mssql, "
                                         "oracle, db2; not \"%1\".")
                              .arg(kindName));
    // The script is built from Schema() for the chosen kind and encoded as UTF-8 once, for both
    // destinations.
    const QByteArray script = CreationScript(Schema(), *kind).toUtf8();
    if (!parser.isSet(options.Output)) {
        // The bytes go to standard output unchanged, through fwrite rather than PrintLine, so the
        // script is exactly what CreationScript produced.
        std::fwrite(script.constData(), 1, static_cast<size_t>(script.size()), stdout);
        return 0;
    }
    // QSaveFile writes to a temporary file and renames it into place only on commit. If any step
    // fails, the old file stays as it was.
    QSaveFile file(Required(parser, options.Output));
    // A short write counts as a failure too. The steps short-circuit, so commit is reached only
    // after the whole script was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size() || !file.commit())
        throw TError(QStringLiteral("Could not write \"%1\": %2").arg(file.fileName(), file.errorString()));
    return 0;
}

// Reads the whole file as UTF-8 and trims it, so surrounding blank lines and spaces never reach
// the database.
QString ReadSqlFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TError(
            QStringLiteral("The SQL file \"%1\" could not be read: %2").arg(fileName, file.errorString()));
    const QString statement = QString::fromUtf8(file.readAll()).trimmed();
    // A file of only spaces and line breaks becomes empty after trimming and is refused here,
    // before it is run.
    if (statement.isEmpty())
        throw TError(QStringLiteral("The SQL file \"%1\" is empty.").arg(fileName));
    return statement;
}

// The SQL file's statement run forward-only, as written: running it is the job.
struct TSqlFileResult
{
    // The query is bound to the data module's connection, so the statement runs there.
    TSqlFileResult(TDM& dm, const QString& fileName) : Query(dm.Connection())
    {
        // Forward-only mode must be set before the query is executed. Rows is an optional so that
        // it can be filled only after this call.
        Query.setForwardOnly(true);
        Rows.emplace(Open(Query, ReadSqlFile(fileName)));
    }

    // Declared before Rows, so Rows is destroyed first while the query still exists.
    QSqlQuery Query;
    std::optional<TRows> Rows; // finishes the statement when the result goes
};

// Shows the path with the platform's separators, such as backslashes on Windows.
void PrintWritten(int rows, const QString& fileName)
{
    PrintLine(stdout,
              QStringLiteral("Wrote %1 rows to \"%2\".").arg(rows).arg(QDir::toNativeSeparators(fileName)));
}

// Allows only --table, --sql-file and --output.
int ExportCsv(const QCommandLineParser& parser, const TOptions& options)
{
    RefuseOtherOptions(parser, options, {options.Table, options.SqlFile, options.Output},
                       QStringLiteral("export-csv"));
    // Comparing the two isSet results catches both mistakes at once: both options given, or
    // neither.
    if (parser.isSet(options.Table) == parser.isSet(options.SqlFile))
        throw EUsageError(QStringLiteral("export-csv takes either --table NAME or --sql-file FILE."));
    // --output is required before connecting, so a missing option is reported without a connection
    // attempt.
    const QString output = Required(parser, options.Output);
    TConnectedRun run(ReadConnection(parser, options.ConnectionOptions));
    int rows = 0;
    if (parser.isSet(options.Table)) {
        // SelectWholeTable builds the statement from the connection and the given name. The
        // written file holds whatever rows that statement returns.
        const QString statement =
            SelectWholeTable(run.DataModule().Connection(), Required(parser, options.Table));
        rows = WriteCsvFile(output, run.DataModule().Connection(), statement);
    } else {
        // Here the query of the SQL file is handed to the writer after it was opened forward-only.
        TSqlFileResult result(run.DataModule(), Required(parser, options.SqlFile));
        rows = WriteCsvFile(output, result.Query);
    }
    PrintWritten(rows, output);
    return 0;
}

// Both files are required before the database is connected.
int ExportQbxml(const QCommandLineParser& parser, const TOptions& options)
{
    RefuseOtherOptions(parser, options, {options.SqlFile, options.Output}, QStringLiteral("export-qbxml"));
    const QString sqlFile = Required(parser, options.SqlFile);
    const QString output = Required(parser, options.Output);
    TConnectedRun run(ReadConnection(parser, options.ConnectionOptions));
    QList<TQbxmlLine> lines;
    {
        TSqlFileResult result(run.DataModule(), sqlFile);
        lines = ReadQbxmlLines(result.Query);
    }
    // The request is dated with the current date, not with any option.
    WriteQbxmlFile(output, BuildQbxmlRequest(lines, QDate::currentDate()));
    PrintLine(stdout, QStringLiteral("Wrote the invoice request for %1 lines to \"%2\".")
                          .arg(lines.size())
                          .arg(QDir::toNativeSeparators(output)));
    return 0;
}

int ExportIif(const QCommandLineParser& parser, const TOptions& options)
{
    RefuseOtherOptions(parser, options, {options.SqlFile, options.Output}, QStringLiteral("export-iif"));
    const QString sqlFile = Required(parser, options.SqlFile);
    TConnectedRun run(ReadConnection(parser, options.ConnectionOptions));
    // The default path needs DataPath from the configuration, which is only initialized once the
    // run is connected. That is why the run is built before the output is chosen.
    const QString output = parser.isSet(options.Output)
                               ? Required(parser, options.Output)
                               : QDir(run.Config().DataPath).filePath(QLatin1String(kIifFileName));
    TSqlFileResult result(run.DataModule(), sqlFile);
    // The first column of each row is written in the short date format returned by
    // ShortDateFormat. WriteIifFile returns the row count that is printed.
    PrintWritten(WriteIifFile(output, result.Query, ShortDateFormat()), output);
    return 0;
}

// Allows only --before.
int Archive(const QCommandLineParser& parser, const TOptions& options)
{
    RefuseOtherOptions(parser, options, {options.Before}, QStringLiteral("archive"));
    // The date is checked before connecting, so a bad date fails without opening the database.
    const QDate before = QDate::fromString(Required(parser, options.Before), Qt::ISODate);
    if (!before.isValid())
        throw EUsageError(QStringLiteral("--before must be a date written yyyy-MM-dd."));
    TConnectedRun run(ReadConnection(parser, options.ConnectionOptions));
    // ArchiveTimeRecords returns the number of records it moved, which is printed below.
    const int moved = ArchiveTimeRecords(run.DataModule(), before);
    PrintLine(stdout, QStringLiteral("Moved %1 time records dated before %2 into the archive.")
                          .arg(moved)
                          .arg(before.toString(Qt::ISODate)));
    return 0;
}

// Only --file is allowed, and it is required before connecting.
int ImportPlan(const QCommandLineParser& parser, const TOptions& options)
{
    RefuseOtherOptions(parser, options, {options.File}, QStringLiteral("import-plan"));
    const QString fileName = Required(parser, options.File);
    TConnectedRun run(ReadConnection(parser, options.ConnectionOptions));
    // The message printed comes from the result of ImportProjectPlanFile.
    PrintLine(stdout, ImportProjectPlanFile(run.DataModule(), fileName).Message());
    return 0;
}

int ExportPlan(const QCommandLineParser& parser, const TOptions& options)
{
    // Requires --project and --output.
    RefuseOtherOptions(parser, options, {options.Project, options.Output}, QStringLiteral("export-plan"));
    // The ID is passed on as given, with no check here; ExportProjectPlan does the lookup.
    const QString projectID = Required(parser, options.Project);
    const QString output = Required(parser, options.Output);
    TConnectedRun run(ReadConnection(parser, options.ConnectionOptions));
    // The summary counts both the tasks written and the tasks left out, and both are printed.
    const TPlanExportSummary written = ExportProjectPlan(run.DataModule(), projectID, output);
    PrintLine(stdout,
              QStringLiteral("Wrote %1 tasks of the project \"%2\" to \"%3\"; %4 tasks without an estimate "
                             "or time records were left out.")
                  .arg(written.Tasks)
                  .arg(projectID, QDir::toNativeSeparators(output))
                  .arg(written.LeftOut));
    return 0;
}

// Checks the options, then dispatches on the single positional command. Each command returns 0 on
// success and throws on any failure.
int Run(const QStringList& arguments)
{
    // Checks the raw arguments before parsing. "password" is never registered with the parser,
    // which would otherwise reject it as an unknown option; this way the user gets a message
    // naming --password-file and the environment variable instead.
    RefusePasswordOptions(arguments, {QStringLiteral("password")},
                          QStringLiteral("use --password-file or the variable %1")
                              .arg(QLatin1String(kDatabasePasswordVariable)));
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), kCommandNames);
    // Built once and shared with every command, so the parser and the refusal checks work on the
    // same option objects.
    const TOptions options;
    parser.addOptions(options.Connection() + options.DemoSize() + options.Exchange());
    // A parse failure, such as an unknown option or a value missing after an option, becomes a
    // usage error with the parser's own text.
    if (!parser.parse(arguments))
        throw EUsageError(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);

    const QStringList positional = parser.positionalArguments();
    // Exactly one command is accepted. Both "tallyhour-db" with no command and "tallyhour-db
    // create demo" are refused.
    if (positional.size() != 1)
        throw EUsageError(QStringLiteral("Name one command: ") + kCommandNames + QStringLiteral("."));
    const QString command = positional.constFirst();
    if (command == QLatin1String("create"))
        return Create(parser, options);
    if (command == QLatin1String("demo"))
        return Demo(parser, options);
    if (command == QLatin1String("upgrade"))
        return Upgrade(parser, options);
    if (command == QLatin1String("creation-script"))
        return WriteCreationScript(parser, options);
    if (command == QLatin1String("setup-demo"))
        return SetUpDemo(parser, options);
    if (command == QLatin1String("export-csv"))
        return ExportCsv(parser, options);
    if (command == QLatin1String("export-qbxml"))
        return ExportQbxml(parser, options);
    if (command == QLatin1String("export-iif"))
        return ExportIif(parser, options);
    if (command == QLatin1String("archive"))
        return Archive(parser, options);
    if (command == QLatin1String("import-plan"))
        return ImportPlan(parser, options);
    if (command == QLatin1String("export-plan"))
        return ExportPlan(parser, options);
    // Reached only for a name that none of the comparisons above matched.
    throw EUsageError(QStringLiteral("Unknown command \"%1\".").arg(command));
}

} // namespace

// Sets up the application and the console prompter, runs the command, and turns each kind of
// exception into a message on stderr and an exit code.
int main(int argc, char** argv)
{
    // The configuration reads the desktop palette for its colour defaults, so a GUI application is
    // needed, but the tool never shows a window and must run where there is no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen when the application is constructed, so the environment
    // variable is set on the line before.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallyhour-db"));
    // TALLYHOUR_VERSION comes from the build as a string literal macro.
    QCoreApplication::setApplicationVersion(QStringLiteral(TALLYHOUR_VERSION));
    // The prompter is a local of main, so it stays valid for the whole run once it is registered
    // with SetPrompter.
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
