/*
 * Runs the SMTP test server. The constructor starts Run on its own thread and waits for the
 * listening port; the destructor sets stop_ and joins. Run serves one connection at a time and
 * adds a fresh conversation before Serve, so Record, Encrypt and ReceiveData always write into the
 * last entry. mutex_ guards conversations_, because the test thread reads copies through
 * Conversations at the same time.
 */
#include "support/smtp_test_server.h"

#include "support/ssl_test_server.h"

#include <QElapsedTimer>
#include <QSslSocket>

namespace {

constexpr int kWaitMs = 5000;
// How often Run checks stop_ while it waits for a connection, and Encrypt while it waits for a
// handshake.
constexpr int kPollMs = 50;
// A client that expects a greeting on a TLS port says nothing; the server waits longer than any
// client would before giving up on it.
constexpr int kHandshakeWaitMs = 30000;

// Waits in kWaitMs slices until a whole line is buffered and strips its CR and LF. If a wait
// brings no data it returns nullopt, which ends Serve's loop.
std::optional<QByteArray> ReadLine(QSslSocket& socket)
{
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kWaitMs))
            return std::nullopt;
    }
    QByteArray line = socket.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

void Reply(QSslSocket& socket, const QByteArray& text)
{
    socket.write(text + "\r\n");
    socket.waitForBytesWritten(kWaitMs);
}

QByteArray VerbOf(const QByteArray& command)
{
    return command.split(' ').value(0).toUpper();
}

QByteArray AddressOf(const QByteArray& command)
{
    const qsizetype open = command.indexOf('<');
    const qsizetype close = command.indexOf('>', open);
    // Takes the text between the first '<' and the next '>': "RCPT TO:<a@b>" gives "a@b", and a
    // command without both brackets gives an empty address.
    return open < 0 || close < 0 ? QByteArray() : command.mid(open + 1, close - open - 1);
}

} // namespace

TSmtpTestServer::TSmtpTestServer(TSmtpServerBehaviour behaviour) : behaviour_(std::move(behaviour))
{
    // The promise lives on this stack frame. port.get() blocks until Run has set the value, so
    // Port() is valid once construction ends.
    std::promise<quint16> listening;
    std::future<quint16> port = listening.get_future();
    thread_ = std::thread([this, &listening] { Run(listening); });
    port_ = port.get();
}

TSmtpTestServer::~TSmtpTestServer()
{
    // Run sees stop_ only between connections or while polling a handshake, so the join can wait
    // until an open conversation ends or times out.
    stop_ = true;
    thread_.join();
}

QList<TSmtpConversation> TSmtpTestServer::Conversations() const
{
    std::lock_guard lock(mutex_);
    return conversations_;
}

TSmtpConversation TSmtpTestServer::Only() const
{
    const QList<TSmtpConversation> all = Conversations();
    // Two or more conversations also give an empty one, so expectations fail instead of checking
    // an arbitrary one.
    return all.size() == 1 ? all.first() : TSmtpConversation();
}

QList<QByteArray> TSmtpTestServer::CommandsStartingWith(const QByteArray& verb) const
{
    QList<QByteArray> found;
    for (const TSmtpConversation& conversation : Conversations()) {
        for (const QByteArray& command : conversation.Commands) {
            if (VerbOf(command) == verb)
                found.append(command);
        }
    }
    return found;
}

void TSmtpTestServer::Run(std::promise<quint16>& listening)
{
    TSslTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    listening.set_value(server.serverPort());
    while (!stop_) {
        if (!server.waitForNewConnection(kPollMs))
            continue;
        // The cast holds because TSslTcpServer queues only QSslSockets.
        auto* socket = static_cast<QSslSocket*>(server.nextPendingConnection());
        {
            std::lock_guard lock(mutex_);
            conversations_.append(TSmtpConversation());
        }
        Serve(*socket);
        socket->disconnectFromHost();
        delete socket;
    }
}

void TSmtpTestServer::Record(const QByteArray& command)
{
    std::lock_guard lock(mutex_);
    conversations_.last().Commands.append(command);
}

QByteArray TSmtpTestServer::Greeting(bool encrypted) const
{
    QList<QByteArray> lines{"test.example"};
    if (behaviour_.OfferStartTls && !encrypted)
        lines.append("STARTTLS");
    if (behaviour_.OfferAuth)
        lines.append("AUTH " + behaviour_.AuthMechanisms);
    lines.append("8BITMIME");
    QByteArray reply;
    for (qsizetype i = 0; i < lines.size(); ++i)
        reply += "250" + QByteArray(i + 1 < lines.size() ? "-" : " ") + lines[i] +
                 (i + 1 < lines.size() ? "\r\n" : "");
    return reply;
}

void TSmtpTestServer::Serve(QSslSocket& socket)
{
    // With implicit TLS the handshake comes before the 220 greeting, and a failed handshake ends
    // the conversation.
    if (behaviour_.ImplicitTls && !Encrypt(socket))
        return;
    Reply(socket, "220 test.example ESMTP");
    while (const std::optional<QByteArray> line = ReadLine(socket)) {
        Record(*line);
        const QByteArray verb = VerbOf(*line);
        if (verb == "EHLO" || verb == "HELO") {
            Reply(socket, Greeting(socket.isEncrypted()));
        } else if (verb == "STARTTLS" && behaviour_.OfferStartTls) {
            if (!StartTls(socket))
                return;
        } else if (verb == "AUTH" && behaviour_.OfferAuth) {
            if (!Authenticate(socket, *line))
                return;
        } else if (verb == "MAIL" || verb == "RSET" || verb == "NOOP") {
            Reply(socket, "250 2.1.0 Ok");
        } else if (verb == "RCPT") {
            const QByteArray address = AddressOf(*line);
            Reply(socket, behaviour_.RefusedRecipients.contains(address)
                              ? "550 5.1.1 <" + address + ">: Recipient address rejected"
                              : QByteArray("250 2.1.5 Ok"));
        } else if (verb == "DATA") {
            if (!ReceiveData(socket))
                return;
        } else if (verb == "QUIT") {
            Reply(socket, "221 2.0.0 Bye");
            return;
        } else {
            Reply(socket, "502 5.5.2 Command not recognised");
        }
    }
}

bool TSmtpTestServer::StartTls(QSslSocket& socket)
{
    Reply(socket, "220 2.0.0 Ready to start TLS");
    return Encrypt(socket);
}

bool TSmtpTestServer::Encrypt(QSslSocket& socket)
{
    StartTestServerEncryption(socket);
    QElapsedTimer waited;
    waited.start();
    // Polls in kPollMs slices so that stop_, a dropped connection or kHandshakeWaitMs can end the
    // wait; Encrypted is set only after a completed handshake.
    while (!socket.isEncrypted()) {
        if (stop_ || socket.state() != QAbstractSocket::ConnectedState || waited.hasExpired(kHandshakeWaitMs))
            return false;
        socket.waitForEncrypted(kPollMs);
    }
    std::lock_guard lock(mutex_);
    conversations_.last().Encrypted = true;
    return true;
}

std::optional<QByteArray> TSmtpTestServer::ReadRecordedLine(QSslSocket& socket)
{
    std::optional<QByteArray> line = ReadLine(socket);
    if (line)
        Record(*line);
    return line;
}

// AUTH LOGIN sends the name and the password as base64 lines of their own, the name possibly on the
// AUTH line already; AUTH PLAIN sends both in one base64 text, on the AUTH line or after a 334.
bool TSmtpTestServer::Authenticate(QSslSocket& socket, const QByteArray& command)
{
    const QList<QByteArray> words = command.split(' ');
    const QByteArray mechanism = words.value(1).toUpper();
    if (!behaviour_.AuthMechanisms.split(' ').contains(mechanism)) {
        Reply(socket, "504 5.5.4 Unsupported mechanism");
        return true;
    }
    // LOGIN uses two 334 prompts and PLAIN uses one. A third word on the AUTH line counts as the
    // first answer, so its prompt is skipped, and "AUTH PLAIN <text>" is answered at once.
    QList<QByteArray> prompts = mechanism == "LOGIN"
                                    ? QList<QByteArray>{"334 VXNlcm5hbWU6", "334 UGFzc3dvcmQ6"}
                                    : QList<QByteArray>{"334 "};
    if (words.size() >= 3)
        prompts.removeFirst();
    for (const QByteArray& prompt : prompts) {
        Reply(socket, prompt);
        if (!ReadRecordedLine(socket))
            return false;
    }
    // The credentials are recorded but never checked; LoginRefusal alone decides the reply.
    Reply(socket, behaviour_.LoginRefusal.isEmpty() ? QByteArray("235 2.7.0 Authentication successful")
                                                    : behaviour_.LoginRefusal);
    return true;
}

bool TSmtpTestServer::ReceiveData(QSslSocket& socket)
{
    Reply(socket, "354 End data with <CR><LF>.<CR><LF>");
    QByteArray data;
    while (const std::optional<QByteArray> line = ReadLine(socket)) {
        if (*line == ".") {
            {
                std::lock_guard lock(mutex_);
                conversations_.last().Data = data;
            }
            Reply(socket, "250 2.0.0 Ok: queued");
            return true;
        }
        // Restores CRLF and undoes dot-stuffing, so "..x" is stored as ".x". A timeout before the
        // lone dot returns false and stores no Data.
        data += (line->startsWith("..") ? line->mid(1) : *line) + "\r\n";
    }
    return false;
}
