// netlink.cpp: the network link on Qt's sockets. Sockets are only ever deleted from the public
// operations, which the game calls between events, never from inside a socket's own signal.
#include "platform/netlink.h"

#include "platform/framing.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

class TNetLinkSockets {
public:
    explicit TNetLinkSockets(std::size_t maxMessage) : MaxMessage(maxMessage), Reader(maxMessage) {}
    ~TNetLinkSockets() {
        CloseAll();
        Closing.clear();
    }
    TNetLinkSockets(const TNetLinkSockets&) = delete;
    TNetLinkSockets& operator=(const TNetLinkSockets&) = delete;

    std::size_t MaxMessage;
    TFrameReader Reader;
    std::unique_ptr<QTcpServer> Server;
    std::unique_ptr<QTcpSocket> Peer;
    // Sockets that close once their last bytes are written: turned-away peers, and the peer of a
    // closed link with its farewell.
    std::vector<std::unique_ptr<QTcpSocket>> Closing;
    std::vector<std::uint8_t> BusyReply;
    std::vector<TNetEvent> Events;
    bool PeerUp = false;

    void Report(TNetEventKind kind, std::string text = {}) {
        Events.push_back(TNetEvent{kind, {}, std::move(text)});
    }

    void CloseAll() {
        PeerUp = false;
        // A socket deleted while connected still signals its end, which nobody should hear.
        if (Peer) {
            Peer->disconnect();
            Peer->disconnectFromHost();
            Closing.push_back(std::move(Peer));
        }
        Server.reset();
        Reader = TFrameReader(MaxMessage);
    }

    void Accept() {
        while (Server && Server->hasPendingConnections()) {
            std::unique_ptr<QTcpSocket> socket(Server->nextPendingConnection());
            // Ours alone from now on: the server would otherwise delete it with itself.
            socket->setParent(nullptr);
            if (Peer) {
                TurnAway(std::move(socket));
            } else {
                Adopt(std::move(socket));
                Report(TNetEventKind::Connected);
            }
        }
    }

    // The peer's socket from now on: its bytes are read, and its end ends the link.
    void Adopt(std::unique_ptr<QTcpSocket> socket) {
        Watch(std::move(socket));
        Up();
    }

    void Watch(std::unique_ptr<QTcpSocket> socket) {
        Peer = std::move(socket);
        QObject::connect(Peer.get(), &QTcpSocket::connected, [this] {
            Up();
            Report(TNetEventKind::Connected);
        });
        QObject::connect(Peer.get(), &QTcpSocket::readyRead, [this] { Read(); });
        QObject::connect(Peer.get(), &QTcpSocket::disconnected,
                         [this] { Lost("the peer closed the connection"); });
        QObject::connect(Peer.get(), &QTcpSocket::errorOccurred, [this] { Error(); });
    }

    void Up() {
        PeerUp = true;
        // Inputs are a few bytes each frame: waiting to fill a packet would delay every one.
        Peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }

    void TurnAway(std::unique_ptr<QTcpSocket> socket) {
        socket->write(reinterpret_cast<const char*>(BusyReply.data()),
                      static_cast<qint64>(BusyReply.size()));
        // Closes once the reply is written.
        socket->disconnectFromHost();
        Closing.push_back(std::move(socket));
        Report(TNetEventKind::TurnedAway);
    }

    void Read() {
        const QByteArray bytes = Peer->readAll();
        Reader.Feed({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                     static_cast<std::size_t>(bytes.size())});
        std::vector<std::uint8_t> message;
        for (;;) {
            switch (Reader.Next(message)) {
            case TFrameReader::TResult::NeedMore:
                return;
            case TFrameReader::TResult::Message:
                Events.push_back(TNetEvent{TNetEventKind::Message, std::move(message), {}});
                message = {};
                break;
            case TFrameReader::TResult::TooLong:
                // Told before the abort, whose own end would be reported first.
                Lost("the peer sent a message longer than " + std::to_string(MaxMessage) +
                     " bytes");
                Peer->abort();
                return;
            }
        }
    }

    // The peer is gone: reported once, and nobody else may take its place.
    void Lost(const std::string& why) {
        if (!PeerUp) {
            return;
        }
        PeerUp = false;
        if (Server) {
            Server->close();
        }
        Report(TNetEventKind::Closed, why);
    }

    void Error() {
        if (PeerUp) {
            // The closing itself comes as disconnected.
            if (Peer->error() != QAbstractSocket::RemoteHostClosedError) {
                Lost(Peer->errorString().toStdString());
            }
            return;
        }
        Report(TNetEventKind::Failed, Peer->errorString().toStdString());
        Peer->abort();
    }

    void DropClosed() {
        std::erase_if(Closing, [](const std::unique_ptr<QTcpSocket>& socket) {
            return socket->state() == QAbstractSocket::UnconnectedState;
        });
    }
};

TNetLink::TNetLink(std::size_t maxMessage)
    : Sockets(std::make_unique<TNetLinkSockets>(maxMessage)) {}

TNetLink::~TNetLink() = default;

bool TNetLink::Listen(std::uint16_t port, std::string& error) {
    Sockets->CloseAll();
    Sockets->Server = std::make_unique<QTcpServer>();
    QObject::connect(Sockets->Server.get(), &QTcpServer::newConnection,
                     [sockets = Sockets.get()] { sockets->Accept(); });
    if (!Sockets->Server->listen(QHostAddress::Any, port)) {
        error = Sockets->Server->errorString().toStdString();
        Sockets->Server.reset();
        return false;
    }
    return true;
}

std::uint16_t TNetLink::ListeningPort() const {
    return Sockets->Server && Sockets->Server->isListening() ? Sockets->Server->serverPort() : 0;
}

void TNetLink::SetBusyReply(std::span<const std::uint8_t> message) {
    Sockets->BusyReply = FrameMessage(message);
}

void TNetLink::Connect(const std::string& host, std::uint16_t port) {
    Sockets->CloseAll();
    Sockets->Watch(std::make_unique<QTcpSocket>());
    Sockets->Peer->connectToHost(QString::fromStdString(host), port);
}

void TNetLink::Send(std::span<const std::uint8_t> message) {
    if (!Sockets->PeerUp) {
        return;
    }
    const std::vector<std::uint8_t> framed = FrameMessage(message);
    Sockets->Peer->write(reinterpret_cast<const char*>(framed.data()),
                         static_cast<qint64>(framed.size()));
}

std::vector<TNetEvent> TNetLink::Poll() {
    Sockets->DropClosed();
    return std::exchange(Sockets->Events, {});
}

void TNetLink::Close() {
    Sockets->CloseAll();
    Sockets->Events.clear();
}
