/*
 * Moves option values between the configuration (TConfig) and the editable texts and flags of the
 * options dialog (TOptionsSettings), and checks the edited values. OptionsSettingsFromConfig turns
 * numbers into locale texts. CheckOptions runs the checks in a fixed order and stops at the first
 * problem, naming its page and field; some checks rewrite a value to a listed spelling or a
 * default. CopyOptionsToConfig then writes the pages back and reports which changes need a reload,
 * while the connection fields go through ConnectionChanged and CopyConnectionToConfig.
 */
#include "config/options_settings.h"

#include "config/config.h"
#include "config/localizer.h"
#include "data/dialect.h"
#include "util/addresses.h"
#include "util/errors.h"
#include "util/quor_strings.h"
#include "util/quor_time.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace {

// Subfolder of the data path whose *.lng files AvailableLanguages lists.
const QString kLanguagesFolder = QStringLiteral("Languages");
// Subfolder of the data path that an empty reports path stands for.
const QString kReportsFolder = QStringLiteral("Reports");
const QString kEnglish = QStringLiteral("English");
// Put in place of an empty SMTP port before the port is checked.
const QString kDefaultSMTPPort = QStringLiteral("25");
const QString kAdoProtocol = QStringLiteral("ado");
// The database name must contain this text for the ado protocol to pass CheckAdoParameters.
const QString kInitialCatalog = QStringLiteral("Initial Catalog=");

// Nonzero account column widths below this are raised to it when copied; a width of 0 is kept.
constexpr quint16 kNarrowestAccountColumn = 10;

// Follows the entered text, so abc gives "abc is not a valid number of hours." in English.
const char* const kNotValidHours = "is not a valid number of hours.";
// Shared by both weekly hour checks.
const char* const kTooManyHoursPerWeek = "You cannot have more than 168 hours in a work week.";

using TCheck = std::optional<TOptionsProblem> (*)(TOptionsSettings&);

// The problem of an entered text: the text, a blank and the translated message.
TOptionsProblem NotValid(const QString& text, const char* message, TOptionsPage page, TOptionsField field)
{
    // The entered text stays untranslated ahead of the translated message.
    return {text + QLatin1Char(' ') + TranslateMsg(QString::fromLatin1(message)), page, field};
}

// For problems the message explains alone, without the entered text.
TOptionsProblem Refused(const char* message, TOptionsPage page, TOptionsField field)
{
    return {TranslateMsg(QString::fromLatin1(message)), page, field};
}

// The list's spelling of text, compared without regard to case; no value when the list lacks it.
std::optional<QString> ListSpelling(const QStringList& list, const QString& text)
{
    // Returns the first item equal to text regardless of case: "monday" against a list holding
    // "Monday" gives "Monday".
    for (const QString& item : list)
        if (item.compare(text, Qt::CaseInsensitive) == 0)
            return item;
    return std::nullopt;
}

// A fresh default locale on each call, so it follows the program's current default locale.
QLocale UserNumberFormat()
{
    QLocale locale;
    // Group separators are neither written nor accepted: where ',' groups digits, "1,000" fails to
    // parse, and texts from HoursText read back.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

// A real of at most (or, when the limit itself is refused, below) limit hours.
std::optional<TOptionsProblem> CheckHours(const QString& text, double limit, bool limitAllowed,
                                          const char* limitMessage, TOptionsPage page, TOptionsField field)
{
    const std::optional<double> hours = LocaleNumber(text);
    if (!hours)
        return NotValid(text, kNotValidHours, page, field);
    // With limit 24 and limitAllowed false, 24 is refused and 23.99 passes; with limitAllowed true
    // only values above the limit fail.
    if (*hours > limit || (!limitAllowed && *hours == limit))
        return Refused(limitMessage, page, field);
    return std::nullopt;
}

// A whole number; when below is given, the number must be smaller.
std::optional<TOptionsProblem> CheckWhole(const QString& text, const char* notValidMessage, TOptionsPage page,
                                          TOptionsField field, std::optional<int> below = std::nullopt,
                                          const char* tooLargeMessage = nullptr)
{
    // DecimalWord takes only digits up to 65535, so "", "-1" and "70000" are all not valid.
    const std::optional<quint16> number = DecimalWord(text);
    if (!number)
        return NotValid(text, notValidMessage, page, field);
    // below is exclusive: with 366, the number 365 passes and 366 is refused.
    if (below && *number >= *below)
        return Refused(tooLargeMessage, page, field);
    return std::nullopt;
}

bool MailIsOn(const TOptionsSettings& s)
{
    // The mail settings are demanded only when some option sends mail.
    return s.SendEmailReminders || s.EmailOnApproved;
}

// --- the checks, in the order OK runs them ---

std::optional<TOptionsProblem> CheckLanguage(TOptionsSettings& s)
{
    // An empty language passes unchanged.
    if (s.Language.isEmpty())
        return std::nullopt;
    // A match is stored in the list's spelling, so "english" becomes the listed "English".
    if (const std::optional<QString> listed = ListSpelling(s.Languages, s.Language)) {
        s.Language = *listed;
        return std::nullopt;
    }
    // Built before the reset so the message quotes the name entered; the setting itself falls back
    // to English.
    TOptionsProblem problem =
        NotValid(s.Language, "is not a valid language.", TOptionsPage::General, TOptionsField::Language);
    s.Language = kEnglish;
    return problem;
}

std::optional<TOptionsProblem> CheckMinimumBillingIncrement(TOptionsSettings& s)
{
    return CheckHours(s.MinimumBillingIncrement, 24, false,
                      "You cannot have a minimum bill time of 24 or more hours.", TOptionsPage::General,
                      TOptionsField::MinimumBillingIncrement);
}

std::optional<TOptionsProblem> CheckHoursPerWeek(TOptionsSettings& s)
{
    return CheckHours(s.HoursPerWeek, 168, true, kTooManyHoursPerWeek, TOptionsPage::Intervals,
                      TOptionsField::HoursPerWeek);
}

std::optional<TOptionsProblem> CheckMaxHoursPerWeek(TOptionsSettings& s)
{
    return CheckHours(s.MaxHoursPerWeek, 168, true, kTooManyHoursPerWeek, TOptionsPage::Intervals,
                      TOptionsField::MaxHoursPerWeek);
}

std::optional<TOptionsProblem> CheckHoursPerDay(TOptionsSettings& s)
{
    // The limit is allowed here: 24 passes, 24.01 fails.
    return CheckHours(s.HoursPerDay, 24, true, "You cannot have more than 24 hours in a day.",
                      TOptionsPage::Intervals, TOptionsField::HoursPerDay);
}

std::optional<TOptionsProblem> CheckMaxSickDays(TOptionsSettings& s)
{
    return CheckWhole(s.MaxSickDays, "is not a valid number of days.", TOptionsPage::Intervals,
                      TOptionsField::MaxSickDays, 366, "You cannot have more than 365 sick days in a year.");
}

std::optional<TOptionsProblem> CheckRound(TOptionsSettings& s)
{
    // Only a choice other than None needs a factor; FirstNumber gives 0 for unreadable text, so
    // that is refused as well.
    if (s.RoundChoice == TRoundChoice::None || FirstNumber(s.Round) != 0)
        return std::nullopt;
    return Refused("You cannot have have a rounding factor of 0.", TOptionsPage::Reporting,
                   TOptionsField::Round);
}

std::optional<TOptionsProblem> CheckBackupTimerInterval(TOptionsSettings& s)
{
    // Any number DecimalWord accepts passes, 0 included.
    return CheckWhole(s.BackupTimerInterval, "is not a valid number of minutes.", TOptionsPage::General,
                      TOptionsField::BackupTimerInterval);
}

// The data folder's own "Reports" folder is what an empty field stands for, so it passes even
// before it exists.
std::optional<TOptionsProblem> CheckReportsPath(TOptionsSettings& s)
{
    const QString path = s.ReportsPath.trimmed();
    // Both sides get a trailing slash before comparing, so the path matches with or without one.
    const bool dataFolder = WithTrailingSlash(path) == WithTrailingSlash(s.DataPath + kReportsFolder);
    // A blank path passes; CopyReportingPage turns it into the data folder's Reports folder.
    if (path.isEmpty() || dataFolder || QFileInfo(path).isDir())
        return std::nullopt;
    return NotValid(s.ReportsPath, "is not a valid reports path.", TOptionsPage::Reporting,
                    TOptionsField::ReportsPath);
}

std::optional<TOptionsProblem> CheckWeekStart(TOptionsSettings& s)
{
    if (const std::optional<QString> listed = ListSpelling(s.WeekDays, s.WeekStart)) {
        s.WeekStart = *listed;
        return std::nullopt;
    }
    TOptionsProblem problem =
        NotValid(s.WeekStart, "is not a valid day.", TOptionsPage::Timesheet, TOptionsField::WeekStart);
    // An unknown day falls back to the list's first name, or WeekdayName(1) when the list is
    // empty; the problem still quotes the text entered.
    s.WeekStart = s.WeekDays.value(0, WeekdayName(1));
    return problem;
}

std::optional<TOptionsProblem> CheckPastTimeEntryPeriod(TOptionsSettings& s)
{
    return CheckWhole(s.PastTimeEntryPeriod, "is not a valid number of weeks.", TOptionsPage::Timesheet,
                      TOptionsField::PastTimeEntryPeriod, 53,
                      "You cannot have more than 52 weeks in a year.");
}

std::optional<TOptionsProblem> CheckTimesheetRows(TOptionsSettings& s)
{
    // Only whether it is a number is checked; CopyTimesheetPage raises 0 rows to 1.
    return CheckWhole(s.TimesheetRows, "is not a valid number of rows.", TOptionsPage::Timesheet,
                      TOptionsField::TimesheetRows);
}

std::optional<TOptionsProblem> CheckAccountColumnWidth(TOptionsSettings& s)
{
    return CheckWhole(s.TimesheetAccountColumnWidth, "is not a valid column width.", TOptionsPage::Timesheet,
                      TOptionsField::TimesheetAccountColumnWidth);
}

std::optional<TOptionsProblem> CheckSMTPPort(TOptionsSettings& s)
{
    // An empty port becomes 25 in the settings and then passes.
    if (s.SMTPPort.isEmpty())
        s.SMTPPort = kDefaultSMTPPort;
    return CheckWhole(s.SMTPPort, "is not a valid SMTP port.", TOptionsPage::EMail, TOptionsField::SMTPPort);
}

std::optional<TOptionsProblem> CheckDefaultFromAddress(TOptionsSettings& s)
{
    // An empty address passes here; CheckDefaultFromAddressGiven demands one when mail is on.
    if (s.DefaultFromEMailAddress.isEmpty() || IsValidEmailAddress(s.DefaultFromEMailAddress))
        return std::nullopt;
    return Refused("The entered default email address is not a valid email address.", TOptionsPage::EMail,
                   TOptionsField::DefaultFromEMailAddress);
}

std::optional<TOptionsProblem> CheckSMTPHostGiven(TOptionsSettings& s)
{
    // With MAPI no SMTP host is needed.
    if (!MailIsOn(s) || s.UseMAPI || !s.SMTPHost.isEmpty())
        return std::nullopt;
    return Refused("You must enter an SMTP mail host.", TOptionsPage::EMail, TOptionsField::SMTPHost);
}

std::optional<TOptionsProblem> CheckDefaultFromAddressGiven(TOptionsSettings& s)
{
    if (!MailIsOn(s) || !s.DefaultFromEMailAddress.isEmpty())
        return std::nullopt;
    return Refused("You must enter a default from email address.", TOptionsPage::EMail,
                   TOptionsField::DefaultFromEMailAddress);
}

std::optional<TOptionsProblem> CheckServerAddress(TOptionsSettings& s)
{
    if (IsValidHostName(s.IPAddress))
        return std::nullopt;
    return NotValid(s.IPAddress, "is not a valid IP address.", TOptionsPage::Network,
                    TOptionsField::IPAddress);
}

std::optional<TOptionsProblem> CheckServerPort(TOptionsSettings& s)
{
    // Any whole number up to 65535 passes.
    return CheckWhole(s.ServerPort, "is not a valid port number.", TOptionsPage::Network,
                      TOptionsField::ServerPort);
}

std::optional<TOptionsProblem> CheckProtocol(TOptionsSettings& s)
{
    // Only listed protocols pass; OfferedProtocols adds the configured one when it has a driver.
    if (const std::optional<QString> listed = ListSpelling(s.Protocols, s.Protocol)) {
        s.Protocol = *listed;
        return std::nullopt;
    }
    return NotValid(s.Protocol, "is not a valid Protocol.", TOptionsPage::Network, TOptionsField::Protocol);
}

std::optional<TOptionsProblem> CheckAdoParameters(TOptionsSettings& s)
{
    // The compare is case-sensitive; CheckProtocol runs first and stores the list's lowercase
    // "ado", so any spelling of it is caught here.
    if (s.Protocol != kAdoProtocol || s.DataBaseName.contains(kInitialCatalog))
        return std::nullopt;
    return Refused("For ADO connections you must setup the ADO parameters first.", TOptionsPage::Network,
                   TOptionsField::DataBaseName);
}

// The option pages, checked only with the database ready (the language and the division question
// come first).
const TCheck kPageChecks[] = {
    CheckMinimumBillingIncrement,
    CheckHoursPerWeek,
    CheckMaxHoursPerWeek,
    CheckHoursPerDay,
    CheckMaxSickDays,
    CheckRound,
    CheckBackupTimerInterval,
    CheckReportsPath,
    CheckWeekStart,
    CheckPastTimeEntryPeriod,
    CheckTimesheetRows,
    CheckAccountColumnWidth,
    CheckSMTPPort,
    CheckDefaultFromAddress,
    CheckSMTPHostGiven,
    CheckDefaultFromAddressGiven,
};

// The Network page, checked always: the connection is made from it whether or not the database is
// reachable, and a port that is no number could not be handed to the connection at all.
const TCheck kConnectionChecks[] = {
    CheckServerAddress,
    CheckServerPort,
    CheckProtocol,
    CheckAdoParameters,
};

// Runs the checks in array order and returns the first problem; later checks do not run, so their
// corrections to the settings are not made either.
template <size_t N>
std::optional<TOptionsProblem> FirstProblem(TOptionsSettings& s, const TCheck (&checks)[N])
{
    for (const TCheck check : checks)
        if (std::optional<TOptionsProblem> problem = check(s))
            return problem;
    return std::nullopt;
}

// Whole numbers that passed the checks; anything else keeps the current value.
void CopyWord(const QString& text, quint16& field)
{
    // Text DecimalWord refuses leaves the field as it was.
    if (const std::optional<quint16> number = DecimalWord(text))
        field = *number;
}

void CopyReal(const QString& text, double& field)
{
    // Text LocaleNumber refuses leaves the field as it was.
    if (const std::optional<double> number = LocaleNumber(text))
        field = *number;
}

// An emptied term takes the translated default word.
void CopyTerm(const QString& text, const char* defaultWord, QString& field)
{
    // The default word is translated at copy time, so an emptied term follows the current
    // language.
    field = text.isEmpty() ? TranslateMsg(QString::fromLatin1(defaultWord)) : text;
}

void CopyGeneralPage(const TOptionsSettings& s, TConfig& c)
{
    // Language is left to CopyOptionsToConfig, which reports its change.
    c.IDsInFirstColumn = s.IDsInFirstColumn;
    c.HideIDColumn = s.HideIDColumn;
    c.ShowTips = s.ShowTips;
    c.LimitProjectsByEmployee = s.LimitProjectsByEmployee;
    c.LimitTasksByEmployee = s.LimitTasksByEmployee;
    CopyReal(s.MinimumBillingIncrement, c.MinimumBillingIncrement);
    c.Font.Name = s.FontName;
    c.Font.Size = s.FontSize;
    c.UseWindowsLogin = s.UseWindowsLogin;
    c.AllowUserReporting = s.AllowUserReporting;
    c.UserCanChangeAccounts = s.UserCanChangeAccounts;
}

void CopyIntervalsPage(const TOptionsSettings& s, TConfig& c)
{
    CopyReal(s.HoursPerWeek, c.HoursPerWeek);
    CopyReal(s.MaxHoursPerWeek, c.MaxHoursPerWeek);
    c.EnforceMaxHoursPerWeek = s.EnforceMaxHoursPerWeek;
    CopyReal(s.HoursPerDay, c.HoursPerDay);
    CopyWord(s.MaxSickDays, c.MaxSickDays);
}

void CopyReportingPage(const TOptionsSettings& s, TConfig& c)
{
    // Three choices map onto two flags: None clears Rounding, Down sets Rounding without RoundUp.
    c.Rounding = s.RoundChoice != TRoundChoice::None;
    c.RoundUp = s.RoundChoice == TRoundChoice::Up;
    // Text that gives no number is copied as 0.
    c.Round = FirstNumber(s.Round);
    c.InvoicePrefix = s.InvoicePrefix;
    const QString reportsPath = s.ReportsPath.trimmed();
    c.ReportsPath = WithTrailingSlash(reportsPath.isEmpty() ? c.DataPath + kReportsFolder : reportsPath);
}

// The load rules of the shared options apply at once, so the running program sees what the next
// start will read.
void CopyTimesheetPage(const TOptionsSettings& s, TConfig& c)
{
    CopyWord(s.PastTimeEntryPeriod, c.PastTimeEntryPeriod);
    CopyWord(s.TimesheetRows, c.TimesheetRows);
    // A grid needs at least one row, so 0 becomes 1.
    if (c.TimesheetRows == 0)
        c.TimesheetRows = 1;
    CopyWord(s.TimesheetAccountColumnWidth, c.TimesheetAccountColumnWidth);
    // Widths 1 to 9 become 10; 0 stays 0.
    if (c.TimesheetAccountColumnWidth > 0 && c.TimesheetAccountColumnWidth < kNarrowestAccountColumn)
        c.TimesheetAccountColumnWidth = kNarrowestAccountColumn;
    // A negative period, which LoadTimesheetPage shows for values above 3, keeps the configured
    // one.
    if (s.TimesheetEntryPeriod >= 0)
        c.TimesheetEntryPeriod = static_cast<quint16>(s.TimesheetEntryPeriod);
    c.ManagersApproveTimesheets = s.ManagersApproveTimesheets;
    c.ManagersEditTimesheets = s.ManagersEditTimesheets;
    c.NoHolidaysOnWeekends = s.NoHolidaysOnWeekends;
    c.DailyComments = s.DailyComments;
    c.ForceClient = s.ForceClient;
    c.ForceProject = s.ForceProject;
    c.ForceTask = s.ForceTask;
    c.ForcePhase = s.ForcePhase;
    c.ForceAction = s.ForceAction;
    c.ManualTaskEntry = s.ManualTaskEntry;
    c.ManualPhaseEntry = s.ManualPhaseEntry;
    c.HideEquipment = s.HideEquipment;
    c.HideClientColumn = s.HideClientColumn;
    c.HideProjectColumn = s.HideProjectColumn;
    c.HideTaskColumn = s.HideTaskColumn;
    c.HidePhaseColumn = s.HidePhaseColumn;
    c.HideActionColumn = s.HideActionColumn;
    c.HideCommentsColumn = s.HideCommentsColumn;
}

void CopyTermsPage(const TOptionsSettings& s, TConfig& c)
{
    CopyTerm(s.EmployeeTerm, "Employee", c.EmployeeTerm);
    CopyTerm(s.ClientTerm, "Client", c.ClientTerm);
    CopyTerm(s.ProjectTerm, "Project", c.ProjectTerm);
    CopyTerm(s.TaskTerm, "Task", c.TaskTerm);
    CopyTerm(s.ActionTerm, "Action", c.ActionTerm);
    CopyTerm(s.PhaseTerm, "Phase", c.PhaseTerm);
}

void CopyMailPage(const TOptionsSettings& s, TConfig& c)
{
    c.SendEmailReminders = s.SendEmailReminders;
    c.EmailOnApproved = s.EmailOnApproved;
    // Without a mail object only the two flags are copied.
    if (!c.Mail)
        return;
    c.Mail->UseMAPI = s.UseMAPI;
    c.Mail->Authentication = s.Authentication;
    c.Mail->UseSSL = s.UseSSL;
    c.Mail->EMailLoginID = s.EMailLoginID;
    c.Mail->EMailPassword = s.EMailPassword;
    c.Mail->HostAddress = s.SMTPHost;
    CopyWord(s.SMTPPort, c.Mail->SMTPPort);
    c.Mail->From = s.DefaultFromEMailAddress;
}

void CopyDataPage(const TOptionsSettings& s, TConfig& c)
{
    // Trimmed and slash-ended: " /data " gives "/data/".
    c.DataPath = WithTrailingSlash(s.DataPath.trimmed());
    c.AutoBackup = s.AutoBackup;
    CopyWord(s.BackupTimerInterval, c.BackupTimerInterval);
}

void LoadMailPage(const TConfig& c, TOptionsSettings& s)
{
    s.SendEmailReminders = c.SendEmailReminders;
    s.EmailOnApproved = c.EmailOnApproved;
    // Without a mail object the mail fields keep their TOptionsSettings defaults.
    if (!c.Mail)
        return;
    s.UseMAPI = c.Mail->UseMAPI;
    s.Authentication = c.Mail->Authentication;
    s.UseSSL = c.Mail->UseSSL;
    s.EMailLoginID = c.Mail->EMailLoginID;
    s.EMailPassword = c.Mail->EMailPassword;
    s.SMTPHost = c.Mail->HostAddress;
    s.SMTPPort = QString::number(c.Mail->SMTPPort);
    s.DefaultFromEMailAddress = c.Mail->From;
}

void LoadTimesheetPage(const TConfig& c, TOptionsSettings& s)
{
    s.WeekDays = WeekDayNames();
    // value() gives an empty text when StartOfWeek is outside 0 to 6, and CheckWeekStart then
    // reports it.
    s.WeekStart = s.WeekDays.value(c.StartOfWeek);
    s.PastTimeEntryPeriod = QString::number(c.PastTimeEntryPeriod);
    s.TimesheetRows = QString::number(c.TimesheetRows);
    s.TimesheetAccountColumnWidth = QString::number(c.TimesheetAccountColumnWidth);
    // Periods above 3 become -1, which CopyOptionsToConfig and CopyTimesheetPage take as
    // unchanged.
    s.TimesheetEntryPeriod = c.TimesheetEntryPeriod <= 3 ? c.TimesheetEntryPeriod : -1;
    s.ManagersApproveTimesheets = c.ManagersApproveTimesheets;
    s.ManagersEditTimesheets = c.ManagersEditTimesheets;
    s.NoHolidaysOnWeekends = c.NoHolidaysOnWeekends;
    s.DailyComments = c.DailyComments;
    s.ForceClient = c.ForceClient;
    s.ForceProject = c.ForceProject;
    s.ForceTask = c.ForceTask;
    s.ForcePhase = c.ForcePhase;
    s.ForceAction = c.ForceAction;
    s.ManualTaskEntry = c.ManualTaskEntry;
    s.ManualPhaseEntry = c.ManualPhaseEntry;
    s.HideEquipment = c.HideEquipment;
    s.HideClientColumn = c.HideClientColumn;
    s.HideProjectColumn = c.HideProjectColumn;
    s.HideTaskColumn = c.HideTaskColumn;
    s.HidePhaseColumn = c.HidePhaseColumn;
    s.HideActionColumn = c.HideActionColumn;
    s.HideCommentsColumn = c.HideCommentsColumn;
}

TRoundChoice RoundChoiceOf(const TConfig& c)
{
    // RoundUp is ignored while Rounding is off.
    if (!c.Rounding)
        return TRoundChoice::None;
    return c.RoundUp ? TRoundChoice::Up : TRoundChoice::Down;
}

} // namespace

QStringList OfferedProtocols(const QString& configuredProtocol)
{
    QStringList protocols = {"ado",         "mysql",        "mysql-4.1",    "mysql-5",
                             "postgresql",  "postgresql-7", "postgresql-8", "interbase-5",
                             "interbase-6", "firebird-1.0", "firebird-1.5", "firebird-2.0",
                             "mssql",       "sybase",       "oracle",       "db2"};
    // The configured protocol is added when no listed one matches it regardless of case and
    // DialectFor names a driver for it.
    const bool listed = ListSpelling(protocols, configuredProtocol).has_value();
    if (!listed && !configuredProtocol.isEmpty() && !DialectFor(configuredProtocol).Driver.isEmpty())
        protocols.append(configuredProtocol);
    return protocols;
}

QStringList AvailableLanguages(const QString& dataPath)
{
    const QDir folder(dataPath + kLanguagesFolder);
    QStringList languages;
    // Only *.lng files, matched case-sensitively and sorted by name; French.lng gives "French".
    const QStringList files =
        folder.entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
    for (const QString& file : files)
        languages.append(QFileInfo(file).completeBaseName());
    return languages;
}

QStringList OfferedLanguages(const QString& dataPath)
{
    QStringList languages = AvailableLanguages(dataPath);
    // English goes first unless a file already supplies it, which keeps its sorted place.
    if (!languages.contains(kEnglish))
        languages.prepend(kEnglish);
    return languages;
}

QStringList WeekDayNames()
{
    QStringList names;
    // Day 1 sits at index 0; CopyOptionsToConfig stores the chosen index as StartOfWeek.
    for (int day = 1; day <= 7; ++day)
        names.append(WeekdayName(day));
    return names;
}

std::optional<quint16> DecimalWord(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    int value = 0;
    // Any Unicode decimal digit counts, so digits of other scripts give their values;
    // CopyConnectionToConfig relies on this.
    for (const char32_t c : text.toUcs4()) {
        if (!QChar::isDigit(c))
            return std::nullopt;
        value = value * 10 + QChar::digitValue(c);
        // Stops as soon as the value passes 65535, so a long digit string cannot overflow: "65536"
        // fails, "0065535" passes.
        if (value > 0xFFFF)
            return std::nullopt;
    }
    return static_cast<quint16>(value);
}

std::optional<double> LocaleNumber(const QString& text)
{
    bool ok = false;
    // Surrounding blanks are ignored, and infinity and NaN are refused.
    const double value = UserNumberFormat().toDouble(QStringView(text).trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double FirstNumber(const QString& text)
{
    try {
        // Text ExtractNumber cannot convert gives 0 instead of the exception.
        return ExtractNumber(text);
    } catch (const EConvertError&) {
        return 0;
    }
}

QString HoursText(double value)
{
    // Two decimals: 7.5 gives "7.50" where '.' is the decimal point.
    return UserNumberFormat().toString(value, 'f', 2);
}

QString RoundText(double value)
{
    // The shortest form that reads back exactly: 0.25 gives "0.25", 15 gives "15".
    return UserNumberFormat().toString(value, 'g', QLocale::FloatingPointShortest);
}

TOptionsSettings OptionsSettingsFromConfig(const TConfig& c, bool security)
{
    TOptionsSettings s;
    s.IDsInFirstColumn = c.IDsInFirstColumn;
    s.HideIDColumn = c.HideIDColumn;
    s.ShowTips = c.ShowTips;
    s.LimitProjectsByEmployee = c.LimitProjectsByEmployee;
    s.LimitTasksByEmployee = c.LimitTasksByEmployee;
    s.MinimumBillingIncrement = HoursText(c.MinimumBillingIncrement);
    s.FontName = c.Font.Name;
    s.FontSize = c.Font.Size;
    // The languages come from the data folder's Languages subfolder.
    s.Languages = OfferedLanguages(c.DataPath);
    s.Language = c.Language;
    s.Security = security;
    s.UseWindowsLogin = c.UseWindowsLogin;
    s.AllowUserReporting = c.AllowUserReporting;
    s.UserCanChangeAccounts = c.UserCanChangeAccounts;

    s.HoursPerWeek = HoursText(c.HoursPerWeek);
    s.MaxHoursPerWeek = HoursText(c.MaxHoursPerWeek);
    s.EnforceMaxHoursPerWeek = c.EnforceMaxHoursPerWeek;
    s.HoursPerDay = HoursText(c.HoursPerDay);
    s.MaxSickDays = QString::number(c.MaxSickDays);

    s.RoundChoice = RoundChoiceOf(c);
    s.Round = RoundText(c.Round);
    s.InvoicePrefix = c.InvoicePrefix;
    s.ReportsPath = c.ReportsPath;

    LoadTimesheetPage(c, s);
    s.DefaultToPreviousWeeksTimesheet = c.DefaultToPreviousWeeksTimesheet;
    s.IncludePreviousData = c.IncludePreviousData;

    s.EmployeeTerm = c.EmployeeTerm;
    s.ClientTerm = c.ClientTerm;
    s.ProjectTerm = c.ProjectTerm;
    s.TaskTerm = c.TaskTerm;
    s.ActionTerm = c.ActionTerm;
    s.PhaseTerm = c.PhaseTerm;

    LoadMailPage(c, s);

    s.DataPath = c.DataPath;
    s.AutoBackup = c.AutoBackup;
    s.BackupTimerInterval = QString::number(c.BackupTimerInterval);

    s.IPAddress = c.IPAddress;
    // The configured protocol is offered only when OfferedProtocols accepts it; otherwise
    // CheckProtocol refuses it.
    s.Protocols = OfferedProtocols(c.Protocol);
    s.Protocol = c.Protocol;
    s.ServerPort = c.ServerPort;
    s.DataBaseName = c.DataBaseName;
    s.DBUserName = c.DBUserName;
    s.DBPassword = c.DBPassword;
    s.HandheldFolder = c.HandheldFolder;
    return s;
}

TOptionsCheckResult CheckOptions(TOptionsSettings& settings, const TOptionsCheckContext& context)
{
    TOptionsCheckResult result;
    // Without a ready database only the connection checks run, so the Network page can still be
    // corrected.
    if (context.DatabaseReady) {
        result.Problem = CheckLanguage(settings);
        if (result.Problem)
            return result;
        // A callback answering no stops the check with Continue false and no problem.
        if (context.ContinueWithoutDivision && !context.ContinueWithoutDivision()) {
            result.Continue = false;
            return result;
        }
        result.Problem = FirstProblem(settings, kPageChecks);
        if (result.Problem)
            return result;
    }
    // Reached after the page checks pass, or directly when the database is not ready.
    result.Problem = FirstProblem(settings, kConnectionChecks);
    return result;
}

TOptionsChanges CopyOptionsToConfig(const TOptionsSettings& settings, TConfig& config)
{
    TOptionsChanges changes;
    // Computed before any copy, while config still holds the old values.
    changes.ReLoadTimeSheet =
        settings.IDsInFirstColumn != config.IDsInFirstColumn ||
        (settings.TimesheetEntryPeriod >= 0 && settings.TimesheetEntryPeriod != config.TimesheetEntryPeriod);
    CopyGeneralPage(settings, config);
    // A case-sensitive compare; CheckLanguage has already put the list's spelling in place.
    if (settings.Language != config.Language) {
        config.Language = settings.Language;
        changes.LanguageChanged = true;
    }
    CopyIntervalsPage(settings, config);
    CopyReportingPage(settings, config);
    CopyDataPage(settings, config);
    // indexOf is case-sensitive, relying on CheckWeekStart's spelling; an unmatched day gives -1
    // and keeps the old start.
    const int startOfWeek = static_cast<int>(settings.WeekDays.indexOf(settings.WeekStart));
    if (startOfWeek >= 0 && startOfWeek != config.StartOfWeek) {
        config.StartOfWeek = static_cast<quint16>(startOfWeek);
        changes.StartOfWeekChanged = true;
    }
    CopyTimesheetPage(settings, config);
    CopyTermsPage(settings, config);
    CopyMailPage(settings, config);
    // The previous-week options have no page copier and are set here.
    config.DefaultToPreviousWeeksTimesheet = settings.DefaultToPreviousWeeksTimesheet;
    config.IncludePreviousData = settings.IncludePreviousData;
    return changes;
}

bool ConnectionChanged(const TOptionsSettings& settings, const TConfig& config)
{
    // DBPassword is not compared, so a changed password alone reports no change.
    return settings.Protocol != config.Protocol || settings.DataBaseName != config.DataBaseName ||
           settings.DBUserName != config.DBUserName || settings.ServerPort != config.ServerPort ||
           settings.IPAddress != config.IPAddress;
}

void CopyConnectionToConfig(const TOptionsSettings& settings, TConfig& config)
{
    config.Protocol = settings.Protocol;
    config.DataBaseName = settings.DataBaseName;
    config.DBUserName = settings.DBUserName;
    config.DBPassword = settings.DBPassword;
    config.IPAddress = settings.IPAddress;
    // The port in plain ASCII digits, whatever script it was typed in, so the connection can read it.
    const std::optional<quint16> port = DecimalWord(settings.ServerPort);
    // A port DecimalWord refuses is copied as typed.
    config.ServerPort = port ? QString::number(*port) : settings.ServerPort;
}

void CopyLocalOptionsToConfig(const TOptionsSettings& settings, TConfig& config)
{
    // Only the handheld folder is copied here, with surrounding blanks removed.
    config.HandheldFolder = settings.HandheldFolder.trimmed();
}
