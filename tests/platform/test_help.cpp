/*
 * Tests the help commands through HelpFixture, whose desktop records the URLs it is asked to open
 * and whose prompter records messages and answers. A context number opens topic-N.html in the Help
 * folder beside the program, falling back to index.html, and a missing contents page is reported
 * as a launch error. The shipped help folder in the source tree is checked too: every HelpContext
 * value in the sources needs its page, and every local link between pages must resolve. Last come
 * the web commands and the feedback mail, whose text must be the whole body and add no other mail
 * field.
 */
#include "platform/help.h"

#include "support/help_fixture.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

const QString kSourceDir = QStringLiteral(TALLYHOUR_SOURCE_DIR);
const QString kShippedHelpFolder = kSourceDir + QStringLiteral("/resources/help/");

// ---------------------------------------------------------------------------------------------
// Help pages by context number

class HelpPages : public HelpFixture
{
};

struct TPageCase
{
    const char* Name;
    std::function<bool()> Show;
    const char* ExpectedPage;
};

// Makes gtest print the case name instead of the structure's bytes.
void PrintTo(const TPageCase& c, std::ostream* os)
{
    *os << c.Name;
}

class HelpPageOpened : public HelpPages, public ::testing::WithParamInterface<TPageCase>
{
};

TEST_P(HelpPageOpened, OpensTheLocalPageOfTheHelpFolder)
{
    AddHelpPage("index.html");
    AddHelpPage("search.html");
    AddHelpPage("topic-480.html");

    EXPECT_TRUE(GetParam().Show());

    EXPECT_EQ(OpenedLocalFiles(), QStringList{HelpFolderPath() + GetParam().ExpectedPage});
    EXPECT_TRUE(prompter.Messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HelpPageOpened,
    ::testing::Values(TPageCase{"TopicWithPage", [] { return ShowHelpTopic(480); }, "topic-480.html"},
                      TPageCase{"TopicWithoutPageFallsBackToContents", [] { return ShowHelpTopic(999); },
                                "index.html"},
                      TPageCase{"Contents", [] { return ShowHelpContents(); }, "index.html"},
                      TPageCase{"Search", [] { return ShowHelpSearch(); }, "search.html"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HelpPages, WithoutAnyPageTheLaunchErrorNamesTheMissingContentsPage)
{
    prompter.AnswerButton(idOK);

    EXPECT_FALSE(ShowHelpTopic(480));

    // With no contents page there is nothing to open, and the message ends with the index.html
    // path it looked for.
    EXPECT_TRUE(desktop.Opened.isEmpty());
    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_EQ(prompter.Messages().first().Caption, "Launch Error");
    EXPECT_TRUE(prompter.Messages().first().Text.endsWith(HelpFolderPath() + "index.html"));
}

TEST_F(HelpPages, FolderIsHelpBesideTheProgram)
{
    EXPECT_EQ(HelpFolder(), HelpFolderPath());
    // An AppPath without a trailing slash still gets a separator before "Help/".
    Config->AppPath = home.File("no-slash");
    EXPECT_EQ(HelpFolder(), home.File("no-slash/Help/"));
}

// ---------------------------------------------------------------------------------------------
// The shipped pages

// Every help context number the windows name, as written in the sources: "kHelpContext = 480",
// "kOtherSoftwareHelpContext = 10020". 0 stands for no help.
QSet<int> HelpContextsInSources()
{
    // Matches any identifier containing HelpContext assigned a decimal number;
    // "kOtherSoftwareHelpContext = 10020" yields 10020.
    static const QRegularExpression assignment(QStringLiteral(R"(\w*HelpContext\w*\s*=\s*(\d+))"));
    QSet<int> contexts;
    QDirIterator it(kSourceDir + QStringLiteral("/src"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& match : assignment.globalMatch(text))
            contexts.insert(match.captured(1).toInt());
    }
    contexts.remove(0);
    return contexts;
}

TEST(ShippedHelp, EveryHelpContextOfTheSourcesHasItsPage)
{
    const QSet<int> contexts = HelpContextsInSources();
    // Proves the scan found the known contexts, so the loop below cannot pass merely because
    // nothing was found.
    ASSERT_TRUE(contexts.contains(480) && contexts.contains(kOtherSoftwareHelpContext));

    for (int context : contexts)
        EXPECT_TRUE(QFileInfo::exists(kShippedHelpFolder + QStringLiteral("topic-%1.html").arg(context)))
            << "no page for help context " << context;
}

TEST(ShippedHelp, EveryLinkBetweenThePagesLeadsToAPage)
{
    // Only href and src values containing no '#' or ':' match, so links with a scheme or a
    // fragment are left out and only plain relative links are checked.
    static const QRegularExpression link(QStringLiteral(R"re((?:href|src)="([^"#:]+)")re"));
    QDirIterator it(kShippedHelpFolder, {QStringLiteral("*.html")}, QDir::Files);
    int pages = 0;
    while (it.hasNext()) {
        const QString page = it.next();
        ++pages;
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& match : link.globalMatch(text))
            EXPECT_TRUE(QFileInfo::exists(kShippedHelpFolder + match.captured(1)))
                << page.toStdString() << " links to " << match.captured(1).toStdString();
    }
    // More than two pages, so the folder holds more than the contents and search pages.
    EXPECT_GT(pages, 2);
    EXPECT_TRUE(QFileInfo::exists(kShippedHelpFolder + "index.html"));
    EXPECT_TRUE(QFileInfo::exists(kShippedHelpFolder + "search.html"));
}

// ---------------------------------------------------------------------------------------------
// Web pages

class WebCommands : public HelpFixture
{
};

TEST_F(WebCommands, OtherSoftwareOpensTheMakersHomePage)
{
    OpenOtherSoftware();

    EXPECT_EQ(desktop.Opened, QList<QUrl>{QUrl(kMakerHomeAddress)});
}

TEST_F(WebCommands, OtherSoftwareShowsItsHelpTopicWhenNoBrowserStarts)
{
    AddHelpPage("index.html");
    AddHelpPage("topic-10020.html");
    // Only local files open, so the maker's web address fails and the help topic for that command
    // opens instead.
    desktop.Opens = [](const QUrl& url) { return url.isLocalFile(); };

    OpenOtherSoftware();

    // Every attempt is recorded, the failed web address first and the local topic page after it.
    EXPECT_EQ(OpenedLocalFiles(),
              (QStringList{QString::fromLatin1(kMakerHomeAddress), HelpFolderPath() + "topic-10020.html"}));
    EXPECT_TRUE(prompter.Messages().isEmpty());
}

TEST_F(WebCommands, ProductPageAndOnlineHelpOpenTheirAddresses)
{
    EXPECT_TRUE(OpenProductPage());
    EXPECT_TRUE(OpenOnlineHelp());

    EXPECT_EQ(desktop.Opened, (QList<QUrl>{QUrl(kProductPageAddress), QUrl(kOnlineHelpAddress)}));
}

// ---------------------------------------------------------------------------------------------
// Feedback mail

struct TFeedbackCase
{
    const char* Name;
    QString Text;
};

void PrintTo(const TFeedbackCase& c, std::ostream* os)
{
    *os << c.Name;
}

class FeedbackMail : public ::testing::TestWithParam<TFeedbackCase>
{
};

TEST_P(FeedbackMail, TheTextIsTheWholeBodyAndAddsNoOtherField)
{
    const QUrl url = FeedbackMailUrl(GetParam().Text);
    const QUrlQuery query(url);

    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), kSupportMailAddress);
    EXPECT_FALSE(url.hasFragment());
    // Exactly two query items, so text such as "&cc=" cannot add recipients or other fields.
    ASSERT_EQ(query.queryItems().size(), 2) << url.toString(QUrl::FullyEncoded).toStdString();
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Tallyhour Feedback");
    EXPECT_EQ(query.queryItemValue("Body", QUrl::FullyDecoded), GetParam().Text);
    // The encoded prefix fixes the field order and shows the blank in the subject encoded as %20.
    EXPECT_TRUE(
        url.toString(QUrl::FullyEncoded)
            .startsWith(
                QStringLiteral("mailto:%1?subject=Tallyhour%20Feedback&Body=").arg(kSupportMailAddress)));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FeedbackMail,
    ::testing::Values(TFeedbackCase{"Plain", "Thanks"}, TFeedbackCase{"Blanks", "Please add a weekly report"},
                      TFeedbackCase{"FieldSeparators", "a&cc=boss@example.org&bcc=x@example.org"},
                      TFeedbackCase{"QuestionMarkAndHash", "why? #3 of 5"},
                      TFeedbackCase{"PercentAndPlus", "100% + 50%20 more"},
                      TFeedbackCase{"LineBreak", "first line\r\nsecond line"},
                      TFeedbackCase{"NonLatin", "Ωρες, été, 時間"}),
    [](const auto& info) { return std::string(info.param.Name); });

class FeedbackCommand : public HelpFixture
{
};

TEST_F(FeedbackCommand, AsksForTheMessageAndMailsIt)
{
    prompter.AnswerText("Great & quick?");

    EmailFeedback();

    ASSERT_EQ(prompter.Inputs().size(), 1);
    EXPECT_EQ(prompter.Inputs().first().Caption, "Enter Message");
    EXPECT_EQ(prompter.Inputs().first().Prompt, "What is the query or comment you would like to send?");
    // The prompt starts with an empty value.
    EXPECT_EQ(prompter.Inputs().first().Value, "");
    EXPECT_EQ(desktop.Opened, QList<QUrl>{FeedbackMailUrl("Great & quick?")});
}

TEST_F(FeedbackCommand, AnEmptyOrCancelledMessageMailsNothing)
{
    // The first prompt is answered with empty text and the second is cancelled; neither may open a
    // mail.
    prompter.AnswerText("").CancelInput();

    EmailFeedback();
    EmailFeedback();

    EXPECT_TRUE(desktop.Opened.isEmpty());
}

TEST_F(FeedbackCommand, AMailProgramThatDoesNotStartIsReported)
{
    desktop.Opens = [](const QUrl&) { return false; };
    prompter.AnswerButton(idOK);

    EXPECT_FALSE(OpenFeedbackMail("hello"));

    // When the desktop cannot open the mail link, the command returns false and reports it in one
    // message.
    EXPECT_EQ(prompter.MessageTexts(), QStringList{"Could not start your e-mail program"});
}

} // namespace
