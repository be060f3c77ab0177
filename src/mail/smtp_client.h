#pragma once
// Handing a message to an SMTP server. The sender talks to this interface only; the one real
// client speaks SMTP through libcurl.

#include "mail/mail_message.h"

#include <QString>
#include <memory>

// How the connection to the server is protected.
struct TSmtpTls
{
    // Upgrade the connection with STARTTLS before anything else is said, checking the server's
    // certificate and name; a server that cannot do so gets no message.
    bool StartTls = false;
    // Certificates the server's is checked against; empty for those the system trusts.
    QString CaFile;
};

struct TSmtpServer
{
    QString Host;
    quint16 Port = 25;
    TSmtpTls Tls;
    bool Login = false;
    QString LoginID;
    QString Password;
};

class TSmtpClient
{
public:
    virtual ~TSmtpClient() = default;
    // Sends the message; false and the reason (the server's reply when it refused) on failure.
    virtual bool Send(const TSmtpServer& server, const TMailMessage& message, QString& error) = 0;
};

std::unique_ptr<TSmtpClient> CreateSmtpClient();
