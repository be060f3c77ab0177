#pragma once
// The program's mail sender: the mail settings of the shared options and the message being sent.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class TMail
{
public:
    bool UseMAPI = false;
    bool UseSSL = false;
    bool Authentication = false;
    quint16 SMTPType = 0;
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
};
