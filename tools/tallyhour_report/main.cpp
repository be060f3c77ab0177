// tallyhour-report: runs a report template on a Tallyhour database and writes the pages to a PDF
// file or prints them, with the same filter and report variables as the reports window. Offices
// schedule it; it changes no data.
#include "common/tool_support.h"
#include "data/data_module.h"
#include "data/dialect.h"
#include "data/report_queries.h"
#include "reportengine/report_engine.h"
#include "reportengine/report_printing.h"
#include "reportengine/report_render.h"
#include "reportengine/template_file.h"
#include "billing/report_filter.h"
#include "billing/report_run.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <memory>

namespace {

// Exit codes, chosen in main by the exception type that leaves Run. The four error classes below
// each have their own code, and any other TError or std::exception also ends with kExitTemplate
// (3).
constexpr int kExitUsage = 1;
constexpr int kExitConnection = 2;
constexpr int kExitTemplate = 3;
constexpr int kExitOutput = 4;
// Run passes this name to ReadSecret to find the login's password, and also puts it into the
// message shown when a password option is refused.
constexpr const char* kLoginPasswordVariable = "TALLYHOUR_LOGIN_PASSWORD";

const char* const kDescription =
    R"(Runs a Tallyhour report template on a database and writes the report to a PDF
file (--pdf) or prints it on the default printer (--print). The report is narrowed and
described as in the program's reports window: by the period and the IDs chosen here, and by
what the login may see. The tool only reads: it changes no data, stamps no invoice numbers
and does not run a template's statement after printing.

Protocols: sqlite (--database is the file), postgresql, mysql (MariaDB/MySQL), firebird,
mssql, oracle, db2.

Passwords are never taken on the command line, where other users of the computer could read
them: the database password comes from --password-file or the environment variable
TALLYHOUR_DB_PASSWORD; the login's password from --login-password-file or the variable
TALLYHOUR_LOGIN_PASSWORD. A password file holds the password alone; a line break at its end
is ignored.

Without --login the report runs as the administrator (security level A). With --login it runs
with that employee's level: users and team leaders see only their own time, whatever
--employee says; managers see their own division.

Dates are written yyyy-MM-dd. Without --from and --to the period is the one the reports
window starts with: today, this week, two weeks or this month, by the timesheet entry period
of the options.

Exit codes: 0 done, 1 usage error, 2 connection or login failed, 3 template error,
4 output error (the PDF could not be written, the printer could not be started).

Example:
  tallyhour-report --protocol sqlite --database ~/tallyhour.db \
      --template "Reports/Hours/Hours by Client, Project and Task.fr3" \
      --from 2024-04-01 --to 2024-04-30 --client C01 --pdf april.pdf)";

// The three error classes add nothing to TError; they exist only so that main can catch each by
// type and return its exit code. They must be caught before TError itself, or they would all fall
// into the generic branch.
class EConnectionError : public TError
{
public:
    using TError::TError;
};
class ETemplateError : public TError
{
public:
    using TError::TError;
};
class EOutputError : public TError
{
public:
    using TError::TError;
};

// Run keeps one instance of these option objects: it registers them with the parser and later asks
// the parser about the same objects. The parser matches an option by its names.
struct TOptions
{
    TConnectionOptions ConnectionOptions;
    QCommandLineOption Template{QStringLiteral("template"), QStringLiteral("The report template (.fr3)."),
                                QStringLiteral("file")};
    QCommandLineOption Pdf{QStringLiteral("pdf"), QStringLiteral("Write the report to this PDF file."),
                           QStringLiteral("file")};
    QCommandLineOption Print{QStringLiteral("print"),
                             QStringLiteral("Print the report on the default printer.")};
    QCommandLineOption From{QStringLiteral("from"), QStringLiteral("First day of the period (yyyy-MM-dd)."),
                            QStringLiteral("date")};
    QCommandLineOption To{QStringLiteral("to"), QStringLiteral("Last day of the period (yyyy-MM-dd)."),
                          QStringLiteral("date")};
    QCommandLineOption Employee{QStringLiteral("employee"), QStringLiteral("Only this employee."),
                                QStringLiteral("id")};
    QCommandLineOption Client{QStringLiteral("client"), QStringLiteral("Only this client."),
                              QStringLiteral("id")};
    QCommandLineOption Project{QStringLiteral("project"), QStringLiteral("Only this project."),
                               QStringLiteral("id")};
    QCommandLineOption Task{QStringLiteral("task"), QStringLiteral("Only this task."), QStringLiteral("id")};
    QCommandLineOption Phase{QStringLiteral("phase"), QStringLiteral("Only this phase."),
                             QStringLiteral("id")};
    QCommandLineOption Action{QStringLiteral("action"), QStringLiteral("Only this action."),
                              QStringLiteral("id")};
    QCommandLineOption Division{QStringLiteral("division"),
                                QStringLiteral("Only this division (the administrator's choice; other logins "
                                               "always see their own)."),
                                QStringLiteral("id")};
    QCommandLineOption Status{QStringLiteral("status"),
                              QStringLiteral("Timesheet status: All (default), Submitted, Approved, "
                                             "ProjectApproved or Archived."),
                              QStringLiteral("name")};
    QCommandLineOption Login{QStringLiteral("login"), QStringLiteral("Run as this employee (see above)."),
                             QStringLiteral("employee")};
    QCommandLineOption LoginPasswordFile{QStringLiteral("login-password-file"),
                                         QStringLiteral("File holding the login's password (see above)."),
                                         QStringLiteral("file")};

    // Every option the tool accepts must be in this list. One that is left out is not registered,
    // so parse() rejects it as an unknown option and the run ends with exit code 1.
    QList<QCommandLineOption> All() const
    {
        return ConnectionOptions.All() +
               QList<QCommandLineOption>{Template, Pdf,      Print,   From,  To,
                                         Employee, Client,   Project, Task,  Phase,
                                         Action,   Division, Status,  Login, LoginPasswordFile};
    }
};

// An unset option gives a null QDate. CompletePeriod treats that as missing because it is not
// valid. A set option that does not parse as an ISO date is refused; for example, "2024-02-30"
// gives an invalid date and a usage error.
QDate ReadDate(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    if (!parser.isSet(option))
        return {};
    const QDate date = QDate::fromString(parser.value(option), Qt::ISODate);
    if (!date.isValid())
        throw EUsageError(
            QStringLiteral("--%1 must be a date written yyyy-MM-dd.").arg(option.names().constFirst()));
    return date;
}

// Copies each filter option into the choices; value() gives an empty string for an option that is
// not set. Both checks here run before any connection is made, so a bad --status or date ends with
// exit code 1 without touching the database.
TReportChoices ReadChoices(const QCommandLineParser& parser, const TOptions& options)
{
    TReportChoices choices;
    choices.division = parser.value(options.Division);
    choices.employee = parser.value(options.Employee);
    choices.client = parser.value(options.Client);
    choices.project = parser.value(options.Project);
    choices.task = parser.value(options.Task);
    choices.phase = parser.value(options.Phase);
    choices.action = parser.value(options.Action);
    choices.status = parser.value(options.Status);
    // The status text is accepted only when TimesheetStatusColumn gives a true result for it; any
    // other text is a usage error.
    if (!TimesheetStatusColumn(choices.status))
        throw EUsageError(
            QStringLiteral("Unknown --status \"%1\": use All, Submitted, Approved, ProjectApproved "
                           "or Archived.")
                .arg(choices.status));
    choices.from = ReadDate(parser, options.From);
    choices.to = ReadDate(parser, options.To);
    return choices;
}

// Checks only the shape of the command line. Values that need the database or the options are
// checked later.
void CheckUsage(const QCommandLineParser& parser, const TOptions& options)
{
    if (!parser.positionalArguments().isEmpty())
        throw EUsageError(
            QStringLiteral("Unexpected argument \"%1\".").arg(parser.positionalArguments().constFirst()));
    Required(parser, options.Template);
    // The equality test catches both wrong cases at once: both --pdf and --print set, or neither
    // set.
    if (parser.isSet(options.Pdf) == parser.isSet(options.Print))
        throw EUsageError(QStringLiteral("Give either --pdf FILE or --print."));
    if (parser.isSet(options.Pdf))
        Required(parser, options.Pdf);
}

// Both ends of the period; the missing ones from the period the reports window starts with.
void CompletePeriod(TReportChoices& choices, const TConfig& config)
{
    // The default period depends on the options' timesheet entry period and start of week. For
    // that reason this must run after LogIn has loaded the options.
    const TReportPeriod period =
        DefaultReportPeriod(config.TimesheetEntryPeriod, config.StartOfWeek, QDate::currentDate());
    if (!choices.from.isValid())
        choices.from = period.from;
    if (!choices.to.isValid())
        choices.to = period.to;
    // Example: with only --from 2024-05-01, and a default period that ends on 2024-04-30, From is
    // after To and the run stops with a usage error.
    if (choices.from > choices.to)
        throw EUsageError(QStringLiteral("The From date should be earlier than the To date."));
}

// The data module of this run, known to everyone through the process-wide pointer while it lives.
void Connect()
{
    // The tables are checked only after a successful connection. Either failure reports the data
    // module's own message, which leads to exit code 2.
    if (!DM->Connect() || !DM->CheckTables())
        throw EConnectionError(DM->ErrorMsg);
}

// The administrator, or the employee whose password matches; then the options of the login's
// division.
void LogIn(TConfig& config, const QString& login, const QString& password)
{
    // Run passes the trimmed --login value, so an empty login or one made only of spaces runs as
    // the administrator, and the login password is not checked.
    if (login.isEmpty()) {
        config.LoginID = QStringLiteral("Administrator");
        config.SecurityLevel = u'A';
    } else {
        // An empty optional means the login was refused. Otherwise it holds the employee's
        // security level.
        const std::optional<QChar> level =
            AcceptedLoginLevel(DM->Connection(), DM->Dialect(), login, password, config.SQLTrue);
        if (!level)
            throw EConnectionError(
                QStringLiteral("The login \"%1\" was refused: unknown or inactive employee, "
                               "or wrong password.")
                    .arg(login));
        config.LoginID = login;
        config.EmployeeID = login;
        config.SecurityLevel = *level;
        // The administrator branch leaves DivisionID as Initialize set it. Here it comes from the
        // employee before LoadOptions reads the division's options.
        config.DivisionID = EmployeeDivisionOf(DM->Connection(), login);
    }
    config.LoadOptions();
}

// Only EReportError is turned into a template error (exit code 3); any other exception passes
// through unchanged.
TPreparedReport PrepareFromTemplate(TReportRun& run, const TReportChoices& choices)
{
    try {
        return run.Prepare(choices);
    } catch (const EReportError& error) {
        throw ETemplateError(error.Message());
    }
}

// Builds the run from the connection opened by Connect and the global Config, so it must come
// after the login. Any TError, for example from reading the file, becomes a template error.
std::unique_ptr<TReportRun> LoadTemplate(const QString& file)
{
    try {
        return std::make_unique<TReportRun>(DM->Connection(), *Config, file);
    } catch (const TError& error) {
        throw ETemplateError(error.Message());
    }
}

// CheckUsage ensures that exactly one of --pdf and --print is set, so the printer branch is
// reached only for --print.
void Output(const TPreparedReport& report, const QCommandLineParser& parser, const TOptions& options,
            const QString& title)
{
    if (parser.isSet(options.Pdf)) {
        try {
            ExportReportPdf(report, parser.value(options.Pdf), title);
        } catch (const TError& error) {
            throw EOutputError(error.Message());
        }
        return;
    }
    // A QPrinter built with no settings uses the default printer. Printing reports failure through
    // a false result, not an exception.
    QPrinter printer;
    printer.setDocName(title);
    if (!PrintPreparedReport(report, printer))
        throw EOutputError(QStringLiteral("The printer could not be started."));
}

// The order matters. Password options are refused, then the command line and the template path are
// checked before any connection is made, so usage mistakes fail fast. Only then does Run connect,
// log in, complete the period, prepare the report and output it.
int Run(const QStringList& arguments)
{
    RefusePasswordOptions(
        arguments, {QStringLiteral("password"), QStringLiteral("login-password")},
        QStringLiteral("use --password-file or the variable %1 for the database, "
                       "--login-password-file or the variable %2 for the login")
            .arg(QLatin1String(kDatabasePasswordVariable), QLatin1String(kLoginPasswordVariable)));
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    const TOptions options;
    parser.addOptions(options.All());
    // Parse errors such as an unknown option or a missing value become usage errors.
    if (!parser.parse(arguments))
        throw EUsageError(parser.errorText());
    // showHelp prints the description and options and ends the process with code 0.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    CheckUsage(parser, options);
    TReportChoices choices = ReadChoices(parser, options);
    TConnectionParams params = ReadConnection(parser, options.ConnectionOptions);
    // A database file is named from where the tool is called, not from the data folder.
    if (DialectFor(params.Protocol).Embedded)
        params.DatabaseName = QFileInfo(params.DatabaseName).absoluteFilePath();
    const QString templateFile = parser.value(options.Template);
    // A missing template is reported before the database is opened, with exit code 3.
    if (!QFileInfo(templateFile).isFile())
        throw ETemplateError(QStringLiteral("The template \"%1\" does not exist.").arg(templateFile));
    const QString loginPassword = ReadSecret(parser, options.LoginPasswordFile, kLoginPasswordVariable);

    // The config belongs to process. dataModule is declared after it, so as a local it is
    // destroyed first, before the config it was given.
    TProcessConfig process;
    TConfig& config = *process.Config;
    config.Initialize();
    std::unique_ptr<TProcessDataModule> dataModule;
    try {
        dataModule = std::make_unique<TProcessDataModule>(config, params);
        Connect();
        LogIn(config, parser.value(options.Login).trimmed(), loginPassword);
    } catch (const TError& error) {
        throw EConnectionError(error.Message());
    }
    CompletePeriod(choices, config);
    const std::unique_ptr<TReportRun> run = LoadTemplate(templateFile);
    const TPreparedReport report = PrepareFromTemplate(*run, choices);
    // completeBaseName drops only the last suffix, so "Hours by Client, Project and Task.fr3"
    // gives the title "Hours by Client, Project and Task".
    Output(report, parser, options, QFileInfo(templateFile).completeBaseName());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts need a GUI application; with no display the report is still drawn, off screen.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application is created only after the platform variable may have been set, because the
    // platform is chosen when the application is constructed.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallyhour-report"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALLYHOUR_VERSION));
    TConsolePrompter prompter;
    SetPrompter(&prompter);
    // Writes the message to stderr with the tool's name in front and returns the exit code it was
    // given.
    const auto fail = [](int code, const QString& message) {
        PrintLine(stderr, QStringLiteral("tallyhour-report: ") + message);
        return code;
    };
    try {
        return Run(QCoreApplication::arguments());
    } catch (const EUsageError& error) {
        fail(kExitUsage, error.Message());
        PrintLine(stderr, QStringLiteral("Try \"tallyhour-report --help\"."));
        return kExitUsage;
    } catch (const EConnectionError& error) {
        return fail(kExitConnection, error.Message());
    } catch (const ETemplateError& error) {
        return fail(kExitTemplate, error.Message());
    } catch (const EOutputError& error) {
        return fail(kExitOutput, error.Message());
    } catch (const TError& error) {
        return fail(kExitTemplate, error.Message());
    } catch (const std::exception& error) {
        return fail(kExitTemplate, QString::fromLocal8Bit(error.what()));
    }
}
