#include "mail/mail.h"

#include "util/launch.h"
#include "util/log_file.h"
#include "util/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// The data folder's name inside the machine's shared folder.
const QString kDataFolder = QStringLiteral("Tallyhour/");
const QString kMailProgramLauncher = QStringLiteral("xdg-email");
constexpr quint16 kStartTlsType = 2;
// The code the failure box shows when the mail program cannot be reached at all.
constexpr int kMailProgramMissing = -1;

QString lastMailError;

QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The recipients as one mailto address, so that no text of theirs can pass for an option.
QString MailtoArgument(const QString& recipients)
{
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(recipients, "@,+"));
}

const QString kMailFilesFolderPrefix = QStringLiteral("tallyhour-mail-");

} // namespace

QString MailFilesFolderTemplate()
{
    return QDir(QDir::tempPath()).filePath(kMailFilesFolderPrefix + QStringLiteral("XXXXXX"));
}

void RemoveOldMailFiles(const QDateTime& now)
{
    const QDir temporary(QDir::tempPath());
    const QFileInfoList folders = temporary.entryInfoList(
        {kMailFilesFolderPrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& folder : folders) {
        if (folder.lastModified().secsTo(now) > 24 * 60 * 60)
            QDir(folder.filePath()).removeRecursively();
    }
}

TMail::TMail() : SMTP(CreateSmtpClient()) {}

TMail::~TMail() = default;

QString LastMailError()
{
    return lastMailError;
}

bool TMail::SendEmail()
{
    lastMailError.clear();
    if (HostAddress.isEmpty() || From.isEmpty()) {
        lastMailError = HostAddress.isEmpty()
                            ? Tr(QStringLiteral("No SMTP Mail Host setting entered."))
                            : Tr(QStringLiteral("No Default From Address setting entered."));
        AppendToMailLog(lastMailError);
        return false;
    }
    bool sent = false;
    if (UseMAPI) {
        if (!HTMLAttachments.isEmpty())
            Attachment = HTMLAttachments.first();
        sent = SendByMailProgram();
    } else {
        sent = SendBySmtp();
    }
    if (sent)
        AppendToMailLog(Tr(QStringLiteral("E-Mail sent:")) + u' ' + Subject + u' ' + Too);
    return sent;
}

QString TMail::MailLogFile() const
{
    if (MachineDataPath.isEmpty())
        return {};
    return WithTrailingSlash(MachineDataPath) + kDataFolder + QLatin1String(kMailLogFileName);
}

bool TMail::SendBySmtp()
{
    BuildMessage();
    QString error;
    if (SMTP->Send(Server(), Msg, error))
        return true;
    lastMailError = error;
    AppendToMailLog(error);
    return false;
}

// The desktop's mail program opens a new mail with the subject, text and file filled in; the user
// sends it from there. The sender's address is the mail program's own.
bool TMail::SendByMailProgram()
{
    QStringList arguments{QStringLiteral("--utf8")};
    if (!Subject.isEmpty())
        arguments << QStringLiteral("--subject") << Subject;
    if (!Body.isEmpty())
        arguments << QStringLiteral("--body") << Body;
    if (!Attachment.isEmpty())
        arguments << QStringLiteral("--attach") << Attachment;
    if (const QString recipients = Too.trimmed(); !recipients.isEmpty())
        arguments << MailtoArgument(recipients);
    if (Desktop().StartDetached(kMailProgramLauncher, arguments))
        return true;
    MsgBox(Tr(QStringLiteral("Error sending mail (")) + QString::number(kMailProgramMissing) +
               QStringLiteral(")."),
           mbOK | mbIconError);
    return false;
}

void TMail::BuildMessage()
{
    Msg.Clear();
    Msg.From = From;
    Msg.To = ParseAddressList(Too);
    Msg.ReadReceiptTo = From;
    Msg.Subject = Subject;
    Msg.CC = ParseAddressList(CC);
    Msg.BCC = ParseAddressList(BCC);
    Msg.Html = Body.contains(QStringLiteral("<html>"));
    Msg.Body = Body;
    if (Msg.Html)
        Msg.RelatedFiles = HTMLAttachments;
    Msg.AttachmentFile = Attachment;
    Msg.Date = QDateTime::currentDateTime();
}

TSmtpServer TMail::Server() const
{
    TSmtpServer server;
    server.Host = HostAddress;
    server.Port = SMTPPort;
    server.Tls = SSLSocket;
    // The secure connection is chosen in the options (UseSSL) or by the stored SMTP type.
    server.Tls.StartTls = UseSSL || SMTPType == kStartTlsType;
    server.Login = Authentication;
    if (Authentication) {
        server.LoginID = EMailLoginID;
        server.Password = EMailPassword;
    }
    return server;
}

QString TMail::Tr(const QString& text) const
{
    return Translate ? Translate(text) : text;
}

void TMail::AppendToMailLog(const QString& line) const
{
    const QString file = MailLogFile();
    if (!file.isEmpty())
        AppendLogLine(file, line, true);
}
