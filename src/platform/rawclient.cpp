// rawclient.cpp: the raw connection on Qt's socket. Writing waits for the connection, since a
// close before it would take the bytes with it.
#include "platform/rawclient.h"

#include <QTcpSocket>

TRawClient::TRawClient() : Socket(std::make_unique<QTcpSocket>()) {
    // A stranger that never reads: what is sent to it piles up at the sender, as it would
    // behind a slow or stalled connection.
    Socket->setReadBufferSize(1);
    QObject::connect(Socket.get(), &QTcpSocket::connected, [this] {
        Socket->write(reinterpret_cast<const char*>(Bytes.data()),
                      static_cast<qint64>(Bytes.size()));
        if (CloseAfter) {
            Socket->disconnectFromHost();
        }
    });
    QObject::connect(Socket.get(), &QTcpSocket::disconnected, [this] { Ended = true; });
    QObject::connect(Socket.get(), &QTcpSocket::errorOccurred, [this] { Ended = true; });
}

TRawClient::~TRawClient() {
    // Its end after this object is gone must reach nobody.
    Socket->disconnect();
    Socket->abort();
}

void TRawClient::Connect(const std::string& host, std::uint16_t port,
                         std::span<const std::uint8_t> bytes, bool close) {
    Bytes.assign(bytes.begin(), bytes.end());
    CloseAfter = close;
    Socket->connectToHost(QString::fromStdString(host), port);
}

bool TRawClient::Over() const {
    return Ended;
}
