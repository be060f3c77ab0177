#pragma once
// What the options window edits, as plain values: the texts of its edits and lists and the states
// of its boxes, taken from the configuration when the window opens, checked when OK is pressed and
// copied back into the configuration. The window only moves these values in and out of its
// controls.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TConfig;

// How report totals are rounded: the three items of the "Round" group, in their order.
enum class TRoundChoice
{
    Up,
    Down,
    None,
};

struct TOptionsSettings
{
    // General
    bool IDsInFirstColumn = false;
    bool HideIDColumn = false;
    bool ShowTips = false;
    bool LimitProjectsByEmployee = false;
    bool LimitTasksByEmployee = false;
    QString MinimumBillingIncrement;
    QString FontName;
    int FontSize = 0;
    QString Language;
    QStringList Languages;
    bool Security = false;
    bool UseWindowsLogin = false;
    bool AllowUserReporting = false;
    bool UserCanChangeAccounts = false;

    // Intervals
    QString HoursPerWeek;
    QString MaxHoursPerWeek;
    bool EnforceMaxHoursPerWeek = false;
    QString HoursPerDay;
    QString MaxSickDays;

    // Reporting
    TRoundChoice RoundChoice = TRoundChoice::Down;
    QString Round;
    QString InvoicePrefix;
    QString ReportsPath;

    // Timesheet
    QString WeekStart;
    QStringList WeekDays;
    QString PastTimeEntryPeriod;
    QString TimesheetRows;
    QString TimesheetAccountColumnWidth;
    // -1 when no period is chosen.
    int TimesheetEntryPeriod = 1;
    bool ManagersApproveTimesheets = false;
    bool ManagersEditTimesheets = false;
    bool NoHolidaysOnWeekends = false;
    bool DailyComments = false;
    bool ForceClient = false;
    bool ForceProject = false;
    bool ForceTask = false;
    bool ForcePhase = false;
    bool ForceAction = false;
    bool ManualTaskEntry = false;
    bool ManualPhaseEntry = false;
    bool HideEquipment = false;
    bool HideClientColumn = false;
    bool HideProjectColumn = false;
    bool HideTaskColumn = false;
    bool HidePhaseColumn = false;
    bool HideActionColumn = false;
    bool HideCommentsColumn = false;

    // Default Timesheet
    bool DefaultToPreviousWeeksTimesheet = false;
    bool IncludePreviousData = false;

    // Terms
    QString EmployeeTerm;
    QString ClientTerm;
    QString ProjectTerm;
    QString TaskTerm;
    QString ActionTerm;
    QString PhaseTerm;

    // E-Mail
    bool SendEmailReminders = false;
    bool EmailOnApproved = false;
    bool UseMAPI = false;
    bool Authentication = false;
    bool UseSSL = false;
    QString EMailLoginID;
    QString EMailPassword;
    QString SMTPHost;
    QString SMTPPort;
    QString DefaultFromEMailAddress;

    // Data
    QString DataPath;
    bool AutoBackup = false;
    QString BackupTimerInterval;

    // Network
    QString IPAddress;
    QString Protocol;
    QStringList Protocols;
    QString ServerPort;
    QString DataBaseName;
    QString DBUserName;
    QString DBPassword;
    QString HandheldFolder;
};

// The pages of the options window, in their order.
enum class TOptionsPage
{
    General,
    Intervals,
    Reporting,
    Timesheet,
    DefaultTimeSheet,
    Terms,
    EMail,
    Data,
    Network,
};

// The fields the checks of OK can point at.
enum class TOptionsField
{
    Language,
    MinimumBillingIncrement,
    HoursPerWeek,
    MaxHoursPerWeek,
    HoursPerDay,
    MaxSickDays,
    Round,
    BackupTimerInterval,
    ReportsPath,
    WeekStart,
    PastTimeEntryPeriod,
    TimesheetRows,
    TimesheetAccountColumnWidth,
    SMTPPort,
    DefaultFromEMailAddress,
    SMTPHost,
    IPAddress,
    ServerPort,
    Protocol,
    DataBaseName,
};

// The first check that failed: the translated message, and the page and field to show.
struct TOptionsProblem
{
    QString Message;
    TOptionsPage Page = TOptionsPage::General;
    TOptionsField Field = TOptionsField::Language;
};

struct TOptionsCheckResult
{
    // False when the user chose not to go on; nothing is saved then, and no problem is named.
    bool Continue = true;
    std::optional<TOptionsProblem> Problem;

    bool Passed() const { return Continue && !Problem; }
};

struct TOptionsCheckContext
{
    // Connected to a database that holds the tables: only then are the option pages checked.
    bool DatabaseReady = false;
    // Asked once the language passed: whether to go on although the configuration will be saved
    // where nobody uses it (an administrator outside every division). False stops the checks.
    std::function<bool()> ContinueWithoutDivision;
};

// The protocol names the options window offers. A protocol the configuration already holds that is
// not among them ("sqlite", "firebird") is offered too when the program has a driver for it.
QStringList OfferedProtocols(const QString& configuredProtocol);
// The names, without extension, of the "*.lng" files in the "Languages" folder of dataPath.
QStringList AvailableLanguages(const QString& dataPath);
// The languages the window offers: those files, and "English", which needs none, first when no file
// is named so.
QStringList OfferedLanguages(const QString& dataPath);
// "Sunday" ... "Saturday".
QStringList WeekDayNames();

// A whole number of decimal digits of any script that fits 16 bits; no value otherwise.
std::optional<quint16> DecimalWord(const QString& text);
// A real number in the user's number format, without group separators; no value otherwise.
std::optional<double> LocaleNumber(const QString& text);
// The first number of a text, as the rounding field holds it; 0 when it holds none.
double FirstNumber(const QString& text);

// Hours and similar reals as the window shows them: two decimals in the user's number format.
QString HoursText(double value);
// The rounding step as the window shows it: the shortest form in the user's number format.
QString RoundText(double value);

// The values the window shows for the configuration and the security switch.
TOptionsSettings OptionsSettingsFromConfig(const TConfig& config, bool security);

// Runs the checks of OK in their order and stops at the first that fails. Corrects what the checks
// correct: an unknown language becomes "English", an unknown week start "Sunday", an empty SMTP
// port "25".
TOptionsCheckResult CheckOptions(TOptionsSettings& settings, const TOptionsCheckContext& context);

// What copying the pages changed that others must act on.
struct TOptionsChanges
{
    // The IDs-first choice or the entry period changed: the main window reloads its timesheet.
    bool ReLoadTimeSheet = false;
    bool LanguageChanged = false;
    bool StartOfWeekChanged = false;
};

// Copies every page (except the connection and the security switch) into the configuration. The
// settings must have passed CheckOptions with the database ready.
TOptionsChanges CopyOptionsToConfig(const TOptionsSettings& settings, TConfig& config);

// Whether the protocol, database, user name, port or server address differ from the
// configuration's; the password alone does not count.
bool ConnectionChanged(const TOptionsSettings& settings, const TConfig& config);
// Copies the six connection settings, the password included.
void CopyConnectionToConfig(const TOptionsSettings& settings, TConfig& config);
// Copies the options of this user that need no database (the handheld folder), connected or not.
void CopyLocalOptionsToConfig(const TOptionsSettings& settings, TConfig& config);
