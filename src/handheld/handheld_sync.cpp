/*
 * Runs one handheld synchronisation: finds the device and its companion program, sends the client,
 * project and task lists as CSV files, starts the companion, waits for the time history it writes,
 * copies that into the data folder and inserts its lines as time records. Run takes these steps in
 * order and stops at the first that ends otherwise, telling how in TEnd; each such stop shows its
 * own message. Device errors while finding the companion end as NoDevice; any exception later in
 * the exchange is shown by ShowFailure and ends as Failed. Parsing the history works on text
 * alone, apart from the database.
 */
#include "handheld/handheld_sync.h"

#include "config/config.h"
#include "config/localizer.h"
#include "data/data_module.h"
#include "datamanager/csv_file.h"
#include "handheld/handheld_device.h"
#include "handheld/look_waiter.h"
#include "platform/ini_file.h"
#include "util/busy_cursor.h"
#include "util/messages.h"
#include "util/quor_strings.h"
#include "util/quor_time.h"
#include "util/security_levels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kMyDocuments = QStringLiteral("\\My Documents");
// The companion is always started from here, wherever the program folder was found.
const QString kCompanionPath = QStringLiteral("\\Program Files\\Tallyhour\\Tallyhour.nsb");
constexpr QChar kSeparator = u',';
// Value 0 is not used; 1 to 4 are the accounts, 5 the work date, 6 the hours, 7 the comments.
constexpr int kEmployeeValue = 1;
constexpr int kDateValue = 5;
constexpr int kHoursValue = 6;
constexpr int kCommentsValue = 7;
// A line of seven values, 0 to 6, is enough; the comments, value 7, may be absent.
constexpr int kLeastValues = kHoursValue + 1;

// ("\My Documents", "x.csv") gives "\My Documents\x.csv".
QString DeviceFile(const QString& folder, const QString& name)
{
    return folder + u'\\' + name;
}

// The text is translated with its placeholder, then %1 gets the line; callers fill %2 and on
// afterwards.
QString HistoryText(int line, const char* text)
{
    return TranslateMsg(QString::fromUtf8(text)).arg(line);
}

// The values of a line, counted as ExtractField reads them: separators inside double quotes belong
// to the value, and two double quotes in a row stand for one.
int ValueCount(const QString& line)
{
    // A line without separators is one value; "\"x,y\",z" gives 2, the quoted comma not counting,
    // and "\"a\"\"b\",c" gives 2, the doubled quote leaving the quoting as it was.
    int values = 1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'"') {
            if (i + 1 < line.size() && line[i + 1] == u'"')
                ++i;
            else
                quoted = !quoted;
        } else if (line[i] == kSeparator && !quoted) {
            ++values;
        }
    }
    return values;
}

THandheldTime ParseHistoryLine(const QString& line, int number, const std::optional<QString>& ownEmployee)
{
    const int values = ValueCount(line);
    // Checked before any value is read; a line of 6 values reports "has 6 values; at least 7".
    if (values < kLeastValues)
        throw EHistoryLineError(
            number,
            HistoryText(number, "Line %1 of the time history has %2 values; at least %3 are expected.")
                .arg(values)
                .arg(kLeastValues));
    // Values are read by index, so value 0 is never read.
    const auto value = [&](int index) { return ExtractField(line, kSeparator, index); };
    THandheldTime time;
    time.Line = number;
    time.EmployeeID = value(kEmployeeValue);
    time.ClientID = value(kEmployeeValue + 1);
    time.ProjectID = value(kEmployeeValue + 2);
    time.TaskID = value(kEmployeeValue + 3);
    time.Comments = value(kCommentsValue);
    if (time.EmployeeID.isEmpty())
        throw EHistoryLineError(number,
                                HistoryText(number, "Line %1 of the time history names no employee."));
    // ownEmployee is set only for users below manager level, and the comparison is exact, case
    // included.
    if (ownEmployee && time.EmployeeID != *ownEmployee)
        throw EHistoryLineError(
            number,
            HistoryText(number, "Line %1 of the time history holds time of %2; you may import only your "
                                "own time.")
                .arg(time.EmployeeID));
    const QString date = value(kDateValue);
    try {
        // The value is read as an SQL date-time and only its date is kept.
        time.WorkDate = ParseSQLDateTime(date).date();
    } catch (const EConvertError&) {
        throw EHistoryLineError(
            number, HistoryText(number, "Line %1 of the time history: \"%2\" is not a work date.").arg(date));
    }
    const QString hours = value(kHoursValue);
    try {
        // Conversion errors become line errors that quote the offending text.
        time.Hours = DotTextToFloat(hours);
    } catch (const EConvertError&) {
        throw EHistoryLineError(
            number,
            HistoryText(number, "Line %1 of the time history: \"%2\" is not a number of hours.").arg(hours));
    }
    return time;
}

QString ReadHistoryFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TError(TranslateMsg(QStringLiteral("Could not read %1: %2"))
                         .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    // The whole file is read at once and decoded as TIniFile decodes its files.
    return TIniFile::DecodeText(file.readAll());
}

} // namespace

EHistoryLineError::EHistoryLineError(int line, const QString& reason) : TError(reason), line_(line) {}

THandheldSyncOptions HandheldSyncOptionsOf(const TConfig& config)
{
    THandheldSyncOptions options;
    options.DataPath = config.DataPath;
    options.EmployeeID = config.EmployeeID;
    options.LoginID = config.LoginID;
    // Managers are those whose security level is of the manager class.
    options.ManagerLevel = IsManagerClass(config.SecurityLevel);
    options.LimitProjectsByEmployee = config.LimitProjectsByEmployee;
    options.LimitTasksByEmployee = config.LimitTasksByEmployee;
    return options;
}

QStringList HistoryLines(const QString& text)
{
    // CR LF is tried first, so "a\r\nb" splits into two lines, not three.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineEnd);
    // The line end of the last line starts no further line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QList<THandheldTime> ParseTimeHistory(const QStringList& lines, const std::optional<QString>& ownEmployee)
{
    QList<THandheldTime> records;
    // Blank lines are skipped but still counted, so each record's Line is its line in the file.
    for (int i = 0; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            records.append(ParseHistoryLine(lines[i], i + 1, ownEmployee));
    return records;
}

THandheldSync::THandheldSync(TDM& dm, THandheldDevice& device, TLookWaiter& waiter,
                             THandheldSyncOptions options)
    : dm_(dm), device_(device), waiter_(waiter), options_(std::move(options))
{
}

THandheldSyncResult THandheldSync::Run()
{
    THandheldSyncResult result;
    // Without a connection or its tables nothing is done and the result stays as constructed.
    if (!dm_.Connected() || !dm_.TablesExist)
        return result;
    if (const std::optional<TEnd> missing = FindCompanion()) {
        result.End = *missing;
        return result;
    }
    // Exchange fills Lines and Employees only when it reaches Imported.
    result.End = Exchange(result);
    if (result.End != TEnd::Imported)
        return result;
    // BringToFront is called only when set.
    if (BringToFront)
        BringToFront();
    // The count is result.Lines, every line of the history, blank ones included.
    MsgBox(QString::number(result.Lines) + TranslateMsg(QStringLiteral(" time records imported.")),
           mbOK | mbIconWarning);
    return result;
}

std::optional<THandheldSync::TEnd> THandheldSync::FindCompanion()
{
    try {
        // Throws EDeviceError when no device is connected; its information is not used here.
        device_.Open();
        return CheckCompanion(ProgramFolder());
    } catch (const EDeviceError&) {
        MsgBox(TranslateMsg(
                   QStringLiteral("No CE device found. Make sure your Windows Mobile device is connected.")),
               mbOK | mbIconWarning);
        return TEnd::NoDevice;
    }
}

THandheldSync::TEnd THandheldSync::Exchange(THandheldSyncResult& result)
{
    try {
        // The lists are on the device before the companion starts.
        SendLists();
        StartCompanion();
        if (const std::optional<TEnd> missing = FetchHistory())
            return *missing;
        ImportHistory(result);
        return TEnd::Imported;
    } catch (const std::exception& error) {
        ShowFailure(error);
        return TEnd::Failed;
    }
}

QString THandheldSync::ProgramFolder()
{
    // Tried in order: the device's own answer, the registry's TopDir under \PMail\Attachments,
    // then "\Program Files"; a TopDir of "Storage Card" becomes "\Storage Card".
    QString folder = device_.ProgramFilesFolder();
    if (folder.isEmpty())
        folder = device_.RegistryString(QStringLiteral("\\PMail\\Attachments"), QStringLiteral("TopDir"));
    if (folder.isEmpty())
        folder = QStringLiteral("\\Program Files");
    if (!folder.startsWith(u'\\'))
        folder.prepend(u'\\');
    return folder;
}

std::optional<THandheldSync::TEnd> THandheldSync::CheckCompanion(const QString& programFolder)
{
    // For "\Program Files" this is "\Program Files\Tallyhour".
    const QString companionFolder = DeviceFile(programFolder, QStringLiteral("Tallyhour"));
    if (device_.FindFiles(companionFolder, QStringLiteral("Tallyhour.nsb")).isEmpty()) {
        MsgBox(TranslateMsg(QStringLiteral("Error: could not find Tallyhour.nsb in")) + u' ' +
                   companionFolder,
               mbOK | mbIconWarning);
        return TEnd::NoCompanion;
    }
    const QString runTimeFolder = DeviceFile(programFolder, QStringLiteral("nsbasic"));
    // The run-time is looked for beside the companion's folder, under nsbasic.
    if (device_.FindFiles(runTimeFolder, QStringLiteral("basic.exe")).isEmpty()) {
        MsgBox(TranslateMsg(QStringLiteral("Error: could not find NSBasic run-time (basic.exe) in")) + u' ' +
                   runTimeFolder,
               mbOK | mbIconWarning);
        return TEnd::NoRunTime;
    }
    return std::nullopt;
}

void THandheldSync::SendLists()
{
    TBusyCursor busy;
    WriteList(THandheldList::Clients, kHandheldClientsFile, false);
    WriteList(THandheldList::Projects, kHandheldProjectsFile, options_.LimitProjectsByEmployee);
    WriteList(THandheldList::Tasks, kHandheldTasksFile, options_.LimitTasksByEmployee);
}

void THandheldSync::WriteList(THandheldList list, const char* fileName, bool limit)
{
    const QString desktopFile = QDir(options_.DataPath).filePath(QString::fromLatin1(fileName));
    {
        QSqlQuery query(dm_.Connection());
        query.setForwardOnly(true);
        TRows rows = OpenHandheldList(query, list, options_.LoginID, limit);
        WriteCsvFile(desktopFile, query);
    }
    // A list whose file was not written is not sent, and that is no error.
    if (QFileInfo::exists(desktopFile))
        device_.CopyToDevice(desktopFile, kMyDocuments);
}

// The employee ID travels in double quotes on the command line: one that holds a double quote would
// end its quotes and pass further parameters to the companion.
void THandheldSync::StartCompanion()
{
    if (options_.EmployeeID.contains(u'"'))
        throw TError(TranslateMsg(QStringLiteral("The employee ID %1 cannot be passed to the handheld."))
                         .arg(options_.EmployeeID));
    // The old history goes first, so the wait in FetchHistory sees only the file the companion
    // writes now.
    device_.DeleteFile(DeviceFile(kMyDocuments, QString::fromLatin1(kHandheldHistoryFile)));
    const auto quoted = [](const QString& text) { return u'"' + text + u'"'; };
    // For employee E1: "\Program Files\Tallyhour\Tallyhour.nsb" "/S" "E1".
    device_.Run(quoted(kCompanionPath) + u' ' + quoted(QStringLiteral("/S")) + u' ' +
                quoted(options_.EmployeeID));
    // Likewise the old desktop copy, so the copy wait sees only the new one.
    QFile::remove(QDir(options_.DataPath).filePath(QString::fromLatin1(kHandheldHistoryFile)));
}

std::optional<THandheldSync::TEnd> THandheldSync::FetchHistory()
{
    const QString historyName = QString::fromLatin1(kHandheldHistoryFile);
    // Waits until the device holds the history, the user cancels or the waiter stops looking
    // (NotFound).
    const TLookResult created =
        waiter_.LookUntil(TranslateMsg(QStringLiteral("Waiting for the Pocket PC time history...")),
                          [&] { return !device_.FindFiles(kMyDocuments, historyName).isEmpty(); });
    if (created == TLookResult::Cancelled)
        return TEnd::Cancelled;
    if (created == TLookResult::NotFound) {
        MsgBox(TranslateMsg(QStringLiteral("Error: could not create Pocket PC time history.")),
               mbOK | mbIconWarning);
        return TEnd::NoHistory;
    }
    // Lands in the data folder under the history's own name.
    device_.CopyFromDevice(DeviceFile(kMyDocuments, historyName), options_.DataPath);
    const QString desktopFile = QDir(options_.DataPath).filePath(historyName);
    const TLookResult copied =
        waiter_.LookUntil(TranslateMsg(QStringLiteral("Copying the Pocket PC time history...")),
                          [&] { return QFileInfo::exists(desktopFile); });
    if (copied == TLookResult::Cancelled)
        return TEnd::Cancelled;
    if (copied == TLookResult::NotFound) {
        MsgBox(TranslateMsg(QStringLiteral("Error: could not copy Pocket PC time history.")),
               mbOK | mbIconWarning);
        return TEnd::NoHistoryCopy;
    }
    return std::nullopt;
}

void THandheldSync::ImportHistory(THandheldSyncResult& result)
{
    const QStringList lines = HistoryLines(
        ReadHistoryFile(QDir(options_.DataPath).filePath(QString::fromLatin1(kHandheldHistoryFile))));
    const QList<THandheldTime> records =
        ParseTimeHistory(lines, options_.ManagerLevel ? std::nullopt : std::optional(options_.LoginID));
    // Stays -1 unless InsertHandheldTime names the record that failed.
    qsizetype failed = -1;
    try {
        InsertHandheldTime(dm_, records, &failed);
    } catch (const EDatabaseError& error) {
        // With no record named, the database error passes on unchanged; otherwise it is tied to
        // that record's line in the file.
        if (failed < 0)
            throw;
        const int line = records[failed].Line;
        throw EHistoryLineError(line,
                                HistoryText(line, "Line %1 of the time history: %2").arg(error.Message()));
    }
    result.Lines = static_cast<int>(lines.size());
    // Each employee is listed once, in the order first met.
    for (const THandheldTime& record : records)
        if (!result.Employees.contains(record.EmployeeID))
            result.Employees.append(record.EmployeeID);
}

// The message of an error in the exchange; a key violation says nothing the user can act on, so only
// the advice is shown.
void THandheldSync::ShowFailure(const std::exception& error)
{
    const QString message = ExceptionText(error);
    const QString advice = TranslateMsg(
        QStringLiteral("You must have a PocketPC device attached to this machine to use this function."));
    // The match ignores case, so "Violation" counts too.
    const bool violation = message.contains(QStringLiteral("violation"), Qt::CaseInsensitive);
    MsgBox(violation ? advice : message + u'\n' + advice, QStringLiteral("Error"), mbOK | mbIconWarning);
}
