#pragma once
// A small SMTP server on 127.0.0.1 for the mail tests. It runs in a thread of its own, so the sender
// can block in the test's thread while talking to it, and records every conversation.

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

class QSslSocket;

struct TSmtpConversation
{
    QList<QByteArray> Commands; // every line the client sent outside DATA, in order
    QByteArray Data;            // the message, dot-stuffing undone
    bool Encrypted = false;     // STARTTLS succeeded
};

struct TSmtpServerBehaviour
{
    bool OfferAuth = true;
    QByteArray AuthMechanisms = "LOGIN PLAIN"; // as the EHLO reply lists them
    QByteArray LoginRefusal;                   // the answer to a login; empty to accept it
    bool OfferStartTls = false;
    bool ImplicitTls = false;           // TLS from the first byte, as on a submissions port
    QSet<QByteArray> RefusedRecipients; // bare addresses answered with 550
};

class TSmtpTestServer
{
public:
    explicit TSmtpTestServer(TSmtpServerBehaviour behaviour = {});
    ~TSmtpTestServer();
    TSmtpTestServer(const TSmtpTestServer&) = delete;
    TSmtpTestServer& operator=(const TSmtpTestServer&) = delete;

    quint16 Port() const { return port_; }
    QList<TSmtpConversation> Conversations() const;
    // The one conversation the test expects; an empty one when there was none.
    TSmtpConversation Only() const;
    // The commands of all conversations starting with the verb ("MAIL", "RCPT"...).
    QList<QByteArray> CommandsStartingWith(const QByteArray& verb) const;

private:
    void Run(std::promise<quint16>& listening);
    void Serve(QSslSocket& socket);
    void Record(const QByteArray& command);
    bool Authenticate(QSslSocket& socket, const QByteArray& command);
    bool ReceiveData(QSslSocket& socket);
    bool StartTls(QSslSocket& socket);
    bool Encrypt(QSslSocket& socket);
    std::optional<QByteArray> ReadRecordedLine(QSslSocket& socket);
    QByteArray Greeting(bool encrypted) const;

    TSmtpServerBehaviour behaviour_;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    QList<TSmtpConversation> conversations_;
    std::thread thread_;
};
