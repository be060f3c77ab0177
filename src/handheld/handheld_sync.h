#pragma once
// Synchronisation with a handheld running the companion program "Tallyhour.nsb": the client,
// project and task lists go to the device's My Documents folder, the companion is started for the
// employee, and the time history it writes there ("timehistce.csv") comes back into EmployeeTime.
//
//     TFolderDevice device(Config->HandheldFolder);
//     THandheldProgress waiter(window);
//     THandheldSync sync(*DM, device, waiter, HandheldSyncOptionsOf(*Config));
//     const THandheldSyncResult result = sync.Run();
//
// The history is untrusted input: every value is bound, every line is checked before anything is
// written, and all its records go in in one transaction, so a bad line leaves nothing half imported
// and the message names that line. A user who is not a manager imports only his own time.

#include "data/handheld_store.h"
#include "util/errors.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TConfig;
class TDM;
class THandheldDevice;
class TLookWaiter;

inline constexpr const char* kHandheldClientsFile = "clientsce.csv";
inline constexpr const char* kHandheldProjectsFile = "projectsce.csv";
inline constexpr const char* kHandheldTasksFile = "tasksce.csv";
inline constexpr const char* kHandheldHistoryFile = "timehistce.csv";

struct THandheldSyncOptions
{
    // The desktop folder the lists are written to and the history is copied to.
    QString DataPath;
    // The employee the companion is started for.
    QString EmployeeID;
    // The user logged in: his assignments limit the lists, and without ManagerLevel the history may
    // hold his own time only.
    QString LoginID;
    bool ManagerLevel = false;
    bool LimitProjectsByEmployee = false;
    bool LimitTasksByEmployee = false;
};

THandheldSyncOptions HandheldSyncOptionsOf(const TConfig& config);

// A line of the time history that cannot be imported.
class EHistoryLineError : public TError
{
public:
    EHistoryLineError(int line, const QString& reason);
    int Line() const { return line_; }

private:
    int line_;
};

// The time records of the history's lines (numbered from 1); blank lines give none. Throws
// EHistoryLineError for the first line with too few values, a work date that is not a date (yyyy-mm-dd,
// optionally with a time hh:nn), hours that are not a number (with "." as decimal separator), no
// employee, or, when ownEmployee is given, another employee than that one.
QList<THandheldTime> ParseTimeHistory(const QStringList& lines,
                                      const std::optional<QString>& ownEmployee = std::nullopt);

// The lines of a history file's text: line ends are CR LF, LF or CR, and a line end at the end of the
// text starts no further line (so a text ending in two line ends has a blank last line).
QStringList HistoryLines(const QString& text);

struct THandheldSyncResult
{
    enum class TEnd
    {
        NotConnected,
        NoDevice,
        NoCompanion,
        NoRunTime,
        NoHistory,
        NoHistoryCopy,
        Cancelled,
        Failed,
        Imported,
    };
    TEnd End = TEnd::NotConnected;
    // The lines of the history, blank ones included.
    int Lines = 0;
    // The employees whose time was imported.
    QStringList Employees;
};

class THandheldSync
{
public:
    THandheldSync(TDM& dm, THandheldDevice& device, TLookWaiter& waiter, THandheldSyncOptions options);

    // Brings the program to the front before the closing message.
    std::function<void()> BringToFront;

    // The whole synchronisation, with its messages.
    THandheldSyncResult Run();

private:
    using TEnd = THandheldSyncResult::TEnd;

    // Opens the device and checks for the companion; how the synchronisation ends when it cannot go on.
    std::optional<TEnd> FindCompanion();
    // Lists out, companion started, history in; an error ends it with its message.
    TEnd Exchange(THandheldSyncResult& result);
    // The device's program folder, with a leading backslash.
    QString ProgramFolder();
    // Warns and says how the synchronisation ends when the companion or its run-time is missing.
    std::optional<TEnd> CheckCompanion(const QString& programFolder);
    void SendLists();
    void WriteList(THandheldList list, const char* fileName, bool limit);
    void StartCompanion();
    // Waits for the history and copies it to the desktop; how the synchronisation ends when that
    // fails or the user cancels.
    std::optional<TEnd> FetchHistory();
    void ImportHistory(THandheldSyncResult& result);
    void ShowFailure(const std::exception& error);

    TDM& dm_;
    THandheldDevice& device_;
    TLookWaiter& waiter_;
    THandheldSyncOptions options_;
};
