/*
 * Tests how the announced version is read from a version file and judged against the running
 * version, and the whole check that downloads the file, keeps a copy in the machine data folder
 * and asks the user. The VersionCheck fixture adds a local HTTPS test server. Announce points
 * Config->VersionFileURL at that server, and each test queues button answers before calling
 * CheckForNewVersion. A true result from CheckForNewVersion means the program should end. The
 * prompter and desktop used here record the questions asked and the addresses opened. The last
 * suite drives the same check through the main window's Help menu command.
 */
#include "update/version_check.h"
#include "update/version_file.h"

#include "https_test_server.h"
#include "platform/ini_file.h"
#include "support/help_fixture.h"
#include "support/main_window_test.h"
#include "util/errors.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(VersionFile, AnnouncedVersionAndWhatItMeans)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("versions.ini");
    // Truncating on each write means every case reads only its own text. AnnouncedVersion then
    // reads that file back, so the lambda tests parsing from disk.
    const auto announced = [&file](const QByteArray& text) {
        QFile out(file);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(text);
        out.close();
        return AnnouncedVersion(file);
    };
    EXPECT_EQ(announced("[Tallyhour]\r\nVersion=5.2\r\n"), 5.2);
    EXPECT_EQ(announced("[tallyhour]\nversion= 6.0 \n"), 6.0) << "names without case, value trimmed";
    // A file without the section or the key yields RunningVersion, which JudgeVersion rates
    // UpToDate. So an absent announcement never offers an update.
    EXPECT_EQ(announced("[Other]\r\nVersion=9\r\n"), RunningVersion()) << "no key: the running version";
    EXPECT_EQ(announced(""), RunningVersion());
    // A key that is present but cannot be converted throws EConvertError instead of falling back.
    // The cases cover a decimal comma, a word, an empty value and infinity.
    for (const char* bad : {"[Tallyhour]\nVersion=5,2\n", "[Tallyhour]\nVersion=new\n",
                            "[Tallyhour]\nVersion=\n", "[Tallyhour]\nVersion=inf\n"})
        EXPECT_THROW(announced(bad), EConvertError) << bad;
    EXPECT_EQ(AnnouncedVersion(folder.filePath("missing.ini")), RunningVersion());

    EXPECT_EQ(RunningVersion(), 5.121);
    // The running version is 5.121. The table shows that 5.12 and 4.9 are UpToDate, that 5.1211
    // already counts as Update, and that 5.999 is still Update. Only 6.0, with a higher whole
    // number, is NewMajorVersion.
    const struct
    {
        double version;
        TVersionNews news;
    } cases[] = {{5.121, TVersionNews::UpToDate},     {5.12, TVersionNews::UpToDate},
                 {4.9, TVersionNews::UpToDate},       {5.1211, TVersionNews::Update},
                 {5.2, TVersionNews::Update},         {5.999, TVersionNews::Update},
                 {6.0, TVersionNews::NewMajorVersion}};
    for (const auto& c : cases)
        EXPECT_EQ(JudgeVersion(c.version), c.news) << c.version;
}

class VersionCheck : public HelpFixture
{
protected:
    // A known setup address lets the tests compare exactly what the desktop opened.
    void SetUp() override
    {
        HelpFixture::SetUp();
        Config->SetupProgramURL = "https://setup.example/tallyhour-setup.html";
    }

    // Calling Serve again on the same path replaces what it answers, so a test may announce
    // several times.
    void Announce(const QByteArray& versionFile)
    {
        server.Serve("/versions.ini", {.Body = versionFile});
        Config->VersionFileURL = server.Url("/versions.ini");
    }

    // The "<missing>" marker makes a failed comparison show that no copy was stored, instead of an
    // empty array.
    QByteArray StoredVersionFile() const
    {
        QFile file(Config->MachineDataPath + "versions.ini");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    TTrustTestCertificate trust;
    THttpsTestServer server;
};

TEST_F(VersionCheck, ANewerVersionOfTheSameMajorVersionIsOfferedAndYesOpensTheSetupPage)
{
    Announce("[Tallyhour]\r\nVersion=5.2\r\n");
    // Answers are used in order: the first call gets No and the second gets Yes.
    prompter.AnswerButton(idNo).AnswerButton(idYes);

    EXPECT_FALSE(CheckForNewVersion(nullptr)) << "No: nothing happens";
    EXPECT_TRUE(desktop.Opened.isEmpty());
    EXPECT_TRUE(CheckForNewVersion(nullptr)) << "Yes: the program ends";

    EXPECT_EQ(desktop.Opened, QList<QUrl>{QUrl("https://setup.example/tallyhour-setup.html")});
    // Each call asks one question, so the last message is the question that was answered Yes.
    ASSERT_EQ(prompter.Messages().size(), 2);
    const TMessageRequest& question = prompter.Messages().last();
    EXPECT_EQ(question.Text, "Tallyhour version 5.2 is now available. Would you like to update now?");
    EXPECT_EQ(question.Caption, "Confirmation");
    EXPECT_EQ(question.Flags & mbButtonMask, mbYesNo);
    // The stored copy keeps the downloaded bytes exactly, including the CRLF line ends.
    EXPECT_EQ(StoredVersionFile(), "[Tallyhour]\r\nVersion=5.2\r\n");
}

TEST_F(VersionCheck, WhenNoBrowserShowsTheSetupPageTheProgramStays)
{
    Announce("[Tallyhour]\r\nVersion=5.2\r\n");
    // After Yes, the desktop fails to open the page, so an error message is shown and answered
    // with OK. The result is then false and the program keeps running.
    desktop.Opens = [](const QUrl&) { return false; };
    prompter.AnswerButton(idYes).AnswerButton(idOK);

    EXPECT_FALSE(CheckForNewVersion(nullptr));
    EXPECT_EQ(prompter.Messages().last().Caption, "Launch Error");
}

TEST_F(VersionCheck, EachAnnouncementGetsItsMessage)
{
    // A major version only warns, showing "6" without decimals, and asks no question. Equal or
    // older versions, a missing key, and a page that is not INI at all all read as up to date. An
    // unconvertible value ends in a warning, and the expected false result shows that the
    // EConvertError is caught.
    const struct
    {
        QByteArray file;
        QString message;
        QString caption;
    } cases[] = {
        {"[Tallyhour]\r\nVersion=6.0\r\n", "Tallyhour version 6 is now available.", "Warning"},
        {"[Tallyhour]\r\nVersion=5.121\r\n", "Your version is up to date.", "Information"},
        {"[Tallyhour]\r\nVersion=5.03\r\n", "Your version is up to date.", "Information"},
        {"[Tallyhour]\r\nBuild=5.300\r\n", "Your version is up to date.", "Information"},
        {"<html>a login page of a hotel network</html>", "Your version is up to date.", "Information"},
        {"[Tallyhour]\r\nVersion=5.2beta\r\n",
         "The version file from the web site holds no valid version number.", "Warning"},
    };
    for (const auto& c : cases) {
        // A fresh recorder per case keeps each case at exactly one message.
        TRecordingPrompter answers;
        answers.AnswerButton(idOK);
        Announce(c.file);
        EXPECT_FALSE(CheckForNewVersion(nullptr)) << c.file.toStdString();
        ASSERT_EQ(answers.Messages().size(), 1) << c.file.toStdString();
        EXPECT_EQ(answers.Messages().first().Text, c.message);
        EXPECT_EQ(answers.Messages().first().Caption, c.caption);
    }
    EXPECT_TRUE(desktop.Opened.isEmpty());
}

TEST_F(VersionCheck, TheVersionIsWrittenInTheUsersNumberFormat)
{
    // A default-constructed QLocale captures the current default so it can be restored. In the
    // German format, 7.25 is written "7,25".
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Announce("[Tallyhour]\r\nVersion=7.25\r\n");
    prompter.AnswerButton(idOK);

    CheckForNewVersion(nullptr);

    QLocale::setDefault(previous);
    EXPECT_EQ(prompter.MessageTexts(), QStringList{"Tallyhour version 7,25 is now available."});
}

TEST_F(VersionCheck, A404ShowsItsStatusTextAndEndsTheCheck)
{
    // Nothing is served at this path, so the server's status line becomes the warning text.
    Config->VersionFileURL = server.Url("/no/such/file.ini");
    prompter.AnswerButton(idOK);

    EXPECT_FALSE(CheckForNewVersion(nullptr));

    EXPECT_EQ(prompter.MessageTexts(), QStringList{"404 Not Found"});
    EXPECT_EQ(prompter.Messages().first().Caption, "Warning");
}

TEST_F(VersionCheck, AFailedDownloadEndsSilentlyAndKeepsTheLastVersionFile)
{
    // The first check stores the 5.121 file and shows the only expected message.
    Announce("[Tallyhour]\r\nVersion=5.121\r\n");
    prompter.AnswerButton(idOK);
    CheckForNewVersion(nullptr);
    // The new body is cut after 12 bytes, so the second download fails without a message and the
    // stored 5.121 copy stays.
    server.Serve("/versions.ini", {.Body = "[Tallyhour]\r\nVersion=5.9\r\n", .CutAfter = 12});

    EXPECT_FALSE(CheckForNewVersion(nullptr));

    EXPECT_EQ(prompter.MessageTexts(), QStringList{"Your version is up to date."});
    EXPECT_EQ(StoredVersionFile(), "[Tallyhour]\r\nVersion=5.121\r\n");
}

TEST_F(VersionCheck, AHugeVersionFileIsRefused)
{
    // A valid announcement padded with 200 KiB of semicolons is refused before it is judged or
    // stored.
    Announce("[Tallyhour]\r\nVersion=5.2\r\n" + QByteArray(200 * 1024, ';'));

    EXPECT_FALSE(CheckForNewVersion(nullptr));

    EXPECT_TRUE(prompter.Messages().isEmpty());
    EXPECT_FALSE(QFile::exists(Config->MachineDataPath + "versions.ini"));
}

TEST_F(VersionCheck, TheAddressesAreMachineSettingsWithTheMakersDefaults)
{
    // The defaults come from the program itself: saving writes no Update section for them.
    EXPECT_EQ(Config->VersionFileURL, "https://www.quorvane.example/tallyhour/versions.ini");
    EXPECT_EQ(Config->ManualArchiveURL, "https://www.quorvane.example/tallyhour/UserManual-en.zip");
    Config->SaveMachineOptions();
    TIniFile machine(Config->MachineIniFile);
    EXPECT_FALSE(machine.SectionExists("Update")) << "the defaults are not written down";
    machine.WriteString("Update", "VersionFileURL", "https://mirror.example/v.ini");
    machine.Save(Config->MachineIniFile);

    Config->LoadMachineOptions();

    EXPECT_EQ(Config->VersionFileURL, "https://mirror.example/v.ini");
    // The fixture set SetupProgramURL, yet it is back at its default here. Loading resets the
    // fields the file lacks.
    EXPECT_EQ(Config->SetupProgramURL, "https://www.quorvane.example/tallyhour/download/");
}

// The command in the main window's Help menu.
class CheckForNewVersionCommand : public MainWindowTest
{
protected:
    TTrustTestCertificate trust;
    THttpsTestServer server;
    TRecordingDesktop desktop;
};

TEST_P(CheckForNewVersionCommand, YesClosesTheMainWindowAndNoKeepsItOpen)
{
    server.Serve("/versions.ini", {.Body = "[Tallyhour]\r\nVersion=5.2\r\n"});
    Open();
    Config->VersionFileURL = server.Url("/versions.ini");
    ASSERT_TRUE(Command("CheckforNewVersion1")->isEnabled());

    // No keeps the window open and opens nothing. Yes then closes it and opens the setup address.
    prompter_.AnswerButton(idNo);
    Command("CheckforNewVersion1")->trigger();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(desktop.Opened.isEmpty());

    prompter_.AnswerButton(idYes);
    Command("CheckforNewVersion1")->trigger();
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(desktop.Opened, QList<QUrl>{QUrl(Config->SetupProgramURL)});
}

TALLYHOUR_DATABASE_TESTS(CheckForNewVersionCommand);

} // namespace
