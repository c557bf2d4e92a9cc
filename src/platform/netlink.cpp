// netlink.cpp: the network link on Qt's sockets. Sockets are only ever deleted from the public
// operations, which the game calls between events, never from inside a socket's own signal.
#include "platform/netlink.h"

#include "platform/adoptedlinks.h"
#include "platform/framing.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {
// How long the last bytes of a link that is gone may take to leave.
constexpr int LastBytesMs = 5000;
} // namespace

// A connection the game has not yet judged, with its own reader: its bytes must not mix with
// anyone else's.
struct TCandidate {
    std::int32_t Id = 0;
    std::unique_ptr<QTcpSocket> Socket;
    TFrameReader Reader;
    bool Gone = false;
};

class TNetLinkSockets {
public:
    explicit TNetLinkSockets(std::size_t maxMessage) : MaxMessage(maxMessage), Reader(maxMessage) {}
    // A link that goes while its last bytes (a farewell) are still on their way lets them go on:
    // the sockets close by themselves, or are cut after a while, and the application owns them.
    ~TNetLinkSockets() {
        CloseAll();
        DropClosed();
        for (std::unique_ptr<QTcpSocket>& socket : Closing) {
            QTcpSocket* closing = socket.release();
            closing->setParent(QCoreApplication::instance());
            QObject::connect(closing, &QAbstractSocket::disconnected, closing,
                             &QObject::deleteLater);
            QTimer::singleShot(LastBytesMs, closing, [closing] {
                closing->abort();
                closing->deleteLater();
            });
        }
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
    // Held by pointer: the sockets' handlers keep theirs while the list grows.
    std::vector<std::unique_ptr<TCandidate>> Candidates;
    std::size_t CandidateLimit = 0;
    std::size_t SendLimit = 0;
    std::int32_t LastCandidate = 0;

    void Report(TNetEventKind kind, std::string text = {}) {
        Events.push_back(TNetEvent{kind, {}, std::move(text)});
    }

    void CloseAll() {
        DropPeer();
        for (std::unique_ptr<TCandidate>& candidate : Candidates) {
            Retire(std::move(candidate->Socket));
        }
        Candidates.clear();
        Server.reset();
    }

    void DropPeer() {
        PeerUp = false;
        // A socket deleted while connected still signals its end, which nobody should hear.
        if (Peer) {
            Retire(std::move(Peer));
        }
        Reader = TFrameReader(MaxMessage);
    }

    void Accept() {
        while (Server && Server->hasPendingConnections()) {
            std::unique_ptr<QTcpSocket> socket(Server->nextPendingConnection());
            // Ours alone from now on: the server would otherwise delete it with itself.
            socket->setParent(nullptr);
            if (CandidateLimit == 0 && Peer) {
                TurnAway(std::move(socket));
            } else if (CandidateLimit > 0 && Candidates.size() >= CandidateLimit) {
                // A flood must not hold the host: the rest wait for nothing.
                socket->abort();
                Report(TNetEventKind::Refused);
            } else if (CandidateLimit > 0) {
                Consider(std::move(socket));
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

    void Consider(std::unique_ptr<QTcpSocket> socket) {
        auto candidate = std::make_unique<TCandidate>(
            TCandidate{++LastCandidate, std::move(socket), TFrameReader(MaxMessage), false});
        TCandidate* c = candidate.get();
        QObject::connect(c->Socket.get(), &QTcpSocket::readyRead, [this, c] { ReadCandidate(*c); });
        QObject::connect(c->Socket.get(), &QTcpSocket::disconnected, [this, c] { Gone(*c); });
        QObject::connect(c->Socket.get(), &QTcpSocket::errorOccurred, [this, c] { Gone(*c); });
        Candidates.push_back(std::move(candidate));
        Events.push_back(TNetEvent{TNetEventKind::Candidate, {}, {}, c->Id});
    }

    void ReadCandidate(TCandidate& c) {
        if (c.Gone) {
            return;
        }
        const QByteArray bytes = c.Socket->readAll();
        const bool fit = c.Reader.FeedAll(
            {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
             static_cast<std::size_t>(bytes.size())},
            [this, &c](std::vector<std::uint8_t> message) {
                Events.push_back(TNetEvent{TNetEventKind::Message, std::move(message), {}, c.Id});
            });
        if (!fit) {
            Gone(c);
            c.Socket->abort();
        }
    }

    // Reported once, whether it closed, failed or announced too long a message.
    void Gone(TCandidate& c) {
        if (!c.Gone) {
            c.Gone = true;
            Events.push_back(TNetEvent{TNetEventKind::Closed, {}, {}, c.Id});
        }
    }

    TCandidate* FindCandidate(std::int32_t id) {
        for (std::unique_ptr<TCandidate>& candidate : Candidates) {
            if (candidate->Id == id) {
                return candidate.get();
            }
        }
        return nullptr;
    }

    // Closes once its last bytes are written, and is heard no more.
    void Retire(std::unique_ptr<QTcpSocket> socket) {
        socket->disconnect();
        socket->disconnectFromHost();
        Closing.push_back(std::move(socket));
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
        const bool fit = Reader.FeedAll(
            {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
             static_cast<std::size_t>(bytes.size())},
            [this](std::vector<std::uint8_t> message) {
                Events.push_back(TNetEvent{TNetEventKind::Message, std::move(message), {}});
            });
        if (!fit) {
            // Told before the abort, whose own end would be reported first.
            Lost("the peer sent a message longer than " + std::to_string(MaxMessage) + " bytes");
            Peer->abort();
        }
    }

    // The peer is gone: reported once, and nobody else may take its place.
    void Lost(const std::string& why) {
        if (!PeerUp) {
            return;
        }
        PeerUp = false;
        // With candidates the host goes on listening: its game decides who comes next.
        if (Server && CandidateLimit == 0) {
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
    : Sockets(std::make_unique<TNetLinkSockets>(maxMessage)),
      Adopted(std::make_unique<TAdoptedLinks>()) {}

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

void TNetLink::SetCandidateLimit(std::size_t limit) {
    Sockets->CandidateLimit = limit;
}

void TNetLink::SetSendLimit(std::size_t bytes) {
    Adopted->SetSendLimit(bytes);
    Sockets->SendLimit = bytes;
}

void TNetLink::SendTo(std::int32_t candidate, std::span<const std::uint8_t> message) {
    if (TAdoptedLinks::Owns(candidate)) {
        return Adopted->SendTo(candidate, message);
    }
    TCandidate* c = Sockets->FindCandidate(candidate);
    if (c == nullptr || c->Gone) {
        return;
    }
    const std::vector<std::uint8_t> framed = FrameMessage(message);
    const auto queued = static_cast<std::size_t>(c->Socket->bytesToWrite());
    if (Sockets->SendLimit > 0 && queued + framed.size() > Sockets->SendLimit) {
        // One that does not read must not cost the host ever more memory.
        Sockets->Gone(*c);
        c->Socket->abort();
        return;
    }
    c->Socket->write(reinterpret_cast<const char*>(framed.data()),
                     static_cast<qint64>(framed.size()));
}

void TNetLink::Dismiss(std::int32_t candidate, std::span<const std::uint8_t> message) {
    if (TAdoptedLinks::Owns(candidate)) {
        return Adopted->Dismiss(candidate, message);
    }
    SendTo(candidate, message);
    std::erase_if(Sockets->Candidates, [&](std::unique_ptr<TCandidate>& c) {
        if (c->Id != candidate) {
            return false;
        }
        Sockets->Retire(std::move(c->Socket));
        return true;
    });
}

void TNetLink::Choose(std::int32_t candidate) {
    if (TAdoptedLinks::Owns(candidate)) {
        Sockets->DropPeer();
        return Adopted->Choose(candidate);
    }
    TCandidate* c = Sockets->FindCandidate(candidate);
    if (c == nullptr || c->Gone) {
        return;
    }
    c->Socket->disconnect();
    Adopted->DropPeer();
    Sockets->DropPeer();
    Sockets->Reader = std::move(c->Reader);
    Sockets->Adopt(std::move(c->Socket));
    std::erase_if(Sockets->Candidates, [candidate](const std::unique_ptr<TCandidate>& other) {
        return other->Id == candidate;
    });
    // What it sent after its greeting is the peer's now.
    for (TNetEvent& event : Sockets->Events) {
        if (event.Candidate == candidate) {
            event.Candidate = 0;
        }
    }
}

void TNetLink::Adopt(std::unique_ptr<TMessageLink> link) {
    Adopted->Adopt(std::move(link));
}

void TNetLink::Connect(const std::string& host, std::uint16_t port) {
    Adopted->Close();
    Sockets->CloseAll();
    Sockets->Watch(std::make_unique<QTcpSocket>());
    Sockets->Peer->connectToHost(QString::fromStdString(host), port);
}

void TNetLink::Attach(std::unique_ptr<TMessageLink> link) {
    Sockets->CloseAll();
    Adopted->Attach(std::move(link));
}

void TNetLink::DropPeer() {
    Adopted->DropPeer();
    Sockets->DropPeer();
}

void TNetLink::Send(std::span<const std::uint8_t> message) {
    if (Adopted->HasPeer()) {
        return Adopted->Send(message);
    }
    if (!Sockets->PeerUp) {
        return;
    }
    const std::vector<std::uint8_t> framed = FrameMessage(message);
    Sockets->Peer->write(reinterpret_cast<const char*>(framed.data()),
                         static_cast<qint64>(framed.size()));
}

std::vector<TNetEvent> TNetLink::Poll() {
    Sockets->DropClosed();
    std::vector<TNetEvent> events = std::exchange(Sockets->Events, {});
    Adopted->Poll(events);
    return events;
}

void TNetLink::Close() {
    Adopted->Close();
    Sockets->CloseAll();
    Sockets->Events.clear();
}
