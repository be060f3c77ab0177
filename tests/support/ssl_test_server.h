#pragma once
// What the test servers share to speak TLS: a listening socket that hands out TLS-capable sockets,
// and the server side of a handshake with the test certificate (trusted only by the tests).

#include "support/test_certificate.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

// Hands out QSslSockets, so that a conversation can be encrypted from the start or switch later.
class TSslTcpServer : public QTcpServer
{
protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        addPendingConnection(socket);
    }
};

// Starts the server side of the handshake with the test certificate; the caller waits for it.
inline void StartTestServerEncryption(QSslSocket& socket)
{
    socket.setLocalCertificate(QSslCertificate(QByteArray(kTestCertificate)));
    socket.setPrivateKey(QSslKey(QByteArray(kTestPrivateKey), QSsl::Rsa));
    socket.startServerEncryption();
}
