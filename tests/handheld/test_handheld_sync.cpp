// The synchronisation with a handheld, against a device folder and a fake companion that answers the
// request file with a time history: the checks before anything is written, the lists, the command
// line, the waits, and the import of the history in one transaction.
#include "handheld/handheld_sync.h"

#include "config/config.h"
#include "data/data_module.h"
#include "handheld/folder_device.h"
#include "handheld/handheld_progress.h"

#include "fake_companion.h"
#include "support/database_test.h"
#include "support/recording_prompter.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Failed imports end with a newline and this advice, so the tests compare against a message + "\n"
// + kAdvice.
const QString kAdvice = "You must have a PocketPC device attached to this machine to use this function.";
// Both an empty folder path and a folder that does not exist must produce this text.
const QString kNoDevice = "No CE device found. Make sure your Windows Mobile device is connected.";
// The program path, the switch and the employee ID, each in double quotes; the fake companion
// records it with a trailing CR LF.
const QString kCommandLine = R"("\Program Files\Tallyhour\Tallyhour.nsb" "/S" "E1")";
const QByteArray kGoodLine = R"("0","E1","C1","P1","T1","2026-11-02","7.5","first")";

using TEnd = THandheldSyncResult::TEnd;

// E1 is assigned project P1 but task T2, and E2 the reverse, so lists limited by employee give a
// visibly different pair from the full lists.
class HandheldSync : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // If the base setup failed, the inserts below would only fail again.
        if (HasFatalFailure())
            return;
        for (const char* employee : {"E1", "E2"})
            Exec("INSERT INTO Employees (EmployeeID,Name) VALUES (:id,:id)", {{":id", employee}});
        Insert("Clients (ClientID,Name)", {"C1", "Client, \"One\""});
        Insert("Clients (ClientID,Name)", {"C2", "Client two"});
        Insert("Projects (ProjectID,Description,ClientID)", {"P1", "Project one", "C1"});
        Insert("Projects (ProjectID,Description,ClientID)", {"P2", "Project two", "C2"});
        Insert("Tasks (TaskID,Description,ProjectID)", {"T1", "Task one", "P1"});
        Insert("Tasks (TaskID,Description,ProjectID)", {"T2", "Task two", "P2"});
        Insert("EmployeeProjects (EmployeeID,ProjectID)", {"E1", "P1"});
        Insert("EmployeeProjects (EmployeeID,ProjectID)", {"E2", "P2"});
        Insert("EmployeeTasks (EmployeeID,TaskID)", {"E1", "T2"});
        Insert("EmployeeTasks (EmployeeID,TaskID)", {"E2", "T1"});
        // The login matches the employee, so the own-time rule passes unless a test changes one of
        // them.
        options_.DataPath = Config->DataPath;
        options_.EmployeeID = "E1";
        options_.LoginID = "E1";
        // A short schedule keeps each wait for the companion in these tests within milliseconds.
        waiter_.Schedule = {13, 5ms};
    }

    // Builds one named placeholder per value: {"C1","Client two"} gives "INSERT INTO Clients
    // (ClientID,Name) VALUES (:v0,:v1)".
    void Insert(const QString& tableAndColumns, const QStringList& values) const
    {
        TParams params;
        QStringList names;
        for (const QString& value : values) {
            // The count before appending gives each value its own index.
            names << QString(":v%1").arg(names.size());
            params.append({names.last(), value});
        }
        Exec(QString("INSERT INTO %1 VALUES (%2)").arg(tableAndColumns, names.join(',')), params);
    }

    // A new device and sync for each call lets options changed between two calls of one test take
    // effect. Each BringToFront call is counted.
    THandheldSyncResult Sync(const QString& folder)
    {
        TFolderDevice device(folder);
        // The waiter is taken through waiter_ptr_ so that a test can swap in a progress window.
        THandheldSync sync(*DM, device, *waiter_ptr_, options_);
        sync.BringToFront = [this] { ++broughtToFront_; };
        return sync.Run();
    }
    THandheldSyncResult Sync() { return Sync(device_.Path()); }

    // The text the fake companion writes as the history when it finds a request.
    void Answer(const QByteArray& history) { companion_.History = history; }

    QString DesktopFile(const char* name) const { return QDir(Config->DataPath).filePath(name); }
    QByteArray DesktopText(const char* name) const
    {
        QFile file(DesktopFile(name));
        // A missing file yields "<missing>", so an expected empty list never matches an absent
        // file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // For each of the three lists, both the desktop copy and the copy in the device's My Documents
    // count.
    bool AnyListWritten() const
    {
        for (const char* name : {kHandheldClientsFile, kHandheldProjectsFile, kHandheldTasksFile})
            if (QFileInfo::exists(DesktopFile(name)) || device_.Exists(QString("My Documents/") + name))
                return true;
        return false;
    }

    // "employee client project task date hours comments" of every stored time record, by date.
    QStringList StoredTime() const
    {
        QStringList records;
        // Ordering by date and then hours keeps the list stable for comparison.
        TRows rows = Open(DM->qry1, "SELECT EmployeeID,ClientID,ProjectID,TaskID,WorkDate,Hours,Comments "
                                    "FROM EmployeeTime ORDER BY WorkDate, Hours");
        while (rows.Next())
            records << QStringList{rows.Text("EmployeeID"),
                                   rows.Text("ClientID"),
                                   rows.Text("ProjectID"),
                                   rows.Text("TaskID"),
                                   rows.Date("WorkDate").toString(Qt::ISODate),
                                   QString::number(rows.Real("Hours")),
                                   rows.Text("Comments")}
                           .join(' ');
        return records;
    }

    QString OnlyMessage() const
    {
        // With more than one message every text is joined by " | ", so a test expecting one
        // message prints them all when it fails.
        return prompter_.Messages().size() == 1 ? prompter_.Messages().first().Text
                                                : prompter_.MessageTexts().join(" | ");
    }
    QString OnlyCaption() const
    {
        return prompter_.Messages().isEmpty() ? QString() : prompter_.Messages().first().Caption;
    }

    TRecordingPrompter prompter_;
    DeviceFolder device_;
    // device_ is declared before companion_, so it is constructed first and can be handed to it.
    FakeCompanion companion_{device_};
    TLookWaiter waiter_;
    TLookWaiter* waiter_ptr_ = &waiter_;
    THandheldSyncOptions options_;
    int broughtToFront_ = 0;
};

TEST_P(HandheldSync, WithoutADeviceNothingIsWritten)
{
    QTemporaryDir parent;
    // Each pass consumes one queued OK answer for its warning.
    for (const QString& folder : {QString(), parent.filePath("unplugged")}) {
        prompter_.AnswerButton(idOK);
        EXPECT_EQ(Sync(folder).End, TEnd::NoDevice);
    }
    EXPECT_EQ(prompter_.MessageTexts(), (QStringList{kNoDevice, kNoDevice}));
    EXPECT_EQ(OnlyCaption(), "Warning");
    EXPECT_FALSE(AnyListWritten());
}

TEST_P(HandheldSync, AMissingCompanionOrRunTimeEndsBeforeAnyFileIsWritten)
{
    const struct
    {
        QString Removed;
        TEnd End;
        QString Message;
    } cases[] = {
        {"Program Files/Tallyhour/Tallyhour.nsb", TEnd::NoCompanion,
         R"(Error: could not find Tallyhour.nsb in \Program Files\Tallyhour)"},
        {"Program Files/nsbasic/basic.exe", TEnd::NoRunTime,
         R"(Error: could not find NSBasic run-time (basic.exe) in \Program Files\nsbasic)"},
    };
    for (const auto& c : cases) {
        // Installing again each pass restores the file that the previous case removed.
        device_.Install();
        device_.Remove(c.Removed);
        prompter_.AnswerButton(idOK);
        EXPECT_EQ(Sync().End, c.End);
        // Messages pile up across the cases, so only the newest is checked.
        EXPECT_EQ(prompter_.MessageTexts().last(), c.Message);
    }
    EXPECT_FALSE(AnyListWritten());
    // No request reached the companion, so the checks came before anything was written.
    EXPECT_EQ(companion_.Requests, 0);
}

// Without a program files folder the registry names the program folder; the companion is started from
// \Program Files all the same.
TEST_P(HandheldSync, TheProgramFolderMayComeFromTheRegistry)
{
    // Without a program folder or a registry entry, the error names the folder under \Program
    // Files.
    device_.RemoveFolder("Program Files");
    prompter_.AnswerButton(idOK);
    EXPECT_EQ(Sync().End, TEnd::NoCompanion);
    EXPECT_EQ(OnlyMessage(), R"(Error: could not find Tallyhour.nsb in \Program Files\Tallyhour)");

    device_.Install("Storage Card/Programs");
    device_.Write("registry.ini", "[\\PMail\\Attachments]\r\nTopDir=Storage Card\\Programs\r\n");
    Answer(kGoodLine + "\r\n");
    prompter_.AnswerButton(idOK);
    EXPECT_EQ(Sync().End, TEnd::Imported);
    EXPECT_EQ(companion_.CommandLine, kCommandLine + "\r\n");
}

TEST_P(HandheldSync, TheListsGoToMyDocumentsLimitedByAssignmentWhenTheOptionsSaySo)
{
    // An empty history still ends as Imported, which lets the lists be checked on their own.
    Answer("");
    prompter_.AnswerButton(idOK);
    ASSERT_EQ(Sync().End, TEnd::Imported) << prompter_.MessageTexts().join(" | ").toStdString();
    // Unlimited, each list holds one CR LF line per row: two clients, two projects, two tasks.
    EXPECT_EQ(DesktopText(kHandheldClientsFile).count("\r\n"), 2);
    EXPECT_TRUE(DesktopText(kHandheldClientsFile).contains(R"("C1","Client, ""One""")"));
    EXPECT_EQ(DesktopText(kHandheldProjectsFile).count("\r\n"), 2);
    EXPECT_EQ(DesktopText(kHandheldTasksFile).count("\r\n"), 2);

    // Only projects and tasks are limited, so E1 gets P1 and T2 from its assignments while the
    // clients list stays whole.
    options_.LimitProjectsByEmployee = true;
    options_.LimitTasksByEmployee = true;
    prompter_.AnswerButton(idOK);
    ASSERT_EQ(Sync().End, TEnd::Imported);
    EXPECT_EQ(DesktopText(kHandheldClientsFile).count("\r\n"), 2);
    EXPECT_EQ(DesktopText(kHandheldProjectsFile), "\"P1\",\"Project one\"\r\n");
    EXPECT_EQ(DesktopText(kHandheldTasksFile), "\"T2\",\"Task two\"\r\n");
    // The device copy must match the desktop copy byte for byte.
    for (const char* name : {kHandheldClientsFile, kHandheldProjectsFile, kHandheldTasksFile})
        EXPECT_EQ(device_.Read(QString("My Documents/") + name), DesktopText(name)) << name;
}

TEST_P(HandheldSync, TheHistoryIsImportedWithItsBlankLastLineCounted)
{
    // Three lines, the last one blank: the message counts three records while only two are stored.
    Answer(kGoodLine + "\r\n" +
           R"(0,E1,,P1,T1,2026-11-03 08:30,2,"it's ""quoted"", \back\slash; semi; Ünïcödé 日本")" +
           "\r\n\r\n");
    prompter_.AnswerButton(idOK);

    const THandheldSyncResult result = Sync();

    EXPECT_EQ(result.End, TEnd::Imported);
    EXPECT_EQ(result.Employees, QStringList{"E1"});
    EXPECT_EQ(OnlyMessage(), "3 time records imported.");
    // The closing message carries the caption "Warning" even when the import succeeds.
    EXPECT_EQ(OnlyCaption(), "Warning");
    EXPECT_EQ(broughtToFront_, 1);
    EXPECT_EQ(companion_.CommandLine, kCommandLine + "\r\n");
    EXPECT_EQ(StoredTime(),
              (QStringList{"E1 C1 P1 T1 2026-11-02 7.5 first",
                           "E1  P1 T1 2026-11-03 2 it's \"quoted\", \\back\\slash; semi; Ünïcödé 日本"}));
}

TEST_P(HandheldSync, ABadLineLeavesNothingImportedAndIsNamed)
{
    Answer(kGoodLine + "\r\n" + R"("0","E1","C1","P1","T1","2026-11-03","eight","bad")" + "\r\n" + kGoodLine);
    prompter_.AnswerButton(idOK);

    EXPECT_EQ(Sync().End, TEnd::Failed);

    EXPECT_EQ(OnlyMessage(), "Line 2 of the time history: \"eight\" is not a number of hours.\n" + kAdvice);
    EXPECT_EQ(OnlyCaption(), "Error");
    // Both the caption "Error" and a warning icon are expected.
    EXPECT_EQ(prompter_.Messages().first().Flags & mbIconMask, mbIconWarning);
    EXPECT_TRUE(StoredTime().isEmpty());
}

TEST_P(HandheldSync, ALineTheDatabaseRefusesRollsBackTheLinesBeforeIt)
{
    Answer(kGoodLine + "\r\n" + R"("0","E1","NOSUCH","P1","T1","2026-11-03","1","unknown client")" + "\r\n");
    prompter_.AnswerButton(idOK);

    EXPECT_EQ(Sync().End, TEnd::Failed);

    EXPECT_TRUE(StoredTime().isEmpty());
    // A message that speaks of a violation is left out (Firebird's does), only the advice stays.
    const QString message = OnlyMessage();
    // Either the line prefix and its message come first, or the advice stands alone.
    EXPECT_TRUE(message.startsWith("Line 2 of the time history: ") || message == kAdvice)
        << message.toStdString();
    EXPECT_TRUE(message.endsWith("\n" + kAdvice) || message == kAdvice) << message.toStdString();
}

TEST_P(HandheldSync, OnlyAManagerImportsTheTimeOfOtherEmployees)
{
    const QByteArray history = kGoodLine + "\r\n" + R"("0","E2","C1","P1","T1","2026-11-03","1","theirs")";
    Answer(history);
    prompter_.AnswerButton(idOK);
    EXPECT_EQ(Sync().End, TEnd::Failed);
    EXPECT_EQ(OnlyMessage(),
              "Line 2 of the time history holds time of E2; you may import only your own time.\n" + kAdvice);
    EXPECT_TRUE(StoredTime().isEmpty());

    // A manager whose login differs from the employee imports both employees' time, and both show
    // in Employees.
    options_.ManagerLevel = true;
    options_.LoginID = "Administrator";
    Answer(history);
    prompter_.AnswerButton(idOK);
    const THandheldSyncResult result = Sync();
    EXPECT_EQ(result.End, TEnd::Imported);
    EXPECT_EQ(result.Employees, (QStringList{"E1", "E2"}));
    EXPECT_EQ(StoredTime(),
              (QStringList{"E1 C1 P1 T1 2026-11-02 7.5 first", "E2 C1 P1 T1 2026-11-03 1 theirs"}));
}

// An old history is deleted before the companion starts, so one that never comes is not mistaken for
// an old one.
TEST_P(HandheldSync, AHistoryThatNeverComesIsReported)
{
    // A stale history sits both on the device and on the desktop.
    device_.Write("My Documents/timehistce.csv", kGoodLine);
    QFile oldCopy(DesktopFile(kHandheldHistoryFile));
    ASSERT_TRUE(oldCopy.open(QIODevice::WriteOnly));
    oldCopy.write(kGoodLine);
    oldCopy.close();
    prompter_.AnswerButton(idOK);

    EXPECT_EQ(Sync().End, TEnd::NoHistory);

    EXPECT_EQ(OnlyMessage(), "Error: could not create Pocket PC time history.");
    // The request was made once; the answer then never arrived.
    EXPECT_EQ(companion_.Requests, 1);
    EXPECT_FALSE(device_.Exists("My Documents/timehistce.csv"));
    EXPECT_FALSE(QFileInfo::exists(DesktopFile(kHandheldHistoryFile)));
    EXPECT_TRUE(StoredTime().isEmpty());
}

TEST_P(HandheldSync, CancellingTheWaitImportsNothing)
{
    // One-second steps keep the progress window up long enough for the timer to press Cancel.
    THandheldProgress progress(nullptr);
    progress.Schedule = {13, 1000ms};
    waiter_ptr_ = &progress;
    // The user presses Cancel once the progress window shows.
    QTimer user;
    // Finds the visible progress window by its object name and clicks its button.
    QObject::connect(&user, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QProgressDialog*>(widget);
                dialog && dialog->objectName() == "HandheldProgress" && dialog->isVisible())
                dialog->findChild<QPushButton*>()->click();
    });
    user.start(5ms);

    EXPECT_EQ(Sync().End, TEnd::Cancelled);

    // A cancelled wait shows no message box.
    EXPECT_TRUE(prompter_.Messages().isEmpty()) << prompter_.MessageTexts().join(" | ").toStdString();
    EXPECT_TRUE(StoredTime().isEmpty());
    // The progress window must be gone once Sync returns.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_NE(widget->objectName(), "HandheldProgress");
}

// The employee ID travels in double quotes: one holding a double quote could pass parameters of its
// own to the companion.
TEST_P(HandheldSync, AnEmployeeIDThatWouldBreakTheCommandLineStartsNothing)
{
    // The embedded double quote would close the ID's quotes and add a switch of its own.
    options_.EmployeeID = R"(E1" "/D)";
    prompter_.AnswerButton(idOK);

    EXPECT_EQ(Sync().End, TEnd::Failed);

    EXPECT_EQ(OnlyCaption(), "Error");
    EXPECT_TRUE(OnlyMessage().endsWith(kAdvice));
    // No request file was written, so the companion was never started.
    EXPECT_FALSE(device_.Exists("My Documents/tallyhour-request.txt"));
    EXPECT_EQ(companion_.Requests, 0);
}

TALLYHOUR_DATABASE_TESTS(HandheldSync);

} // namespace
