#pragma once
// The configuration object: every setting the program consults and the state of the current run.
//
// Settings come from three INI files named "QvTallyhour.ini": the machine file (database
// connection of this computer), the user file (preferences of the operating-system user) and the
// transfer file of the shared option record (organisation-wide options of a division, kept in the
// database and brought to disk by LoadOptions).

#include "config/folders.h"
#include "mail/mail.h"

#include <QChar>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

class TIniFile;
class TLocalizer;

// The user-interface font; only these three values are stored.
struct TConfigFont
{
    QString Name;
    int Size = 0;
    QColor Color;
};

inline constexpr const char* kOptionsFileName = "QvTallyhour.ini";
inline constexpr const char* kErrorLogFileName = "QvhErrors.log";

class TConfig
{
public:
    // Creates the translator, the font and the mail object; folders and files are left to
    // Initialize.
    TConfig();
    ~TConfig();
    TConfig(const TConfig&) = delete;
    TConfig& operator=(const TConfig&) = delete;

    // Every stored field holds its default from creation on, as if read from an empty file.
    std::unique_ptr<TMail> Mail;
    QString ServerPort;
    QString Protocol;
    QString DataBaseName;
    QString DBUserName;
    QString DBPassword;
    // The password the Administrator account is created with when the database has none.
    QString AdministratorPassword;
    // The maker's addresses the update check and the manual download fetch. They are read from
    // the machine file's section "Update" and never written to it, so that a new version's
    // defaults reach every machine that has not set its own.
    QString VersionFileURL;
    QString SetupProgramURL;
    QString ManualArchiveURL;
    QString IPAddress;
    QString SQLTrue;
    QString SQLFalse;
    QString ActionTerm;
    QString EmployeeTerm;
    QString ClientTerm;
    QString PhaseTerm;
    QString ProjectTerm;
    QString TaskTerm;
    QString LoginID;
    QString EmployeeID;
    QString EquipmentID;
    QString DivisionID;
    QString ApproveProject;
    QString LastLogin;
    QString QRCompanyFile;
    QString ConfigLockUser;
    QString UserIniFile;
    QString MachineIniFile;
    QString InvoicePrefix;
    QString ReportsPath;
    QString DataPath;
    QString AppPath;
    QString MachineDataPath;
    QString UserDataPath;
    // The folder standing for the handheld's file system (a mounted device or a folder synchronised
    // with one); empty when this user has none. A user option: the device and the time it holds
    // belong to the person at the desktop, not to the computer.
    QString HandheldFolder;
    QString Language;
    QChar SecurityLevel;
    quint16 BackupTimerInterval = 0;
    quint16 cCommentsColumn = 0;
    quint16 TimesheetEntryPeriod = 0;
    quint16 PastTimeEntryPeriod = 0;
    quint16 MaxSickDays = 0;
    quint16 TimesheetRows = 0;
    quint16 TimesheetAccountColumnWidth = 0;
    quint16 StartingTip = 0;
    quint16 LastTable = 0;
    quint16 LastTableTab = 0;
    quint16 StartOfWeek = 0;
    double HoursPerWeek = 0.0;
    double MaxHoursPerWeek = 0.0;
    double HoursPerDay = 0.0;
    double Round = 0.0;
    double MinimumBillingIncrement = 0.0;
    bool SendEmailReminders = false;
    bool EmailOnApproved = false;
    bool EmployeesChanged = false;
    bool EquipmentChanged = false;
    bool ClientsChanged = false;
    bool ProjectsChanged = false;
    bool TasksChanged = false;
    bool PhasesChanged = false;
    bool ActionsChanged = false;
    bool EmptyingTable = false;
    bool CascadedDeletes = false;
    bool TrackingEquipment = false;
    bool EnforceMaxHoursPerWeek = false;
    bool AutoBackup = false;
    bool NoHolidaysOnWeekends = false;
    bool DailyComments = false;
    bool HideEquipment = false;
    bool HideClientColumn = false;
    bool HideProjectColumn = false;
    bool HideTaskColumn = false;
    bool HidePhaseColumn = false;
    bool HideActionColumn = false;
    bool HideCommentsColumn = false;
    bool ManualTaskEntry = false;
    bool ManualPhaseEntry = false;
    bool ForceTask = false;
    bool ForceProject = false;
    bool ForceClient = false;
    bool ForcePhase = false;
    bool ForceAction = false;
    bool UseWindowsLogin = false;
    bool AllowUserReporting = false;
    bool UserCanChangeAccounts = false;
    bool DefaultToPreviousWeeksTimesheet = false;
    bool IncludePreviousData = false;
    bool ManagersApproveTimesheets = false;
    bool ManagersEditTimesheets = false;
    bool NewExpenseRecordAfterSave = false;
    bool ClearFieldsOnNewExpenseRecord = false;
    bool LimitProjectsByEmployee = false;
    bool LimitTasksByEmployee = false;
    bool IDsInFirstColumn = false;
    bool HideIDColumn = false;
    bool Rounding = false;
    bool RoundUp = false;
    bool DefaultPrevWeek = false;
    bool ShowTips = false;
    QDateTime ConfigLockTime;
    QDateTime SharedConfigTimeStamp;
    QDateTime LastReportFromDate;
    QDateTime LastReportToDate;
    TConfigFont Font;

    // The message and window translator of the whole process.
    std::unique_ptr<TLocalizer> Localizer;

    // Resolves the folders and file names, moves files left by older versions, loads the machine
    // and user files and makes the short date format show a numeric month.
    void Initialize();
    // The "Quorvane" folder in the user's documents folder, created, with a trailing "/".
    QString GetUserDataPath();
    void LoadMachineOptions();
    void SaveMachineOptions();
    void LoadUserOptions();
    void SaveUserOptions();
    // Fetches the shared record of DivisionID and applies it when it is newer than the one
    // applied last.
    void LoadOptions();
    // Writes the transfer file of DivisionID and stores its text as the division's shared record.
    // Only the keys the program owns are written; every other key of the current options (the
    // transfer file, or the stored record when no file is on disk) is kept.
    void SaveOptions();
    // Writes (or with bClear empties) the lock entry of the general transfer file.
    void LockConfig(bool bClear);
    // The accounting package's company file; there is no install history to read on this
    // platform, so it is always empty.
    QString GetQuickBooksCompanyFile() const;

    // DataPath + DivisionID + "QvTallyhour.ini", with characters that would leave the data folder
    // escaped.
    QString TransferFileName(const QString& divisionID) const;

    // The folder lookup; tests replace it to simulate missing folders.
    void SetFolderLookup(TFolderLookup lookup) { folderLookup_ = std::move(lookup); }

    // Points the translator at the configured language's file in the data folder's languages.
    void PointTranslatorAtLanguage();

private:
    void ResolveUserDataPath(const TSpecialFolders& folders);
    void MoveOldFiles(const TSpecialFolders& folders) const;
    void ResolveMachineDataPath(const TSpecialFolders& folders);
    void WarnWhenMachineFolderMissing();
    void ApplyNumericMonthToShortDateFormat();

    void ReadMachineFile(const TIniFile& ini);
    void WriteMachineFile(TIniFile& ini) const;
    void ReadUpdateAddresses(const TIniFile& ini);
    void ReadUserFile(const TIniFile& ini);
    void WriteUserFile(TIniFile& ini) const;
    void ReadSharedFile(const TIniFile& ini);
    void ReadSharedOptionKeys(const TIniFile& ini);
    void ReadSharedMailKeys(const TIniFile& ini);
    void ReadLockEntry(const TIniFile& ini);
    void WriteSharedFile(TIniFile& ini) const;
    void WriteSharedOptionKeys(TIniFile& ini) const;
    void WriteSharedMailKeys(TIniFile& ini) const;
    void ResolveReportsPath(const QString& stored);
    QString StoredReportsPath() const;
    QString DefaultReportsPath() const;

    // Quiet error log; lines logged before DataPath is known are kept and written once it is.
    void LogQuietly(const QString& line);
    void FlushPendingLogLines();

    TFolderLookup folderLookup_;
    QStringList pendingLogLines_;
};

// The configuration of the running program; created and destroyed by the main window.
extern TConfig* Config;
