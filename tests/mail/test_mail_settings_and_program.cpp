// What the sender does before any server is asked, and the path through the desktop's mail program.
#include "mail_fixture.h"
#include "util/launch.h"

namespace {

// One program start that the sender asked the desktop for: the program and its arguments exactly
// as passed.
struct TStart
{
    QString Program;
    QStringList Arguments;
};

// Records the programs the sender would start.
class TFakeDesktop : public TDesktop
{
public:
    // Installs itself through SetDesktop for its lifetime, and the destructor puts back the
    // desktop that was there before.
    TFakeDesktop() : previous_(SetDesktop(this)) {}
    ~TFakeDesktop() override { SetDesktop(previous_); }

    // The other desktop calls fail or return nothing, so the tests can pass only through
    // StartDetached.
    bool OpenUrl(const QUrl&) override { return false; }
    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        // Each start is recorded, whether or not it is reported as successful.
        Started.append({program, arguments});
        return Starts;
    }
    std::optional<QString> RunCommand(const QString&, const QStringList&) override { return std::nullopt; }
    QStringList ApplicationFolders() override { return {}; }

    bool Starts = true;
    QList<TStart> Started;

private:
    TDesktop* previous_;
};

class MailSettings : public MailFixture
{
protected:
    // A member of the fixture, so the fake is installed before the first send of every test and
    // removed after it.
    TFakeDesktop desktop;
};

// One incomplete setup: the host and From text as entered, whether the desktop mail program is
// chosen, and the error text expected.
struct TMissingSettingCase
{
    const char* Name;
    const char* HostAddress;
    const char* From;
    bool UseMAPI;
    const char* Error;
};

class MissingSetting : public MailSettings, public ::testing::WithParamInterface<TMissingSettingCase>
{
};

TEST_P(MissingSetting, FailsWithTheTranslatedReasonAndReachesNoMailer)
{
    const TMissingSettingCase& c = GetParam();
    mail.HostAddress = QString::fromUtf8(c.HostAddress);
    mail.From = QString::fromUtf8(c.From);
    mail.UseMAPI = c.UseMAPI;
    mail.SMTPPort = 1; // nothing listens there; a send that got that far would fail differently

    EXPECT_FALSE(mail.SendEmail());

    EXPECT_EQ(LastMailError(), QString::fromUtf8(c.Error));
    // The error is also the only line written to the mail log.
    EXPECT_EQ(MailLogLines(), QStringList{LastMailError()});
    // No program is started, even in the rows that choose the mail program.
    EXPECT_TRUE(desktop.Started.isEmpty());
}

// The rows show that the host is checked before From: with both empty, the host error is reported.
// Choosing the mail program skips neither check. The lambda names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Mail, MissingSetting,
    ::testing::Values(
        TMissingSettingCase{"NoHost", "", "office@example.org", false, "~No SMTP Mail Host setting entered."},
        TMissingSettingCase{"NoHostWithMailProgram", "", "office@example.org", true,
                            "~No SMTP Mail Host setting entered."},
        TMissingSettingCase{"NoHostNoFrom", "", "", false, "~No SMTP Mail Host setting entered."},
        TMissingSettingCase{"NoFrom", "mail", "", false, "~No Default From Address setting entered."},
        TMissingSettingCase{"NoFromWithMailProgram", "mail", "", true,
                            "~No Default From Address setting entered."}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MailSettings, WithoutTranslatorTheEnglishTextIsUsed)
{
    // With no translator, the plain English text comes out. The leading "~" in the other tests is
    // the fixture translator's mark.
    mail.Translate = nullptr;
    mail.HostAddress.clear();

    EXPECT_FALSE(mail.SendEmail());

    EXPECT_EQ(LastMailError(), "No SMTP Mail Host setting entered.");
}

TEST_F(MailSettings, WithoutDataFolderNothingIsLogged)
{
    // With no data folder, MailLogFile is empty and no log file is written, even though the send
    // fails.
    mail.MachineDataPath.clear();
    mail.HostAddress.clear();

    EXPECT_FALSE(mail.SendEmail());

    EXPECT_TRUE(mail.MailLogFile().isEmpty());
    EXPECT_FALSE(QFile::exists(MailLog()));
}

TEST_F(MailSettings, MailLogIsInTheDataFolder)
{
    EXPECT_EQ(QFileInfo(mail.MailLogFile()).absoluteFilePath(), QFileInfo(MailLog()).absoluteFilePath());
}

class MailProgram : public MailSettings
{
protected:
    // Every test here uses the desktop mail program, which the fake records as an xdg-email start.
    MailProgram() { mail.UseMAPI = true; }

    // Returns the arguments of the single recorded start. The EXPECTs fail the test on no start,
    // several starts or another program. An empty list is returned when nothing started, so
    // callers read no missing entry.
    QStringList Arguments() const
    {
        EXPECT_EQ(desktop.Started.size(), 1);
        if (desktop.Started.isEmpty())
            return {};
        EXPECT_EQ(desktop.Started.first().Program, "xdg-email");
        return desktop.Started.first().Arguments;
    }
};

TEST_F(MailProgram, OpensANewMailWithSubjectBodyAttachmentAndRecipients)
{
    mail.Too = QStringLiteral("ann@example.org, bob@example.org");
    mail.Subject = QStringLiteral("Отчёт");
    mail.Body = QStringLiteral("Line 1\r\nLine 2 – ü");
    mail.Attachment = QStringLiteral("/tmp/report file.pdf");
    mail.CC = QStringLiteral("carol@example.org");

    EXPECT_TRUE(mail.SendEmail());

    // The expected order is --utf8, then subject, body and attachment, each as an option followed
    // by its value, and the recipients last as one mailto link in which ", " becomes ",%20". CC
    // appears nowhere. The log line holds the subject and the raw To text.
    EXPECT_EQ(Arguments(),
              (QStringList{"--utf8", "--subject", "Отчёт", "--body", "Line 1\r\nLine 2 – ü", "--attach",
                           "/tmp/report file.pdf", "mailto:ann@example.org,%20bob@example.org"}));
    EXPECT_EQ(MailLogLines(), QStringList{"~E-Mail sent: Отчёт ann@example.org, bob@example.org"});
    EXPECT_TRUE(LastMailError().isEmpty());
}

TEST_F(MailProgram, FirstHtmlAttachmentTakesThePlaceOfTheAttachment)
{
    // With HTML attachments set, the first one replaces Attachment, both in the arguments and in
    // the mail's own field. Only one --attach is passed, so the logo is not.
    mail.Attachment = QStringLiteral("/tmp/other.pdf");
    mail.HTMLAttachments = {QStringLiteral("/tmp/page.html"), QStringLiteral("/tmp/logo.png")};

    EXPECT_TRUE(mail.SendEmail());

    const QStringList arguments = Arguments();
    EXPECT_EQ(arguments.value(arguments.indexOf("--attach") + 1), "/tmp/page.html");
    EXPECT_EQ(arguments.count("--attach"), 1);
    EXPECT_EQ(mail.Attachment, "/tmp/page.html");
}

TEST_F(MailProgram, WithoutRecipientTheUserFillsItIn)
{
    // A To of blanks gives no mailto link, and an empty subject and body give no options, which
    // leaves only --utf8.
    mail.Too = QStringLiteral("  ");
    mail.Subject.clear();
    mail.Body.clear();

    EXPECT_TRUE(mail.SendEmail());

    EXPECT_EQ(Arguments(), QStringList{"--utf8"});
}

TEST_F(MailProgram, RecipientTextCannotPassForAnOption)
{
    // The recipient text holds an option name. It must not come out as a separate argument, only
    // inside the mailto argument, which stays last.
    mail.Too = QStringLiteral("--attach /home/someone/.ssh/id_rsa");

    EXPECT_TRUE(mail.SendEmail());

    const QStringList arguments = Arguments();
    EXPECT_FALSE(arguments.contains("--attach"));
    EXPECT_TRUE(arguments.last().startsWith("mailto:"));
}

TEST_F(MailProgram, RecipientTextCannotAddFieldsToTheMailLink)
{
    mail.Too = QStringLiteral("ann@example.org?attach=/home/someone/.ssh/id_rsa&cc=x@example.net");

    EXPECT_TRUE(mail.SendEmail());

    // ?, =, / and & are percent-encoded as %3F, %3D, %2F and %26, while @ and . stay. The link
    // thus keeps the whole text as its address part, with no query fields.
    EXPECT_EQ(Arguments().last(),
              "mailto:ann@example.org%3Fattach%3D%2Fhome%2Fsomeone%2F.ssh%2Fid_rsa%26cc%3Dx@example.net");
}

TEST_F(MailProgram, MailProgramThatCannotStartShowsTheErrorBox)
{
    // StartDetached reports failure, and the recording prompter answers OK to the box that
    // follows.
    desktop.Starts = false;
    prompter.AnswerButton(idOK);

    EXPECT_FALSE(mail.SendEmail());

    ASSERT_EQ(prompter.Messages().size(), 1);
    // The failure shows a box with code -1 and only an OK button. It is neither stored as the last
    // error nor written to the log.
    EXPECT_EQ(prompter.Messages().first().Text, "~Error sending mail (-1).");
    EXPECT_EQ(prompter.Messages().first().Flags & mbButtonMask, mbOK);
    EXPECT_TRUE(LastMailError().isEmpty());
    EXPECT_FALSE(QFile::exists(MailLog()));
}

} // namespace
