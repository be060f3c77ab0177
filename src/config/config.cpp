/*
 * Holds the program's settings in the global Config and moves them between three stores: a machine
 * file under the common documents folder, a user file under the user's documents folder, and a
 * shared options record per division that passes through a transfer file in the data folder. Most
 * settings are listed in tables of section, key, member pointer and default, which one set of
 * template functions reads and writes, so a setting added to a table is loaded and saved with no
 * further code. The constructor reads every store from an empty file to set the defaults.
 * Initialize then resolves the folders and loads the machine and user files, and LoadOptions
 * applies the shared record once DivisionID is known. Log lines written before the data folder is
 * known are held and written once LoadMachineOptions sets it.
 */
#include "config/config.h"

#include "config/localizer.h"
#include "config/shared_options.h"
#include "data/scrambling.h"
#include "platform/help.h"
#include "platform/ini_file.h"
#include "util/errors.h"
#include "util/log_file.h"
#include "util/messages.h"
#include "util/quor_time.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QStringDecoder>

#include <algorithm>

TConfig* Config = nullptr;

namespace {

const QString kCompanyFolder = QStringLiteral("Quorvane/");
const QString kProgramFolder = QStringLiteral("Tallyhour/");
const QString kReportsFolder = QStringLiteral("Reports");
const QString kLanguagesFolder = QStringLiteral("Languages/");
const QString kDefaultTimeSheetFile = QStringLiteral("DefaultTimeSheet.csv");
const QString kBuild = QStringLiteral("5.121");
const QString kDefaultIPAddress = QStringLiteral("127.0.0.1");
const QString kDefaultAdministratorPassword = QStringLiteral("tulip");

const QString kOptions = QStringLiteral("Options");
const QString kDefaults = QStringLiteral("Defaults");
const QString kMailOptions = QStringLiteral("MailOptions");
const QString kLocks = QStringLiteral("Locks");
const QString kSettings = QStringLiteral("Settings");

// The narrowest account column width accepted; a width of 0 is left as it is.
constexpr quint16 kNarrowestAccountColumn = 10;

// One stored setting: the section and key that hold it, the field and its default.
template <typename T, typename Default = T> struct TStoredField
{
    const char* Section;
    const char* Key;
    T TConfig::*Field;
    Default Value;
};
using TTextField = TStoredField<QString, const char*>;
using TWordField = TStoredField<quint16>;
using TRealField = TStoredField<double>;
using TFlagField = TStoredField<bool>;

// Settings of this computer, kept in the machine file.
const TTextField kMachineTexts[] = {
    {"Options", "Port", &TConfig::ServerPort, "0"},
    {"Options", "Protocol", &TConfig::Protocol, "mysql"},
    {"Options", "DataBaseName", &TConfig::DataBaseName, "qvhs"},
    {"Options", "DBUserName", &TConfig::DBUserName, "root"},
};

// Settings of this user, kept in the user file alongside kUserFlags.
const TWordField kUserWords[] = {
    {"Defaults", "StartingTip", &TConfig::StartingTip, 1},
    {"Defaults", "LastTable", &TConfig::LastTable, 0},
    {"Defaults", "LastTableTab", &TConfig::LastTableTab, 0},
};

const TFlagField kUserFlags[] = {
    {"Defaults", "ShowTips", &TConfig::ShowTips, true},
    {"Defaults", "DefaultToPreviousWeeksTimesheet", &TConfig::DefaultToPreviousWeeksTimesheet, false},
    {"Defaults", "IncludePreviousData", &TConfig::IncludePreviousData, false},
    {"Options", "NewExpenseRecordAfterSave", &TConfig::NewExpenseRecordAfterSave, false},
    {"Options", "ClearFieldsOnNewExpenseRecord", &TConfig::ClearFieldsOnNewExpenseRecord, false},
};

// The organisation's words; an empty stored word also takes the default.
const TTextField kTerms[] = {
    {"Options", "ActionTerm", &TConfig::ActionTerm, "Action"},
    {"Options", "EmployeeTerm", &TConfig::EmployeeTerm, "Employee"},
    {"Options", "ClientTerm", &TConfig::ClientTerm, "Client"},
    {"Options", "PhaseTerm", &TConfig::PhaseTerm, "Phase"},
    {"Options", "ProjectTerm", &TConfig::ProjectTerm, "Project"},
    {"Options", "TaskTerm", &TConfig::TaskTerm, "Task"},
};

// This table and the ones below are read from and written to the shared options record.
const TTextField kSharedTexts[] = {
    {"Options", "InvoicePrefix", &TConfig::InvoicePrefix, ""},
    {"Options", "Language", &TConfig::Language, "English"},
};

const TWordField kSharedWords[] = {
    {"Options", "BackupTimerInterval", &TConfig::BackupTimerInterval, 60},
    {"Options", "TimesheetEntryPeriod", &TConfig::TimesheetEntryPeriod, 1},
    {"Options", "PastTimeEntryPeriod", &TConfig::PastTimeEntryPeriod, 0},
    {"Options", "MaxSickDays", &TConfig::MaxSickDays, 3},
    {"Options", "TimesheetRows", &TConfig::TimesheetRows, 10},
    {"Options", "TimesheetAccountColumnWidth", &TConfig::TimesheetAccountColumnWidth, 0},
    {"Options", "DayOfWeek", &TConfig::StartOfWeek, 1},
};

const TRealField kSharedReals[] = {
    {"Options", "HoursPerWeek", &TConfig::HoursPerWeek, 40.0},
    {"Options", "MaxHoursPerWeek", &TConfig::MaxHoursPerWeek, 0.0},
    {"Options", "HoursPerDay", &TConfig::HoursPerDay, 8.0},
    {"Options", "Round", &TConfig::Round, 0.001},
    {"Options", "MinBill", &TConfig::MinimumBillingIncrement, 0.0},
};

const TFlagField kSharedFlags[] = {
    {"MailOptions", "SendEmailReminders", &TConfig::SendEmailReminders, false},
    {"MailOptions", "EmailOnApproved", &TConfig::EmailOnApproved, false},
    {"Options", "EnforceMaxHoursPerWeek", &TConfig::EnforceMaxHoursPerWeek, false},
    {"Options", "AutoBackup", &TConfig::AutoBackup, true},
    {"Options", "NoHolidaysOnWeekends", &TConfig::NoHolidaysOnWeekends, true},
    {"Options", "DailyComments", &TConfig::DailyComments, false},
    {"Options", "HideEquipment", &TConfig::HideEquipment, true},
    {"Options", "HideClientColumn", &TConfig::HideClientColumn, false},
    {"Options", "HideProjectColumn", &TConfig::HideProjectColumn, false},
    {"Options", "HideTaskColumn", &TConfig::HideTaskColumn, false},
    {"Options", "HidePhaseColumn", &TConfig::HidePhaseColumn, true},
    {"Options", "HideActionColumn", &TConfig::HideActionColumn, true},
    {"Options", "HideCommentsColumn", &TConfig::HideCommentsColumn, false},
    {"Options", "ManualTaskEntry", &TConfig::ManualTaskEntry, false},
    {"Options", "ManualPhaseEntry", &TConfig::ManualPhaseEntry, false},
    {"Options", "ForceTask", &TConfig::ForceTask, false},
    {"Options", "ForceProject", &TConfig::ForceProject, false},
    {"Options", "ForceClient", &TConfig::ForceClient, false},
    {"Options", "ForcePhase", &TConfig::ForcePhase, false},
    {"Options", "ForceAction", &TConfig::ForceAction, false},
    {"Options", "UseWindowsLogin", &TConfig::UseWindowsLogin, false},
    {"Options", "AllowUserReporting", &TConfig::AllowUserReporting, true},
    {"Options", "UserCanChangeAccounts", &TConfig::UserCanChangeAccounts, false},
    {"Options", "ManagersApproveTimesheets", &TConfig::ManagersApproveTimesheets, false},
    {"Options", "ManagersEditTimesheets", &TConfig::ManagersEditTimesheets, true},
    {"Options", "LimitProjectsByEmployee", &TConfig::LimitProjectsByEmployee, false},
    {"Options", "LimitTasksByEmployee", &TConfig::LimitTasksByEmployee, false},
    {"Options", "IDInPullDowns", &TConfig::IDsInFirstColumn, false},
    {"Options", "HideIDColumn", &TConfig::HideIDColumn, false},
    {"Options", "Rounding", &TConfig::Rounding, true},
    {"Options", "RoundUp", &TConfig::RoundUp, false},
    {"Options", "DefaultPrevWeek", &TConfig::DefaultPrevWeek, false},
};

template <size_t N> void ReadTexts(TConfig& config, const TIniFile& ini, const TTextField (&fields)[N])
{
    for (const TTextField& f : fields)
        config.*f.Field = ini.ReadString(f.Section, f.Key, QString::fromLatin1(f.Value));
}

template <size_t N> void WriteTexts(const TConfig& config, TIniFile& ini, const TTextField (&fields)[N])
{
    for (const TTextField& f : fields)
        ini.WriteString(f.Section, f.Key, config.*f.Field);
}

// A value outside 0 to 65535 is no valid setting: it takes the default rather than wrapping round.
quint16 ReadWord(const TIniFile& ini, const QString& section, const QString& key, quint16 defaultValue)
{
    const int value = ini.ReadInteger(section, key, defaultValue);
    // Example: "70000" or "-5" gives the default, and "25" gives 25.
    return value >= 0 && value <= 0xFFFF ? static_cast<quint16>(value) : defaultValue;
}

template <size_t N> void ReadWords(TConfig& config, const TIniFile& ini, const TWordField (&fields)[N])
{
    for (const TWordField& f : fields)
        config.*f.Field = ReadWord(ini, f.Section, f.Key, f.Value);
}

template <size_t N> void WriteWords(const TConfig& config, TIniFile& ini, const TWordField (&fields)[N])
{
    for (const TWordField& f : fields)
        ini.WriteInteger(f.Section, f.Key, config.*f.Field);
}

template <size_t N> void ReadReals(TConfig& config, const TIniFile& ini, const TRealField (&fields)[N])
{
    for (const TRealField& f : fields)
        config.*f.Field = ini.ReadFloat(f.Section, f.Key, f.Value);
}

template <size_t N> void WriteReals(const TConfig& config, TIniFile& ini, const TRealField (&fields)[N])
{
    for (const TRealField& f : fields)
        ini.WriteFloat(f.Section, f.Key, config.*f.Field);
}

template <size_t N> void ReadFlags(TConfig& config, const TIniFile& ini, const TFlagField (&fields)[N])
{
    for (const TFlagField& f : fields)
        config.*f.Field = ini.ReadBool(f.Section, f.Key, f.Value);
}

template <size_t N> void WriteFlags(const TConfig& config, TIniFile& ini, const TFlagField (&fields)[N])
{
    for (const TFlagField& f : fields)
        ini.WriteBool(f.Section, f.Key, config.*f.Field);
}

QDateTime ReadDays(const TIniFile& ini, const QString& section, const QString& key)
{
    // The time is stored as a number of days; a missing key reads as 0.
    return DaysToDateTime(ini.ReadFloat(section, key, 0.0));
}

void WriteDays(TIniFile& ini, const QString& section, const QString& key, const QDateTime& dateTime)
{
    ini.WriteFloat(section, key, DateTimeToDays(dateTime));
}

QColor SystemTextColor()
{
    // Without a GUI application, as in tests, there is no palette to ask.
    if (!qGuiApp)
        return QColor(Qt::black);
    return QGuiApplication::palette().color(QPalette::WindowText);
}

// Colours are stored as the decimal number 0xRRGGBB.
QColor ReadColor(const TIniFile& ini, const QString& section, const QString& key)
{
    // A missing key reads as -1 and so also gives the system text colour.
    const int value = ini.ReadInteger(section, key, -1);
    if (value < 0 || value > 0xFFFFFF)
        return SystemTextColor();
    return QColor::fromRgb(static_cast<QRgb>(value));
}

int ColorValue(const QColor& color)
{
    // Drops the alpha byte so the stored number stays within 0xFFFFFF and ReadColor accepts it
    // again.
    return static_cast<int>(color.rgb() & 0xFFFFFF);
}

// Passwords are scrambled as their UTF-8 bytes, one code-page character per byte, so that every
// character survives the single-byte scrambling. A value that is no UTF-8 was written in the code
// page itself and is taken as it is.
QString PasswordAsBytes(const QString& password)
{
    return CodePageToText(password.toUtf8());
}

QString PasswordFromBytes(const QString& codePageText)
{
    // Stateless, so every call starts fresh; hasError tells whether any byte failed to decode.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString password = utf8.decode(TextToCodePage(codePageText));
    return utf8.hasError() ? codePageText : password;
}

QString StoredDatabasePassword(const QString& password)
{
    // The database and administrator passwords go through ShiftPassword, the mail password through
    // ScramblePassword. Each Stored function is undone by its FromStored partner.
    return EncodeForIni(ShiftPassword(PasswordAsBytes(password)));
}

QString DatabasePasswordFromStored(const QString& stored)
{
    return PasswordFromBytes(UnshiftPassword(DecodeFromIni(stored)));
}

QString StoredMailPassword(const QString& password)
{
    return EncodeForIni(ScramblePassword(PasswordAsBytes(password)));
}

QString MailPasswordFromStored(const QString& stored)
{
    return PasswordFromBytes(UnscramblePassword(DecodeFromIni(stored)));
}

// A null time stamp stands for "never": everything real is later.
bool IsLater(const QDateTime& candidate, const QDateTime& reference)
{
    // Example: after Initialize the reference is null, so any valid fetched stamp counts as later.
    // A null fetched stamp never does.
    if (!candidate.isValid())
        return false;
    return !reference.isValid() || candidate > reference;
}

void ShowFailure(const std::exception& e, const QString& caption)
{
    MsgBox(TranslateMsg(ExceptionText(e)), TranslateMsg(caption), mbOK | mbIconError);
}

bool FolderExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// A text used inside a file name: "%", path separators and control characters become %XX, so the
// name cannot reach outside its folder and two different texts never give the same name.
QString EscapeForFileName(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        // Example: "A/1" gives "A%2F1" and "50%" gives "50%25". Because "%" itself is escaped, the
        // input "A%2F1" becomes "A%252F1" and cannot collide with the first.
        if (c == u'%' || c == u'/' || c == u'\\' || c.unicode() < 0x20)
            escaped +=
                QStringLiteral("%%1").arg(static_cast<uint>(c.unicode()), 2, 16, QLatin1Char('0')).toUpper();
        else
            escaped += c;
    }
    return escaped;
}

// The last path element of a language name, so a stored name cannot point outside the folder.
QString LanguageFileBaseName(const QString& language)
{
    // Example: "../x/German" gives "German". With no separator both searches give -1 and the whole
    // name is kept.
    const qsizetype separator = std::max(language.lastIndexOf(u'/'), language.lastIndexOf(u'\\'));
    return language.mid(separator + 1);
}

} // namespace

TConfig::TConfig() : Localizer(std::make_unique<TLocalizer>()), folderLookup_(SystemSpecialFolders)
{
    try {
        // A failure here is logged and leaves Mail null; every use of Mail in this file checks for
        // that.
        Mail = std::make_unique<TMail>();
        Mail->Translate = TranslateMsg;
    } catch (const std::exception& e) {
        LogQuietly(ExceptionText(e));
    }
    SQLTrue = QStringLiteral("1");
    SQLFalse = QStringLiteral("0");
    EmptyingTable = false;
    CascadedDeletes = false;
    // Until the files are read every setting has its default, as an empty file gives.
    const TIniFile empty;
    // These three calls read nothing from disk; they only set each value to its default.
    ReadMachineFile(empty);
    ReadUserFile(empty);
    ReadSharedFile(empty);
}

TConfig::~TConfig()
{
    // Only a log that still points at this object's file is detached; a log set elsewhere is left
    // alone.
    if (!DataPath.isEmpty() && ErrorLogFile() == DataPath + QLatin1String(kErrorLogFileName))
        SetErrorLogFile(QString());
}

void TConfig::Initialize()
{
    // Cleared so that the first LoadOptions after this always applies a stamped record.
    SharedConfigTimeStamp = QDateTime();
    AppPath = WithTrailingSlash(QCoreApplication::applicationDirPath());
    SQLTrue = QStringLiteral("1");
    SQLFalse = QStringLiteral("0");
    const TSpecialFolders folders = folderLookup_();
    // The order matters: UserDataPath must be set before MoveOldFiles moves files into it and
    // before ResolveMachineDataPath may fall back to it.
    ResolveUserDataPath(folders);
    MoveOldFiles(folders);
    ResolveMachineDataPath(folders);
    MachineIniFile = MachineDataPath + QLatin1String(kOptionsFileName);
    UserIniFile = UserDataPath + QLatin1String(kOptionsFileName);
    // LoadMachineOptions sets DataPath and flushes the held log lines, so lines logged in the
    // steps above are written at this point.
    LoadMachineOptions();
    WarnWhenMachineFolderMissing();
    LoadUserOptions();
    LastReportFromDate = QDateTime();
    LastReportToDate = QDateTime();
    ApplyNumericMonthToShortDateFormat();
}

QString TConfig::GetUserDataPath()
{
    const QString documents = folderLookup_().Documents;
    // ResolveUserDataPath catches this and falls back to the platform's fallback root.
    if (documents.isEmpty())
        throw TError(QStringLiteral("The documents folder cannot be determined."));
    const QString path = WithTrailingSlash(documents) + kCompanyFolder;
    QDir().mkpath(path);
    return path;
}

void TConfig::ResolveUserDataPath(const TSpecialFolders& folders)
{
    try {
        UserDataPath = GetUserDataPath();
    } catch (const TError&) {
        // Goes to the pending lines, because DataPath is still empty at this stage.
        LogQuietly(QStringLiteral("Could not locate My Documents folder"));
        UserDataPath = WithTrailingSlash(folders.FallbackRoot) + kCompanyFolder;
        QDir().mkpath(UserDataPath);
    }
}

void TConfig::MoveOldFiles(const TSpecialFolders& folders) const
{
    if (folders.AppData.isEmpty() || !FolderExists(UserDataPath))
        return;
    const QString oldFolder = WithTrailingSlash(folders.AppData) + kCompanyFolder;
    for (const QString& name : {QString::fromLatin1(kOptionsFileName), kDefaultTimeSheetFile}) {
        const QString source = oldFolder + name;
        const QString target = UserDataPath + name;
        // A file is moved only when the new folder holds none of that name, so nothing already
        // there is overwritten.
        if (QFile::exists(source) && !QFile::exists(target))
            QFile::rename(source, target);
    }
}

void TConfig::ResolveMachineDataPath(const TSpecialFolders& folders)
{
    QString common = WithTrailingSlash(folders.CommonDocuments);
    if (common.isEmpty()) {
        LogQuietly(QStringLiteral("Could not locate Common Documents folder"));
        common = UserDataPath;
    }
    MachineDataPath = common + kCompanyFolder;
    // Mail is given the machine path as well, when it exists.
    if (Mail)
        Mail->MachineDataPath = MachineDataPath;
}

// The fall-backs always give a name, so what can go wrong is a folder that could not be made.
void TConfig::WarnWhenMachineFolderMissing()
{
    if (FolderExists(MachineDataPath))
        return;
    MsgBox(TranslateMsg(QStringLiteral("Documents folder does not exist.")),
           TranslateMsg(QStringLiteral("Missing folder")), mbOK | mbIconWarning);
    if (!MachineDataPath.isEmpty())
        QDir().mkpath(MachineDataPath);
}

void TConfig::ApplyNumericMonthToShortDateFormat()
{
    SetShortDateFormat(WithNumericMonth(ShortDateFormat()));
}

QString TConfig::GetQuickBooksCompanyFile() const
{
    return QString();
}

QString TConfig::TransferFileName(const QString& divisionID) const
{
    // Example: division "A/1" gives DataPath + "A%2F1" + the options file name. LockConfig passes
    // an empty division, which gives the options file name alone in DataPath.
    return DataPath + EscapeForFileName(divisionID) + QLatin1String(kOptionsFileName);
}

// ---- machine file ----

void TConfig::LoadMachineOptions()
{
    DataPath = MachineDataPath + kProgramFolder;
    QDir().mkpath(DataPath);
    // The log file moves into the data folder before the machine file is read, so read errors can
    // be logged there.
    SetErrorLogFile(DataPath + QLatin1String(kErrorLogFileName));
    FlushPendingLogLines();
    try {
        // Failures are shown as a message box rather than thrown, so Initialize carries on.
        ReadMachineFile(TIniFile(MachineIniFile));
    } catch (const std::exception& e) {
        ShowFailure(e, QStringLiteral("Write error"));
    }
}

void TConfig::ReadMachineFile(const TIniFile& ini)
{
    IPAddress = ini.ReadString(kOptions, QStringLiteral("IPAddr"), kDefaultIPAddress);
    // A key that is present but empty also takes the default address.
    if (IPAddress.isEmpty())
        IPAddress = kDefaultIPAddress;
    ReadTexts(*this, ini, kMachineTexts);
    // An empty port, as a hand-edited file may hold, is the database's own port, as the default
    // "0" is; any other text that is not a number is left for the connection to refuse.
    if (ServerPort.trimmed().isEmpty())
        ServerPort = QStringLiteral("0");
    DBPassword = DatabasePasswordFromStored(ini.ReadString(kOptions, QStringLiteral("DBPassword"), {}));
    AdministratorPassword =
        DatabasePasswordFromStored(ini.ReadString(kOptions, QStringLiteral("AdministratorPassword"), {}));
    // An empty or missing stored password falls back to the built-in administrator password.
    if (AdministratorPassword.isEmpty())
        AdministratorPassword = kDefaultAdministratorPassword;
    ReadUpdateAddresses(ini);
}

void TConfig::ReadUpdateAddresses(const TIniFile& ini)
{
    const auto address = [&ini](const char* key, const char* fallback) {
        // Blank or whitespace-only entries take the built-in address.
        const QString stored = ini.ReadString(QStringLiteral("Update"), QLatin1String(key), {}).trimmed();
        return stored.isEmpty() ? QString::fromLatin1(fallback) : stored;
    };
    VersionFileURL = address("VersionFileURL", kVersionFileAddress);
    SetupProgramURL = address("SetupProgramURL", kSetupProgramAddress);
    ManualArchiveURL = address("ManualArchiveURL", kManualArchiveAddress);
}

void TConfig::SaveMachineOptions()
{
    try {
        TIniFile ini(MachineIniFile);
        WriteMachineFile(ini);
        ini.Save(MachineIniFile, true);
    } catch (const std::exception& e) {
        ShowFailure(e, QStringLiteral("Machine settings write error"));
    }
}

void TConfig::WriteMachineFile(TIniFile& ini) const
{
    ini.WriteString(kOptions, QStringLiteral("DataPath"), DataPath);
    ini.WriteString(kOptions, QStringLiteral("IPAddr"), IPAddress);
    WriteTexts(*this, ini, kMachineTexts);
    ini.WriteString(kOptions, QStringLiteral("DBPassword"), StoredDatabasePassword(DBPassword));
    ini.WriteString(kOptions, QStringLiteral("AdministratorPassword"),
                    StoredDatabasePassword(AdministratorPassword));
}

// ---- user file ----

void TConfig::LoadUserOptions()
{
    try {
        ReadUserFile(TIniFile(UserIniFile));
    } catch (const std::exception& e) {
        ShowFailure(e, QStringLiteral("Write error"));
    }
}

void TConfig::ReadUserFile(const TIniFile& ini)
{
    QRCompanyFile = ini.ReadString(kDefaults, QStringLiteral("QRCompanyFile"), {});
    if (QRCompanyFile.isEmpty())
        QRCompanyFile = GetQuickBooksCompanyFile();
    // Before any login is recorded, the last login defaults to Administrator.
    LastLogin = ini.ReadString(kDefaults, QStringLiteral("LastLogin"), QStringLiteral("Administrator"));
    HandheldFolder = ini.ReadString(kOptions, QStringLiteral("HandheldFolder"), {});
    ReadWords(*this, ini, kUserWords);
    ReadFlags(*this, ini, kUserFlags);
}

void TConfig::SaveUserOptions()
{
    try {
        TIniFile ini(UserIniFile);
        WriteUserFile(ini);
        ini.Save(UserIniFile);
    } catch (const std::exception& e) {
        ShowFailure(e, QStringLiteral("User settings write error"));
    }
}

// The options are also saved before anyone has logged in (tip of the day at start); the last login
// is then kept instead of being overwritten with nobody.
void TConfig::WriteUserFile(TIniFile& ini) const
{
    ini.WriteString(kDefaults, QStringLiteral("QRCompanyFile"), QRCompanyFile);
    ini.WriteString(kDefaults, QStringLiteral("LastLogin"), LoginID.isEmpty() ? LastLogin : LoginID);
    ini.WriteString(kOptions, QStringLiteral("HandheldFolder"), HandheldFolder);
    WriteWords(*this, ini, kUserWords);
    WriteFlags(*this, ini, kUserFlags);
}

// ---- shared record ----

void TConfig::LoadOptions()
{
    const TSharedOptions fetched = ReadSharedOptions(DivisionID);
    const QString transferFile = TransferFileName(DivisionID);
    // Only a fetched record that holds text replaces the transfer file.
    if (!fetched.Text.isEmpty()) {
        TIniFile received;
        received.SetText(fetched.Text);
        received.Save(transferFile, true);
    }
    // A record no newer than the last one applied leaves every setting unchanged.
    if (!IsLater(fetched.TimeStamp, SharedConfigTimeStamp))
        return;
    SharedConfigTimeStamp = fetched.TimeStamp;
    const TIniFile ini(transferFile);
    QFile::remove(transferFile);
    ReadSharedFile(ini);
    // The reports path and the language file are set after ReadSharedFile, because they depend on
    // DataPath and on the Language just read.
    ResolveReportsPath(ini.ReadString(kOptions, QStringLiteral("ReportsPath"), {}));
    PointTranslatorAtLanguage();
}

void TConfig::ReadSharedFile(const TIniFile& ini)
{
    // The lock, the mail keys and the option keys are read from the same ini in turn.
    ReadLockEntry(ini);
    ReadSharedMailKeys(ini);
    ReadSharedOptionKeys(ini);
}

void TConfig::ReadLockEntry(const TIniFile& ini)
{
    // The login ID may itself hold ";"; the time never does.
    const QString entry = ini.ReadString(kLocks, QStringLiteral("Config"), {});
    // Example: "a;b;T" splits at the last ";" into user "a;b" and time T. An entry without ";" is
    // all user, with a null time.
    const qsizetype separator = entry.lastIndexOf(u';');
    ConfigLockUser = separator < 0 ? entry : entry.left(separator);
    ConfigLockTime = QDateTime();
    if (separator < 0)
        return;
    try {
        // A time that does not parse leaves ConfigLockTime null.
        ConfigLockTime = ParseSQLDateTime(entry.mid(separator + 1));
    } catch (const EConvertError&) {
    }
}

void TConfig::ReadSharedMailKeys(const TIniFile& ini)
{
    if (!Mail)
        return;
    Mail->dteLastCheck = ReadDays(ini, kMailOptions, QStringLiteral("LastCheck"));
    Mail->tsLock = ReadDays(ini, kMailOptions, QStringLiteral("Lock"));
    Mail->HostAddress = ini.ReadString(kMailOptions, QStringLiteral("HostAddress"), QStringLiteral("mail"));
    Mail->UseMAPI = ini.ReadBool(kMailOptions, QStringLiteral("UseMAPI"), false);
    Mail->UseSSL = ini.ReadBool(kMailOptions, QStringLiteral("UseSSL"), false);
    Mail->Authentication = ini.ReadBool(kMailOptions, QStringLiteral("Authentication"), false);
    Mail->EMailLoginID = ini.ReadString(kMailOptions, QStringLiteral("EMailLoginID"), {});
    Mail->EMailPassword =
        MailPasswordFromStored(ini.ReadString(kMailOptions, QStringLiteral("EMailPassword"), {}));
    Mail->From = ini.ReadString(kMailOptions, QStringLiteral("DefaultFromEMailAddress"), {});
    Mail->SMTPPort = ReadWord(ini, kMailOptions, QStringLiteral("SMTPPort"), 25);
}

void TConfig::ReadSharedOptionKeys(const TIniFile& ini)
{
    // Read, then patched: an empty stored term takes its default, since SetTermLabels shows these
    // words as captions.
    ReadTexts(*this, ini, kTerms);
    for (const TTextField& term : kTerms)
        if ((this->*term.Field).isEmpty())
            this->*term.Field = QString::fromLatin1(term.Value);
    ReadTexts(*this, ini, kSharedTexts);
    ReadWords(*this, ini, kSharedWords);
    // Zero rows becomes one row. Widths from 1 to 9 become 10, and 0 stays 0.
    if (TimesheetRows == 0)
        TimesheetRows = 1;
    if (TimesheetAccountColumnWidth > 0 && TimesheetAccountColumnWidth < kNarrowestAccountColumn)
        TimesheetAccountColumnWidth = kNarrowestAccountColumn;
    ReadReals(*this, ini, kSharedReals);
    ReadFlags(*this, ini, kSharedFlags);
    // With DailyComments on, HideCommentsColumn is forced on whatever was stored.
    if (DailyComments)
        HideCommentsColumn = true;
    Font.Name = ini.ReadString(kOptions, QStringLiteral("FontName"), QStringLiteral("Segoe UI"));
    Font.Size = ini.ReadInteger(kOptions, QStringLiteral("FontSize"), 8);
    Font.Color = ReadColor(ini, kOptions, QStringLiteral("FontColor"));
}

void TConfig::ResolveReportsPath(const QString& stored)
{
    // Chosen in order: the stored folder if it exists, else the default if it exists, else the
    // program's own Reports folder if it exists, else the default even though it is missing. The
    // result always ends in "/".
    QString path = DefaultReportsPath();
    if (FolderExists(stored))
        path = stored;
    else if (!FolderExists(path) && FolderExists(AppPath + kReportsFolder))
        path = AppPath + kReportsFolder;
    ReportsPath = WithTrailingSlash(path);
}

QString TConfig::DefaultReportsPath() const
{
    return DataPath + kReportsFolder;
}

// The reports folder as stored: empty for the data folder's own, otherwise without the trailing
// "/".
QString TConfig::StoredReportsPath() const
{
    // Example: a ReportsPath equal to the default plus "/" is stored as empty, and
    // ResolveReportsPath reads that back as the default.
    if (ReportsPath == WithTrailingSlash(DefaultReportsPath()))
        return QString();
    QString path = ReportsPath;
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

void TConfig::PointTranslatorAtLanguage()
{
    // Example: Language "German" gives DataPath + "Languages/German.lng".
    Localizer->LanguageFile =
        DataPath + kLanguagesFolder + LanguageFileBaseName(Language) + QStringLiteral(".lng");
}

void TConfig::SaveOptions()
{
    const QString transferFile = TransferFileName(DivisionID);
    // Starts from the shared record's current contents for this division, so keys not written
    // below keep their stored values.
    TIniFile ini = SharedOptionsToUpdate(transferFile, DivisionID);
    try {
        WriteSharedFile(ini);
        ini.Save(transferFile, true);
    } catch (const std::exception& e) {
        ShowFailure(e, QStringLiteral("Write error"));
        // A failed save shows a message and sends nothing to the shared record.
        return;
    }
    // The record gets exactly the text that was just saved to the transfer file.
    WriteSharedOptions(ini.Text(), DivisionID);
}

void TConfig::WriteSharedFile(TIniFile& ini) const
{
    WriteSharedMailKeys(ini);
    WriteSharedOptionKeys(ini);
    // The build stamp is written with every save.
    ini.WriteString(kSettings, QStringLiteral("Build"), kBuild);
}

void TConfig::WriteSharedMailKeys(TIniFile& ini) const
{
    if (!Mail)
        return;
    WriteDays(ini, kMailOptions, QStringLiteral("LastCheck"), Mail->dteLastCheck);
    WriteDays(ini, kMailOptions, QStringLiteral("Lock"), Mail->tsLock);
    ini.WriteBool(kMailOptions, QStringLiteral("SendEmailReminders"), SendEmailReminders);
    ini.WriteBool(kMailOptions, QStringLiteral("EmailOnApproved"), EmailOnApproved);
    ini.WriteString(kMailOptions, QStringLiteral("HostAddress"), Mail->HostAddress);
    ini.WriteBool(kMailOptions, QStringLiteral("UseMAPI"), Mail->UseMAPI);
    ini.WriteBool(kMailOptions, QStringLiteral("Authentication"), Mail->Authentication);
    ini.WriteBool(kMailOptions, QStringLiteral("UseSSL"), Mail->UseSSL);
    ini.WriteString(kMailOptions, QStringLiteral("EMailLoginID"), Mail->EMailLoginID);
    ini.WriteString(kMailOptions, QStringLiteral("EMailPassword"), StoredMailPassword(Mail->EMailPassword));
    ini.WriteString(kMailOptions, QStringLiteral("DefaultFromEMailAddress"), Mail->From);
    ini.WriteInteger(kMailOptions, QStringLiteral("SMTPPort"), Mail->SMTPPort);
}

void TConfig::WriteSharedOptionKeys(TIniFile& ini) const
{
    WriteTexts(*this, ini, kTerms);
    WriteTexts(*this, ini, kSharedTexts);
    ini.WriteString(kOptions, QStringLiteral("ReportsPath"), StoredReportsPath());
    WriteWords(*this, ini, kSharedWords);
    WriteReals(*this, ini, kSharedReals);
    WriteFlags(*this, ini, kSharedFlags);
    ini.WriteString(kOptions, QStringLiteral("FontName"), Font.Name);
    ini.WriteInteger(kOptions, QStringLiteral("FontSize"), Font.Size);
    ini.WriteInteger(kOptions, QStringLiteral("FontColor"), ColorValue(Font.Color));
}

void TConfig::LockConfig(bool bClear)
{
    // The lock lives in the record of the empty division, apart from any division's options.
    const QString transferFile = TransferFileName(QString());
    TIniFile ini = SharedOptionsToUpdate(transferFile, QString());
    // The entry is "LoginID;time", with the time last so that ReadLockEntry can split at the last
    // ";". Clearing writes an empty entry, which reads back as no user and a null time.
    const QString entry = bClear ? QString() : LoginID + u';' + SQLDateTimeText(QDateTime::currentDateTime());
    ini.WriteString(kLocks, QStringLiteral("Config"), entry);
    ini.Save(transferFile, true);
}

// ---- error log ----

void TConfig::LogQuietly(const QString& line)
{
    // Until LoadMachineOptions sets DataPath there is no log file, so lines wait in
    // pendingLogLines_.
    if (DataPath.isEmpty())
        pendingLogLines_.append(line);
    else
        LogError(line);
}

void TConfig::FlushPendingLogLines()
{
    for (const QString& line : std::as_const(pendingLogLines_))
        LogError(line);
    // Emptied after writing, so a second flush writes nothing twice.
    pendingLogLines_.clear();
}
