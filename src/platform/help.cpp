/*
 * Builds the paths of the help pages beside the program and hands them, or the maker's web
 * addresses, to the launch helpers of util/launch.h. Every help path starts from ProgramFolder, so
 * the configured AppPath is used once it is known. The feedback functions ask for a message, build
 * a mailto address from it and report when no mail program opens.
 */
#include "platform/help.h"

#include "config/config.h"
#include "config/localizer.h"
#include "util/launch.h"
#include "util/messages.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString kHelpFolderName = QStringLiteral("Help/");
const QString kContentsPageName = QStringLiteral("index.html");
const QString kSearchPageName = QStringLiteral("search.html");
const QString kFeedbackSubject = QStringLiteral("Tallyhour Feedback");

// The configured AppPath when a configuration exists and names one, else the executable's folder.
// A missing trailing "/" is added, so "/opt/x" and "/opt/x/" both give "/opt/x/".
QString ProgramFolder()
{
    if (Config && !Config->AppPath.isEmpty())
        return Config->AppPath.endsWith(u'/') ? Config->AppPath : Config->AppPath + u'/';
    return QCoreApplication::applicationDirPath() + u'/';
}

QString TopicPageName(int context)
{
    return QStringLiteral("topic-%1.html").arg(context);
}

// Percent-encodes everything but the unreserved characters, so "&", "?", "#" and "=" of the
// text stay inside the value they belong to.
QString EncodedMailValue(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

QString HelpFolder()
{
    return ProgramFolder() + kHelpFolderName;
}

QString HelpContentsPage()
{
    return HelpFolder() + kContentsPageName;
}

QString HelpSearchPage()
{
    return HelpFolder() + kSearchPageName;
}

QString HelpPageFor(int context)
{
    const QString topic = HelpFolder() + TopicPageName(context);
    // Context 42 gives Help/topic-42.html when that file exists. A missing page, or a folder of
    // that name, falls back to index.html.
    return QFileInfo(topic).isFile() ? topic : HelpContentsPage();
}

bool ShowHelpTopic(int context)
{
    return LaunchFile(HelpPageFor(context));
}

bool ShowHelpContents()
{
    return LaunchFile(HelpContentsPage());
}

bool ShowHelpSearch()
{
    return LaunchFile(HelpSearchPage());
}

bool OpenProductPage()
{
    return LaunchBrowser(QString::fromLatin1(kProductPageAddress), false);
}

bool OpenOnlineHelp()
{
    return LaunchBrowser(QString::fromLatin1(kOnlineHelpAddress), false);
}

void OpenOtherSoftware()
{
    // When the home page cannot be opened, the local help topic is shown instead, so the user
    // still gets an answer.
    if (!Desktop().OpenUrl(QUrl(QString::fromLatin1(kMakerHomeAddress))))
        ShowHelpTopic(kOtherSoftwareHelpContext);
}

QUrl FeedbackMailUrl(const QString& text)
{
    const QString address = QStringLiteral("mailto:") + QString::fromLatin1(kSupportMailAddress) +
                            QStringLiteral("?subject=") + EncodedMailValue(kFeedbackSubject) +
                            QStringLiteral("&Body=") + EncodedMailValue(text);
    // Both values were percent-encoded, so no typed character reaches the address unescaped before
    // StrictMode parsing.
    return QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode);
}

bool OpenFeedbackMail(const QString& text)
{
    if (Desktop().OpenUrl(FeedbackMailUrl(text)))
        return true;
    MsgBox(TranslateMsg(QStringLiteral("Could not start your e-mail program")),
           QStringLiteral("Launch Error"), mbOK | mbIconError);
    return false;
}

void EmailFeedback()
{
    QString message;
    if (!InputQuery(TranslateMsg(QStringLiteral("Enter Message")),
                    TranslateMsg(QStringLiteral("What is the query or comment you would like to send?")),
                    message))
        return;
    // A cancelled prompt has already returned above. An empty message opens no mail at all.
    if (!message.isEmpty())
        OpenFeedbackMail(message);
}
