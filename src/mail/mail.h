#pragma once
// The program's mail sender: the mail settings of the shared options and the message being sent.
// Mail goes to an SMTP server, or, with UseMAPI, into a new mail of the desktop's mail program.
// Every send and every failure is noted in the mail log.

#include "mail/mail_message.h"
#include "mail/smtp_client.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The mail log's name; it lives in the data folder.
inline constexpr char kMailLogFileName[] = "QvMail.log";

// A new folder of its own in the temporary folder for a file to be mailed (a QTemporaryDir
// template). A file handed to the desktop's mail program stays there after the mailing, since the
// program reads it after it has started; RemoveOldMailFiles clears such folders at a later start.
QString MailFilesFolderTemplate();
// Removes the folders of mailed files older than a day.
void RemoveOldMailFiles(const QDateTime& now);

class TMail
{
public:
    TMail();
    ~TMail();
    TMail(const TMail&) = delete;
    TMail& operator=(const TMail&) = delete;

    std::unique_ptr<TSmtpClient> SMTP;
    TMailMessage Msg;   // rebuilt for every SMTP send
    TSmtpTls SSLSocket; // used when SMTPType asks for TLS
    bool UseMAPI = false;
    bool UseSSL = false;
    bool Authentication = false;
    quint16 SMTPType = 0; // 2: STARTTLS, anything else: plain
    quint16 SMTPPort = 25;
    QString EMailLoginID;
    QString EMailPassword;
    QString Too;
    QString CC;
    QString BCC;
    QString From;
    QString Subject;
    QString Body;
    QString Attachment;
    QString HostAddress = QStringLiteral("mail");
    QString MachineDataPath;
    QStringList HTMLAttachments;
    QDateTime tsLock;
    QDateTime dteLastCheck;
    std::function<QString(const QString&)> Translate;

    // True when the mail was handed to the server or to the mail program. On false the reason is in
    // LastMailError(), except after a failure of the mail program, which has shown its own box.
    bool SendEmail();
    // The mail log: the data folder under MachineDataPath, where the configuration keeps DataPath.
    // Empty while MachineDataPath is unknown.
    QString MailLogFile() const;

private:
    bool SendBySmtp();
    bool SendByMailProgram();
    void BuildMessage();
    TSmtpServer Server() const;
    QString Tr(const QString& text) const;
    void AppendToMailLog(const QString& line) const;
};

// Empty after a successful send, otherwise the reason of the last failure.
QString LastMailError();
