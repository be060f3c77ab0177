/*
 * Tests the launch helpers that open addresses and documents, start programs and find the program
 * registered for a file extension, all without starting anything real. TFakeDesktop installs
 * itself through SetDesktop for its lifetime. It records each URL opened, program started and
 * command run. It answers xdg-mime queries from a table and supplies the folders in which desktop
 * files are looked up. TRecordingPrompter receives the questions and the Launch Error messages of
 * failing calls, and each test queues the button answers they need.
 */
#include "util/launch.h"

#include "support/recording_prompter.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TStart
{
    QString Program;
    QStringList Arguments;
    bool operator==(const TStart&) const = default;
};

void PrintTo(const TStart& start, std::ostream* os)
{
    *os << start.Program.toStdString() << " [" << start.Arguments.join(QStringLiteral("|")).toStdString()
        << "]";
}

// Records what would have been opened or started; answers xdg-mime from a table.
class TFakeDesktop : public TDesktop
{
public:
    // SetDesktop returns the desktop it replaces, which the destructor puts back, so the fake
    // lives exactly as long as the fixture.
    TFakeDesktop() : previous_(SetDesktop(this)) {}
    ~TFakeDesktop() override { SetDesktop(previous_); }

    bool OpenUrl(const QUrl& url) override
    {
        Opened.append(url);
        return Succeeds;
    }
    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        Started.append({program, arguments});
        return Succeeds;
    }
    std::optional<QString> RunCommand(const QString& program, const QStringList& arguments) override
    {
        Commands.append({program, arguments});
        if (!HasXdgMime)
            return std::nullopt;
        // For "query default <type>", the MIME type is the third argument. An unregistered type
        // gives an empty string, while a missing tool gives nullopt, and the two are kept apart.
        return DefaultApplications.value(arguments.value(2));
    }
    QStringList ApplicationFolders() override { return Folders; }

    bool Succeeds = true;
    bool HasXdgMime = true;
    QMap<QString, QString> DefaultApplications; // MIME type -> xdg-mime's answer
    // The tests expect the desktop file named in RegisterFixtureEditor, found here, to yield
    // kFixtureEditor.
    QStringList Folders{QStringLiteral(TALLYHOUR_FIXTURES_DIR "/applications")};
    QList<QUrl> Opened;
    QList<TStart> Started;
    QList<TStart> Commands;

private:
    TDesktop* previous_;
};

// The blank in the path checks that the program comes back whole and without quotes.
const QString kFixtureEditor = QStringLiteral("/opt/Quoted Editor/bin/editor");

class LaunchTest : public testing::Test
{
protected:
    void RegisterFixtureEditor(const QString& mimeType)
    {
        // The trailing newline mimics command output and must be stripped before the id is looked
        // up.
        desktop_.DefaultApplications[mimeType] = QStringLiteral("tallyhour-quoted-editor.desktop\n");
    }

    void ExpectLaunchError(const QString& text) const
    {
        ASSERT_EQ(prompter_.Messages().size(), 1);
        EXPECT_EQ(prompter_.Messages()[0].Caption, QStringLiteral("Launch Error"));
        EXPECT_EQ(prompter_.Messages()[0].Text, text);
    }

    TFakeDesktop desktop_;
    TRecordingPrompter prompter_;
    QTemporaryDir dir_;
};

TEST_F(LaunchTest, BrowserAsksFirstAndStopsOnNo)
{
    prompter_.AnswerButton(idNo);

    EXPECT_FALSE(LaunchBrowser(QStringLiteral("https://example.com/"), true));

    ASSERT_EQ(prompter_.Messages().size(), 1);
    EXPECT_EQ(prompter_.Messages()[0].Text, QStringLiteral("Connect to the Internet now?"));
    EXPECT_EQ(prompter_.Messages()[0].Caption, QStringLiteral("Confirmation"));
    // The flags are compared whole, so both the Yes/No buttons and the question icon are required.
    EXPECT_EQ(prompter_.Messages()[0].Flags, mbYesNo | mbIconQuestion);
    EXPECT_TRUE(desktop_.Opened.isEmpty());
}

TEST_F(LaunchTest, BrowserOpensTheAddressAfterYes)
{
    prompter_.AnswerButton(idYes);

    EXPECT_TRUE(LaunchBrowser(QStringLiteral("https://example.com/download"), true));

    EXPECT_EQ(desktop_.Opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/download"))});
}

TEST_F(LaunchTest, BrowserWithoutQuestionAcceptsABareHost)
{
    EXPECT_TRUE(LaunchBrowser(QStringLiteral("www.example.com"), false));

    ASSERT_EQ(desktop_.Opened.size(), 1);
    EXPECT_EQ(desktop_.Opened[0].host(), QStringLiteral("www.example.com"));
    EXPECT_TRUE(prompter_.Messages().isEmpty());
}

TEST_F(LaunchTest, BrowserFailureIsReported)
{
    desktop_.Succeeds = false;
    prompter_.AnswerButton(idOK);

    EXPECT_FALSE(LaunchBrowser(QStringLiteral("https://example.com/"), false));

    ExpectLaunchError(QStringLiteral("Could not start your Internet browser"));
}

TEST_F(LaunchTest, FileOpensADocument)
{
    const QString manual = dir_.filePath(QStringLiteral("User Manual.pdf"));
    // The file is created empty just so it exists. A document is opened as a file URL, blank in
    // the name included.
    QFile(manual).open(QIODevice::WriteOnly);

    EXPECT_TRUE(LaunchFile(manual));

    EXPECT_EQ(desktop_.Opened, QList<QUrl>{QUrl::fromLocalFile(manual)});
    EXPECT_TRUE(desktop_.Started.isEmpty());
}

TEST_F(LaunchTest, FileOpensAMailLink)
{
    EXPECT_TRUE(LaunchFile(QStringLiteral("mailto:support@example.com?subject=Tallyhour Feedback&Body=Hi")));

    ASSERT_EQ(desktop_.Opened.size(), 1);
    EXPECT_EQ(desktop_.Opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(desktop_.Opened[0].path(), QStringLiteral("support@example.com"));
}

TEST_F(LaunchTest, FileStartsAProgram)
{
    const QString script = dir_.filePath(QStringLiteral("editor.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nexit 0\n");
    file.close();
    // The executable bit makes the helper start the script instead of opening it. A bare name like
    // "sh" is resolved through the PATH search.
    file.setPermissions(file.permissions() | QFile::ExeOwner);

    EXPECT_TRUE(LaunchFile(script));
    EXPECT_TRUE(LaunchFile(QStringLiteral("sh")));

    EXPECT_EQ(desktop_.Started, (QList<TStart>{{script, {}}, {QStandardPaths::findExecutable("sh"), {}}}));
    EXPECT_TRUE(desktop_.Opened.isEmpty());
}

TEST_F(LaunchTest, FileThatDoesNotExistIsReported)
{
    const QString missing = dir_.filePath(QStringLiteral("missing.pdf"));
    prompter_.AnswerButton(idOK);

    EXPECT_FALSE(LaunchFile(missing));

    ExpectLaunchError(QStringLiteral("Could not launch ") + missing);
    EXPECT_TRUE(desktop_.Opened.isEmpty());
}

TEST_F(LaunchTest, ProgramGetsItsParametersWithoutAShell)
{
    // Double quotes group words and are removed, while single quotes stay as literal text. The
    // semicolon and "$(id)" reach the program unchanged because no shell reads them.
    EXPECT_TRUE(LaunchProgram(QStringLiteral("/usr/bin/editor"),
                              QStringLiteral("-n \"/tmp/my file; rm -rf ~.sql\" 'it''s' $(id)")));

    EXPECT_EQ(desktop_.Started,
              (QList<TStart>{{QStringLiteral("/usr/bin/editor"),
                              {QStringLiteral("-n"), QStringLiteral("/tmp/my file; rm -rf ~.sql"),
                               QStringLiteral("'it''s'"), QStringLiteral("$(id)")}}}));
}

TEST_F(LaunchTest, ProgramThatDoesNotStartIsReported)
{
    desktop_.Succeeds = false;
    prompter_.AnswerButton(idOK);

    EXPECT_FALSE(LaunchProgram(QStringLiteral("gedit"), QStringLiteral("a.sql")));

    ExpectLaunchError(QStringLiteral("Could not launch gedit"));
}

TEST_F(LaunchTest, NotepadOpensTheWholeParameterAsOneFile)
{
    // Any case of "notepad", with or without ".exe", opens the whole parameter as one local file.
    // Surrounding double quotes are removed first, so both calls give the same URL.
    const QString log = dir_.filePath(QStringLiteral("My Documents/QvMail.log"));

    EXPECT_TRUE(LaunchProgram(QStringLiteral("notepad.exe"), log));
    EXPECT_TRUE(LaunchProgram(QStringLiteral("Notepad"), QLatin1Char('"') + log + QLatin1Char('"')));

    EXPECT_EQ(desktop_.Opened, (QList<QUrl>{QUrl::fromLocalFile(log), QUrl::fromLocalFile(log)}));
    EXPECT_TRUE(desktop_.Started.isEmpty());
}

TEST_F(LaunchTest, NotepadWithoutAFileStartsThePlainTextEditor)
{
    // Without a file, notepad starts whatever is registered for text/plain, resolved through
    // xdg-mime to kFixtureEditor.
    RegisterFixtureEditor(QStringLiteral("text/plain"));

    EXPECT_TRUE(LaunchFile(QStringLiteral("notepad")));
    EXPECT_TRUE(LaunchProgram(QStringLiteral("notepad.exe"), QString()));

    EXPECT_EQ(desktop_.Started, (QList<TStart>{{kFixtureEditor, {}}, {kFixtureEditor, {}}}));
}

TEST_F(LaunchTest, NotepadWithoutAnyEditorIsReported)
{
    // Nothing is registered for text/plain here, so there is no editor to start.
    prompter_.AnswerButton(idOK);

    EXPECT_FALSE(LaunchFile(QStringLiteral("notepad")));

    ExpectLaunchError(QStringLiteral("Could not launch notepad"));
}

TEST_F(LaunchTest, AssociatedProgramDropsTheQuotes)
{
    RegisterFixtureEditor(QStringLiteral("application/sql"));

    // ".sql" maps to application/sql, and exactly one xdg-mime query is made.
    EXPECT_EQ(GetAssociatedProgram(QStringLiteral(".sql")), kFixtureEditor);

    EXPECT_EQ(desktop_.Commands, (QList<TStart>{{QStringLiteral("xdg-mime"),
                                                 {QStringLiteral("query"), QStringLiteral("default"),
                                                  QStringLiteral("application/sql")}}}));
}

TEST_F(LaunchTest, AssociatedProgramIsEmptyWhenNothingAnswers)
{
    RegisterFixtureEditor(QStringLiteral("application/sql"));
    desktop_.DefaultApplications[QStringLiteral("text/plain")] = QStringLiteral("no-such-app.desktop");
    desktop_.DefaultApplications[QStringLiteral("text/csv")] = QStringLiteral("../../outside.desktop");

    // Answers that cannot be resolved, ids with path parts, missing registrations and unknown
    // extensions all give an empty result. Without xdg-mime, even the registered ".sql" gives an
    // empty result.
    EXPECT_EQ(GetAssociatedProgram(QStringLiteral(".txt")), QString());  // desktop file not found
    EXPECT_EQ(GetAssociatedProgram(QStringLiteral(".csv")), QString());  // not a desktop file id
    EXPECT_EQ(GetAssociatedProgram(QStringLiteral(".html")), QString()); // nothing registered
    EXPECT_EQ(GetAssociatedProgram(QStringLiteral(".zz9q")), QString()); // unknown extension
    desktop_.HasXdgMime = false;
    EXPECT_EQ(GetAssociatedProgram(QStringLiteral(".sql")), QString());
}

struct TExecCase
{
    const char* Name;
    const char* DesktopFile;
    const char* Program;
};

class AssociatedProgramTest : public LaunchTest, public testing::WithParamInterface<TExecCase>
{
};

TEST_P(AssociatedProgramTest, TakesTheProgramOfTheEntry)
{
    // The file in the "vendor" subfolder is found under the id "vendor-editor.desktop", the first
    // one the query names.
    const QString folder = dir_.filePath(QStringLiteral("applications"));
    QDir().mkpath(folder + QStringLiteral("/vendor"));
    QFile file(folder + QStringLiteral("/vendor/editor.desktop"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().DesktopFile);
    file.close();
    desktop_.Folders = {folder};
    desktop_.DefaultApplications[QStringLiteral("text/plain")] =
        QStringLiteral("vendor-editor.desktop;other.desktop");

    EXPECT_EQ(GetAssociatedProgram(QStringLiteral(".txt")), QString::fromUtf8(GetParam().Program));
}

// The cases check several things: the first word of Exec is taken, and a quoted path with blanks
// stays whole. Exec is read from the [Desktop Entry] group even after an action group, and blanks
// around "=" are allowed. A missing Exec gives an empty result. The last argument names each case
// after its Name field.
INSTANTIATE_TEST_SUITE_P(
    Launch, AssociatedProgramTest,
    testing::Values(
        TExecCase{"FirstWord", "[Desktop Entry]\nExec=gedit %U\n", "gedit"},
        TExecCase{"QuotedWithArguments", "[Desktop Entry]\nExec=\"/opt/My Ed/ed\" --new %F\n",
                  "/opt/My Ed/ed"},
        TExecCase{"ActionGroupFirst",
                  "[Desktop Action new]\nExec=other --new\n\n[Desktop Entry]\nName=Ed\nExec = kate -b %U\n",
                  "kate"},
        TExecCase{"NoExec", "[Desktop Entry]\nName=Broken\n", ""}),
    [](const testing::TestParamInfo<TExecCase>& info) { return std::string(info.param.Name); });

TEST_F(LaunchTest, EarlierApplicationFolderWins)
{
    const QString user = dir_.filePath(QStringLiteral("user"));
    QDir().mkpath(user);
    QFile file(user + QStringLiteral("/tallyhour-quoted-editor.desktop"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nExec=my-editor %f\n");
    file.close();
    // The user folder goes in front, so its file with the same id is found before the fixture's
    // file.
    desktop_.Folders.prepend(user);
    RegisterFixtureEditor(QStringLiteral("application/sql"));

    EXPECT_EQ(GetAssociatedProgram(QStringLiteral(".sql")), QStringLiteral("my-editor"));
}

} // namespace
