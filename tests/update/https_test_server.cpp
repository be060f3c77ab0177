/*
 * Runs a local HTTPS server on a background thread that serves one connection at a time. The
 * constructor starts Run and blocks until Run reports the port it bound; the test thread then
 * calls Serve and Requests, and the destructor sets stop_ and joins. Run polls for connections,
 * encrypts each socket, lets Answer read the request head and reply, then closes and deletes the
 * socket. The answer table and the list of requested paths are shared between the threads under
 * mutex_. Answer can leave out the length, split the body into pieces, or drop the connection
 * mid-body to imitate broken downloads.
 */
#include "https_test_server.h"

#include "support/ssl_test_server.h"

#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

#include <algorithm>

namespace {

// Every blocking wait gives up after 5 s, so a silent or vanished client cannot hold the server
// thread longer than that per step.
constexpr int kWaitMs = 5000;
// While idle, the server thread checks stop_ at least this often, which bounds how long the
// destructor's join waits.
constexpr int kPollMs = 50;

bool Encrypt(QSslSocket& socket)
{
    StartTestServerEncryption(socket);
    return socket.waitForEncrypted(kWaitMs);
}

// The request's head up to the blank line; empty when the client said nothing or left.
QByteArray ReadHead(QSslSocket& socket)
{
    QByteArray head;
    while (!head.contains("\r\n\r\n")) {
        if (!socket.waitForReadyRead(kWaitMs))
            return {};
        head += socket.readAll();
    }
    return head;
}

void Send(QSslSocket& socket, const QByteArray& bytes)
{
    socket.write(bytes);
    while (socket.bytesToWrite() > 0 || socket.encryptedBytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kWaitMs))
            return;
    }
}

} // namespace

THttpsTestServer::THttpsTestServer()
{
    std::promise<quint16> listening;
    std::future<quint16> port = listening.get_future();
    thread_ = std::thread([this, &listening] { Run(listening); });
    // Blocking on the future here means the port is known before construction ends, so Url works
    // at once.
    port_ = port.get();
}

THttpsTestServer::~THttpsTestServer()
{
    stop_ = true;
    thread_.join();
}

void THttpsTestServer::Serve(const QByteArray& path, const THttpAnswer& answer)
{
    std::lock_guard lock(mutex_);
    answers_.insert(path, answer);
}

QString THttpsTestServer::Url(const QByteArray& path) const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(port_) + QString::fromUtf8(path);
}

QList<QByteArray> THttpsTestServer::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

THttpAnswer THttpsTestServer::AnswerFor(const QByteArray& path) const
{
    std::lock_guard lock(mutex_);
    return answers_.value(path, THttpAnswer{404, "Not Found", "<html>missing</html>"});
}

void THttpsTestServer::Run(std::promise<quint16>& listening)
{
    TSslTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    listening.set_value(server.serverPort());
    while (!stop_) {
        if (!server.waitForNewConnection(kPollMs))
            continue;
        auto* socket = static_cast<QSslSocket*>(server.nextPendingConnection());
        if (Encrypt(*socket))
            Answer(*socket);
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->waitForDisconnected(kWaitMs);
        delete socket;
    }
}

void THttpsTestServer::Answer(QSslSocket& socket)
{
    const QByteArray head = ReadHead(socket);
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (requestLine.size() < 2)
        return;
    const QByteArray path = requestLine.at(1);
    {
        std::lock_guard lock(mutex_);
        // The path is recorded before any reply, so Requests lists it even if the answer then
        // fails.
        requests_.append(path);
    }
    const THttpAnswer answer = AnswerFor(path);
    QByteArray header = "HTTP/1.1 " + QByteArray::number(answer.Status) + ' ' + answer.Reason + "\r\n";
    header += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
    if (answer.AnnounceLength)
        header += "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\n";
    Send(socket, header + "\r\n");

    // Example: a 100000-byte body with CutAfter 40000 and Pieces 2 is trimmed to 40000 bytes.
    // pieceSize is (40000 + 1) / 2 = 20000, so two pieces go out, and abort then drops the
    // connection although Content-Length announced 100000.
    const QByteArray body = answer.CutAfter < 0 ? answer.Body : answer.Body.left(answer.CutAfter);
    const qsizetype pieces = std::max(1, answer.Pieces);
    const qsizetype pieceSize = std::max<qsizetype>(1, (body.size() + pieces - 1) / pieces);
    for (qsizetype at = 0; at < body.size(); at += pieceSize)
        Send(socket, body.mid(at, pieceSize));
    if (answer.CutAfter >= 0)
        socket.abort();
}

TTrustTestCertificate::TTrustTestCertificate() : previous_(QSslConfiguration::defaultConfiguration())
{
    QSslConfiguration configuration = previous_;
    configuration.addCaCertificate(QSslCertificate(QByteArray(kTestCertificate)));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

TTrustTestCertificate::~TTrustTestCertificate()
{
    QSslConfiguration::setDefaultConfiguration(previous_);
}
