/*
 * Tests for opening the designer manual. When the manual file is in the program folder it opens at
 * once; otherwise the user is asked, and on Yes the archive at Config->ManualArchiveURL is
 * fetched, unpacked and opened. The fixture points that address at a local HTTPS server whose
 * certificate it trusts for the test's lifetime. It reads the dialogs shown through prompter and
 * the files opened through desktop. The cases cover answering No, a program folder that cannot be
 * written, an archive with an entry outside its folder, and a 404.
 */
#include "update/designer_manual.h"

#include "https_test_server.h"
#include "support/help_fixture.h"
#include "zip_builder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

const char kQuestion[] =
    "You need to download the Report Designer manual from the Quorvane web site. This file is "
    "about 2.87 MB. Connect to the Internet now?";

class DesignerManual : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        // DataPath must exist, because a program folder that cannot be written sends the manual
        // there.
        ASSERT_TRUE(QDir().mkpath(Config->DataPath));
        Config->ManualArchiveURL = server.Url("/UserManual-en.zip");
    }

    void ServeArchive(const TZipContent& entries)
    {
        // The archive is built as a file in the home, and its bytes are served at the path the
        // configuration points to.
        server.Serve("/UserManual-en.zip", {.Body = ZipBytes(home.File("built.zip"), entries)});
    }

    QList<QUrl> OpenedFiles() const { return desktop.Opened; }

    // The archives left in the temporary folder.
    static QStringList ArchivesLeft() { return QDir::temp().entryList({"UserManual*.Zip"}, QDir::Files); }

    TTrustTestCertificate trust;
    THttpsTestServer server;
};

TEST_F(DesignerManual, AnInstalledManualOpensWithoutAQuestion)
{
    // An empty file is enough: the manual counts as installed once the file exists.
    QFile manual(Config->AppPath + kDesignerManualName);
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();

    OpenDesignerManual(nullptr);

    EXPECT_TRUE(prompter.Messages().isEmpty());
    EXPECT_EQ(OpenedFiles(), QList<QUrl>{QUrl::fromLocalFile(Config->AppPath + kDesignerManualName)});
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(DesignerManual, AMissingManualIsOfferedAndNoLeavesItMissing)
{
    prompter.AnswerButton(idNo);

    OpenDesignerManual(nullptr);

    EXPECT_EQ(prompter.MessageTexts(), QStringList{kQuestion});
    EXPECT_EQ(prompter.Messages().first().Caption, "Confirmation");
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_TRUE(OpenedFiles().isEmpty());
}

TEST_F(DesignerManual, YesDownloadsExtractsIntoTheProgramFolderAndOpensIt)
{
    const QStringList before = ArchivesLeft();
    ServeArchive({{kDesignerManualName, "%PDF-1.4 the manual"}});
    prompter.AnswerButton(idYes);

    OpenDesignerManual(nullptr);

    EXPECT_EQ(prompter.MessageTexts(), QStringList{kQuestion});
    const QString manual = Config->AppPath + kDesignerManualName;
    QFile extracted(manual);
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
    EXPECT_EQ(extracted.readAll(), "%PDF-1.4 the manual");
    EXPECT_EQ(OpenedFiles(), QList<QUrl>{QUrl::fromLocalFile(manual)});
    // The list is compared with the one taken before the test, so archives that others left in the
    // shared temporary folder don't matter.
    EXPECT_EQ(ArchivesLeft(), before) << "the archive is deleted";
}

TEST_F(DesignerManual, AnUnwritableProgramFolderSendsTheManualToTheDataFolder)
{
    // A file where the program's folder should be: nothing can be made in it, whoever runs the test.
    QFile blocker(home.File("program-on-read-only-disk"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder path below an ordinary file cannot be created.
    Config->AppPath = home.File("program-on-read-only-disk/");
    ServeArchive({{kDesignerManualName, "%PDF-1.4 the manual"}});
    prompter.AnswerButton(idYes);

    OpenDesignerManual(nullptr);

    const QString manual = Config->DataPath + kDesignerManualName;
    EXPECT_TRUE(QFile::exists(manual));
    EXPECT_EQ(OpenedFiles(), QList<QUrl>{QUrl::fromLocalFile(manual)});

    OpenDesignerManual(nullptr);
    // Only one message in total, so the second call asked nothing.
    EXPECT_EQ(prompter.Messages().size(), 1) << "the manual in the data folder counts as installed";
}

TEST_F(DesignerManual, AnArchiveThatCannotBeExtractedSaysSoAndWritesNothing)
{
    const QStringList before = ArchivesLeft();
    // An entry named "../evil" makes the whole archive refused: neither it nor the valid manual is
    // written.
    ServeArchive({{kDesignerManualName, "%PDF"}, {"../evil", "evil"}});
    // Queued answers are used in order: Yes to the question, then OK to the error box.
    prompter.AnswerButton(idYes).AnswerButton(idOK);

    OpenDesignerManual(nullptr);

    ASSERT_EQ(prompter.Messages().size(), 2);
    const TMessageRequest& box = prompter.Messages().last();
    EXPECT_EQ(box.Caption, "Extract Error");
    EXPECT_TRUE(box.Text.startsWith("Could not extract: " + QDir::tempPath() + "/UserManual"))
        << box.Text.toStdString();
    EXPECT_TRUE(box.Text.endsWith(".Zip"));
    EXPECT_FALSE(QFile::exists(Config->AppPath + kDesignerManualName));
    EXPECT_FALSE(QFile::exists(home.File("evil")));
    EXPECT_TRUE(OpenedFiles().isEmpty());
    EXPECT_EQ(ArchivesLeft(), before);
}

TEST_F(DesignerManual, AFailedDownloadEndsWithoutOpeningAnything)
{
    prompter.AnswerButton(idYes).AnswerButton(idOK);

    OpenDesignerManual(nullptr); // nothing served: 404

    EXPECT_EQ(prompter.MessageTexts(), QStringList({kQuestion, "404 Not Found"}));
    EXPECT_TRUE(OpenedFiles().isEmpty());
}

} // namespace
