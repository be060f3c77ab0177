#pragma once
// A small HTTPS server on 127.0.0.1 for the download tests, in a thread of its own. It answers each
// GET with the answer set for its path (404 for any other path) and closes the connection. Its
// certificate is the test certificate, which a client trusts only when the test adds it.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslConfiguration>
#include <QString>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>

class QSslSocket;

struct THttpAnswer
{
    int Status = 200;
    QByteArray Reason = "OK";
    QByteArray Body;
    // Without a Content-Length header the body ends with the connection.
    bool AnnounceLength = true;
    // The connection drops after this many bytes of the body (the whole length still announced);
    // -1 sends it all.
    qint64 CutAfter = -1;
    // The body goes out in this many pieces, each sent before the next.
    int Pieces = 1;
};

class THttpsTestServer
{
public:
    THttpsTestServer();
    ~THttpsTestServer();
    THttpsTestServer(const THttpsTestServer&) = delete;
    THttpsTestServer& operator=(const THttpsTestServer&) = delete;

    void Serve(const QByteArray& path, const THttpAnswer& answer);
    // "https://127.0.0.1:<port>" + path.
    QString Url(const QByteArray& path) const;
    // The paths asked for, in order.
    QList<QByteArray> Requests() const;

private:
    void Run(std::promise<quint16>& listening);
    void Answer(QSslSocket& socket);
    THttpAnswer AnswerFor(const QByteArray& path) const;

    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    QHash<QByteArray, THttpAnswer> answers_;
    QList<QByteArray> requests_;
    std::thread thread_;
};

// Adds the test certificate to the certificates every new connection of the process trusts, for as
// long as it lives.
class TTrustTestCertificate
{
public:
    TTrustTestCertificate();
    ~TTrustTestCertificate();
    TTrustTestCertificate(const TTrustTestCertificate&) = delete;
    TTrustTestCertificate& operator=(const TTrustTestCertificate&) = delete;

private:
    QSslConfiguration previous_;
};
