// xmpplobby.cpp: the lobby on gloox, carried by Qt's event loop. gloox speaks XMPP; the bytes and
// their encryption are Qt's. gloox's own TCP connection resolves the name and connects with
// blocking calls, and its GnuTLS layer (1.0.24) never loads a given authority file, so the bytes
// travel on a QSslSocket instead: name lookup, connecting, writing and the TLS handshake never
// wait, and the certificate is checked by Qt against the system's authorities or the given ones,
// for the XMPP domain. gloox calls back from inside the hand-over of arriving bytes; a step that
// would delete what is calling (a new stage of the sign-in, a room left) is therefore taken later,
// from the event loop.
#include "platform/xmpplobby.h"

#include "platform/extdisco.h"
#include "platform/xmltext.h"

#include <gloox/client.h>
#include <gloox/connectionbase.h>
#include <gloox/connectionlistener.h>
#include <gloox/iq.h>
#include <gloox/iqhandler.h>
#include <gloox/message.h>
#include <gloox/mucroom.h>
#include <gloox/mucroomhandler.h>
#include <gloox/registration.h>
#include <gloox/registrationhandler.h>
#include <gloox/tlsbase.h>
#include <gloox/tlshandler.h>

#include <QObject>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <functional>
#include <set>
#include <utility>

namespace {

// A blank now and then keeps the connection's mapping in routers on the way alive.
constexpr int KeepAliveMilliseconds = 60000;

// What the connection tells its encryption when the handshake is over: refused with why, or not.
using TTlsDone = std::function<void(bool trusted, const std::string& why)>;

// The connection gloox writes to and reads from, on the event loop. Once encrypted, what passes
// here is plain text: the socket encrypts and decrypts.
class TQtConnection : public gloox::ConnectionBase {
public:
    TQtConnection(gloox::ConnectionDataHandler* handler, std::string host, std::uint16_t port)
        : gloox::ConnectionBase(handler), Host(std::move(host)), Port(port) {}
    ~TQtConnection() override { Drop(); }
    TQtConnection(const TQtConnection&) = delete;
    TQtConnection& operator=(const TQtConnection&) = delete;

    gloox::ConnectionError connect() override {
        if (m_state != gloox::StateDisconnected) {
            return gloox::ConnNoError;
        }
        Socket = std::make_unique<QSslSocket>();
        QObject::connect(Socket.get(), &QSslSocket::connected, [this] { Connected(); });
        QObject::connect(Socket.get(), &QSslSocket::readyRead, [this] { Read(); });
        QObject::connect(Socket.get(), &QSslSocket::disconnected,
                         [this] { Fail(gloox::ConnStreamClosed); });
        QObject::connect(Socket.get(), &QSslSocket::errorOccurred, [this] { Error(); });
        QObject::connect(Socket.get(), &QSslSocket::encrypted, [this] { Done(true, {}); });
        QObject::connect(Socket.get(), &QSslSocket::sslErrors,
                         [this](const QList<QSslError>& errors) { Refused(errors); });
        m_state = gloox::StateConnecting;
        Socket->connectToHost(QString::fromStdString(Host), Port);
        return gloox::ConnNoError;
    }
    // The bytes come by the event loop, never by waiting here.
    gloox::ConnectionError recv(int) override { return Up(); }
    gloox::ConnectionError receive() override { return Up(); }
    bool send(const std::string& data) override {
        if (m_state != gloox::StateConnected) {
            return false;
        }
        Sent += static_cast<long>(data.size());
        Socket->write(data.data(), static_cast<qint64>(data.size()));
        return true;
    }
    void disconnect() override { Drop(); }
    void cleanup() override { Drop(); }
    void getStatistics(long& totalIn, long& totalOut) override {
        totalIn = Received;
        totalOut = Sent;
    }
    gloox::ConnectionBase* newInstance() const override {
        return new TQtConnection(m_handler, Host, Port);
    }

    // STARTTLS: the server said to proceed. The certificate must be valid for domain and signed
    // by one of the authorities in caFile, or by the system's when it is empty.
    void StartTls(const std::string& domain, const std::string& caFile, TTlsDone done) {
        if (m_state != gloox::StateConnected) {
            return;
        }
        TlsDone = std::move(done);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setProtocol(QSsl::TlsV1_2OrLater);
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!caFile.empty()) {
            config.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(caFile)));
        }
        Socket->setSslConfiguration(config);
        Socket->setPeerVerifyName(QString::fromStdString(domain));
        Socket->startClientEncryption();
    }

private:
    std::string Host;
    std::uint16_t Port;
    std::unique_ptr<QSslSocket> Socket;
    TTlsDone TlsDone;
    long Received = 0;
    long Sent = 0;

    gloox::ConnectionError Up() const {
        return m_state == gloox::StateConnected ? gloox::ConnNoError : gloox::ConnNotConnected;
    }

    void Connected() {
        m_state = gloox::StateConnected;
        m_handler->handleConnect(this);
    }

    void Read() {
        const QByteArray bytes = Socket->readAll();
        Received += static_cast<long>(bytes.size());
        // May end the connection, and with it the socket: nothing of it is touched after.
        m_handler->handleReceivedData(
            this, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }

    void Refused(const QList<QSslError>& errors) {
        std::string why;
        for (const QSslError& error : errors) {
            why += (why.empty() ? "" : "; ") + error.errorString().toStdString();
        }
        Done(false, why);
    }

    // Told once; the encryption then ends the connection when refused.
    void Done(bool trusted, const std::string& why) {
        if (TlsDone) {
            std::exchange(TlsDone, {})(trusted, why);
        }
    }

    void Error() {
        if (m_state == gloox::StateConnecting) {
            Fail(Socket->error() == QAbstractSocket::HostNotFoundError
                     ? gloox::ConnDnsError
                     : gloox::ConnConnectionRefused);
        } else if (Socket->error() == QAbstractSocket::SslHandshakeFailedError) {
            Done(false, Socket->errorString().toStdString());
        } else if (Socket->error() != QAbstractSocket::RemoteHostClosedError) {
            Fail(gloox::ConnIoError);
        }
    }

    void Fail(gloox::ConnectionError error) {
        if (m_state == gloox::StateDisconnected) {
            return;
        }
        Drop();
        m_handler->handleDisconnect(this, error);
    }

    // The socket writes what it holds (the stream's end) and then goes; it is never deleted from
    // inside its own signal.
    void Drop() {
        TlsDone = {};
        m_state = gloox::StateDisconnected;
        if (!Socket) {
            return;
        }
        QSslSocket* socket = Socket.release();
        socket->disconnect();
        if (socket->state() == QAbstractSocket::ConnectedState) {
            QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromHost();
        } else {
            socket->abort();
            socket->deleteLater();
        }
    }
};

// gloox's encryption layer, done by the connection's socket: what gloox encrypts or decrypts here
// passes as it is, and the handshake is the socket's.
class TQtTls : public gloox::TLSBase {
public:
    TQtTls(gloox::TLSHandler* handler, const std::string& domain, TQtConnection& connection,
           std::string caFile, std::function<void(const std::string&)> refused)
        : gloox::TLSBase(handler, domain), Connection(connection), CaFile(std::move(caFile)),
          OnRefused(std::move(refused)) {}

    bool init(const std::string&, const std::string&, const gloox::StringList&) override {
        m_valid = true;
        return true;
    }
    bool encrypt(const std::string& data) override {
        m_handler->handleEncryptedData(this, data);
        return true;
    }
    int decrypt(const std::string& data) override {
        m_handler->handleDecryptedData(this, data);
        return static_cast<int>(data.size());
    }
    void cleanup() override { m_secure = false; }
    bool handshake() override {
        Connection.StartTls(m_server, CaFile, [this](bool trusted, const std::string& why) {
            m_secure = trusted;
            m_certInfo.status = trusted ? gloox::CertOk : gloox::CertInvalid;
            if (!trusted) {
                OnRefused(why);
            }
            m_handler->handleHandshakeResult(this, trusted, m_certInfo);
        });
        return true;
    }
    // The authorities are the connection's, given when it was made.
    void setCACerts(const gloox::StringList&) override {}
    void setClientCert(const std::string&, const std::string&) override {}

private:
    TQtConnection& Connection;
    std::string CaFile;
    std::function<void(const std::string&)> OnRefused;
};

enum class TStage : std::uint8_t { Idle, Registering, Account, Guest };

// An account name or password nobody can guess or replay: these are secrets, not game draws, so
// they come from the system's generator and never from a seeded one.
std::string Secret(std::size_t length) {
    static constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text +=
            Alphabet[QRandomGenerator::system()->bounded(static_cast<int>(sizeof Alphabet - 1))];
    }
    return text;
}

} // namespace

class TXmppSession : public gloox::ConnectionListener,
                     public gloox::IqHandler,
                     public gloox::RegistrationHandler,
                     public gloox::MUCRoomHandler {
public:
    TXmppSession() {
        Answer.setSingleShot(true);
        QObject::connect(&Answer, &QTimer::timeout, &Context, [this] {
            Disconnect(TLobbyFault::Unreachable,
                       "the server at " + Address() + " did not sign us in within " +
                           std::to_string(Server.AnswerMilliseconds) + " ms");
        });
        KeepAlive.setInterval(KeepAliveMilliseconds);
        QObject::connect(&KeepAlive, &QTimer::timeout, &Context, [this] {
            if (SignedIn) {
                Client->whitespacePing();
            }
        });
    }
    ~TXmppSession() override { Close(); }
    TXmppSession(const TXmppSession&) = delete;
    TXmppSession& operator=(const TXmppSession&) = delete;

    TLobbyServer Server;
    TLobbyAccount Account;
    std::string RoomAddress;
    std::string Nick;
    std::string Status;
    std::vector<TLobbyEvent> Events;
    TStage Stage = TStage::Idle;
    bool SignedIn = false;
    bool InRoom = false;
    // AskServices came before we were signed in.
    bool ServicesWanted = false;
    // The questions for the services still unanswered, and the next one's number.
    std::set<int> ServicesAsked;
    int ServicesQuestion = 0;
    std::unique_ptr<gloox::Client> Client;
    std::unique_ptr<gloox::Registration> Registration;
    std::unique_ptr<gloox::MUCRoom> Room;
    // Owns the later steps and the timer's handler: they die with the session.
    QObject Context;
    QTimer KeepAlive;
    // Runs from connecting until signed in.
    QTimer Answer;
    // Why the certificate was refused, for the report of the disconnection that follows.
    std::string TlsFault;
    // Counts the connections and rooms, so that a step meant for one never touches the next.
    std::uint32_t Generation = 0;

    void Report(TLobbyEventKind kind, std::string nick = {}, std::string text = {},
                TLobbyFault fault = TLobbyFault::None) {
        Events.push_back(TLobbyEvent{kind, std::move(nick), std::move(text), fault, {}, {}});
    }

    // A step of this connection, taken from the event loop unless the connection was closed or a
    // room joined since.
    void Later(std::function<void()> step) {
        QTimer::singleShot(0, &Context, [this, generation = Generation, step = std::move(step)] {
            if (generation == Generation) {
                step();
            }
        });
    }

    // Everything of the connection goes, quietly; the room first, which still talks to the client.
    void Close() {
        ++Generation;
        Stage = TStage::Idle;
        SignedIn = InRoom = false;
        ServicesAsked.clear();
        KeepAlive.stop();
        Answer.stop();
        Room.reset();
        Registration.reset();
        if (Client) {
            Client->disconnect();
            Client.reset();
        }
    }

    void Start(const TLobbyServer& server, const TLobbyAccount& account) {
        Close();
        Server = server;
        Account = account;
        if (!Account.User.empty() && !Server.Domain.empty()) {
            Connect(TStage::Account);
        } else if (!Server.Domain.empty()) {
            Connect(TStage::Registering);
        } else {
            StartGuest("the server keeps no accounts");
        }
    }

    void StartGuest(const std::string& why) {
        if (Server.GuestDomain.empty()) {
            Disconnect(TLobbyFault::SignInRefused, why + ", and takes no guests");
            return;
        }
        Connect(TStage::Guest);
    }

    // A new client for the stage: over TLS only, with the ways of signing in the stage allows.
    void Connect(TStage stage) {
        Close();
        Stage = stage;
        TlsFault.clear();
        const bool guest = stage == TStage::Guest;
        gloox::JID jid;
        jid.setServer(guest ? Server.GuestDomain : Server.Domain);
        if (stage == TStage::Account) {
            jid.setUsername(Account.User);
        }
        Client =
            std::make_unique<gloox::Client>(jid, stage == TStage::Account ? Account.Password : "");
        auto* connection = new TQtConnection(Client.get(), Server.Host, Server.Port);
        Client->setConnectionImpl(connection);
        Client->setEncryptionImpl(
            new TQtTls(Client.get(), jid.server(), *connection, Server.CaFile,
                       [this](const std::string& why) { TlsFault = "TLS refused: " + why; }));
        Client->setTls(gloox::TLSRequired);
        Client->setCompression(false);
        // No mechanism at all while registering: gloox then stops before signing in. An account
        // signs in with PLAIN, inside the verified encryption: gloox's SCRAM-SHA-1 announces
        // channel binding it then does not send, which servers rightly refuse.
        Client->setSASLMechanisms(stage == TStage::Account ? gloox::SaslMechPlain
                                  : guest                  ? gloox::SaslMechAnonymous
                                                           : gloox::SaslMechNone);
        Client->disableRoster();
        Client->registerStanzaExtension(new TServicesQuery());
        // No log handler, ever: gloox's debug log shows every stanza, the password's among them.
        Client->registerConnectionListener(this);
        if (stage == TStage::Registering) {
            Registration = std::make_unique<gloox::Registration>(Client.get());
            Registration->registerRegistrationHandler(this);
        }
        Answer.start(Server.AnswerMilliseconds);
        Client->connect(false);
    }

    std::string Address() const { return Server.Host + ":" + std::to_string(Server.Port); }

    // Reported at once; the client goes once gloox has returned.
    void Disconnect(TLobbyFault fault, std::string why) {
        Report(TLobbyEventKind::Disconnected, {}, std::move(why), fault);
        Stage = TStage::Idle;
        SignedIn = InRoom = false;
        ServicesAsked.clear();
        Answer.stop();
        Later([this] { Close(); });
    }

    // ConnectionListener
    void onConnect() override {
        if (Stage == TStage::Registering) {
            Registration->fetchRegistrationFields();
            return;
        }
        SignedIn = true;
        Answer.stop();
        KeepAlive.start();
        Report(TLobbyEventKind::SignedIn, {}, Client->jid().bare());
        if (std::exchange(ServicesWanted, false)) {
            AskServices();
        }
        if (!RoomAddress.empty()) {
            Enter();
        }
    }

    void onDisconnect(gloox::ConnectionError error) override {
        if (Stage == TStage::Idle || error == gloox::ConnUserDisconnected) {
            return;
        }
        switch (error) {
        case gloox::ConnConnectionRefused:
        case gloox::ConnDnsError:
            Disconnect(TLobbyFault::Unreachable, "cannot reach " + Address());
            break;
        case gloox::ConnTlsFailed:
        case gloox::ConnTlsNotAvailable:
            Disconnect(TLobbyFault::TlsRefused,
                       TlsFault.empty() ? "TLS refused: no encrypted connection" : TlsFault);
            break;
        case gloox::ConnAuthenticationFailed:
        case gloox::ConnNoSupportedAuth:
            Disconnect(TLobbyFault::SignInRefused, Stage == TStage::Guest
                                                       ? "the server refused a guest"
                                                       : "the account was refused");
            break;
        default:
            Disconnect(TLobbyFault::ConnectionLost,
                       SignedIn ? "the connection to the lobby was lost"
                                : "the server ended the connection while signing in");
            break;
        }
    }

    // The socket has already refused a certificate it could not trust.
    bool onTLSConnect(const gloox::CertInfo& info) override { return info.status == gloox::CertOk; }

    // The STUN and TURN servers. The question goes to the domain signed in to; an answer that does
    // not come in the server's time counts as none.
    void AskServices() {
        const int question = ++ServicesQuestion;
        ServicesAsked.insert(question);
        gloox::IQ iq(gloox::IQ::Get, gloox::JID(Client->jid().server()));
        iq.addExtension(new TServicesQuery());
        Client->send(iq, this, question);
        QTimer::singleShot(Server.AnswerMilliseconds, &Context, [this, question] {
            if (ServicesAsked.erase(question) != 0) {
                ReportServices({});
            }
        });
    }

    void ReportServices(std::vector<TExternalService> services) {
        TLobbyEvent event;
        event.Kind = TLobbyEventKind::Services;
        event.Services = std::move(services);
        Events.push_back(std::move(event));
    }

    // IqHandler
    // Registered for no questions to us, only for the answers to ours.
    bool handleIq(const gloox::IQ&) override { return false; }

    void handleIqID(const gloox::IQ& iq, int question) override {
        // The server's own answer only; the server stamps every stanza with its true sender.
        if (iq.from() != gloox::JID(Client->jid().server()) || ServicesAsked.erase(question) == 0) {
            return;
        }
        const auto* answer = iq.findExtension<TServicesQuery>(TServicesQuery::Type);
        ReportServices(iq.subtype() == gloox::IQ::Result && answer != nullptr
                           ? answer->Services
                           : std::vector<TExternalService>{});
    }

    // RegistrationHandler
    void handleRegistrationFields(const gloox::JID&, int fields, std::string) override {
        const int needed = gloox::Registration::FieldUsername | gloox::Registration::FieldPassword;
        if ((fields & needed) != needed) {
            NoRegistration("the server asks more than a name and a password of a new account");
            return;
        }
        Account = {"p" + Secret(15), Secret(24)};
        gloox::RegistrationFields values;
        values.username = Account.User;
        values.password = Account.Password;
        Registration->createAccount(needed, values);
    }

    void handleRegistrationResult(const gloox::JID&, gloox::RegistrationResult result) override {
        if (result != gloox::RegistrationSuccess) {
            NoRegistration("the server takes no new accounts");
            return;
        }
        Events.push_back(TLobbyEvent{TLobbyEventKind::Registered, {}, {}, {}, Account, {}});
        Later([this] { Connect(TStage::Account); });
    }

    void handleAlreadyRegistered(const gloox::JID&) override {}
    void handleDataForm(const gloox::JID&, const gloox::DataForm&) override {}
    void handleOOB(const gloox::JID&, const gloox::OOB&) override {}

    void NoRegistration(const std::string& why) {
        Stage = TStage::Idle;
        Later([this, why] { StartGuest(why); });
    }

    // MUCRoomHandler
    // Leaves the room we are in, if any, and enters RoomAddress as Nick.
    void Enter() {
        ++Generation;
        Room.reset();
        InRoom = false;
        const gloox::JID jid(RoomAddress + "/" + Nick);
        if (!jid || jid.resource().empty()) {
            Report(TLobbyEventKind::RoomLost, {}, "no such room or nickname",
                   TLobbyFault::RoomRefused);
            return;
        }
        Room = std::make_unique<gloox::MUCRoom>(Client.get(), jid, this);
        // Only what is said from now on: old lines and announcements would mislead.
        Room->setRequestHistory(0, gloox::MUCRoom::HistoryMaxStanzas);
        Room->join(gloox::Presence::Available, Status);
    }

    void LoseRoom(TLobbyFault fault, const std::string& why) {
        InRoom = false;
        Report(TLobbyEventKind::RoomLost, {}, why, fault);
        Later([this] { Room.reset(); });
    }

    void handleMUCParticipantPresence(gloox::MUCRoom*, const gloox::MUCRoomParticipant participant,
                                      const gloox::Presence& presence) override {
        const std::string nick = participant.nick->resource();
        const bool gone = presence.presence() == gloox::Presence::Unavailable;
        if ((participant.flags & gloox::UserSelf) == 0) {
            Report(gone ? TLobbyEventKind::OccupantLeft : TLobbyEventKind::Occupant, nick,
                   gone ? std::string() : presence.status());
        } else if (gone) {
            SelfGone(participant.flags, participant.reason);
        } else if (!InRoom) {
            InRoom = true;
            Report(TLobbyEventKind::Joined, nick);
        }
    }

    void SelfGone(int flags, const std::string& reason) {
        if ((flags & (gloox::UserKicked | gloox::UserBanned)) != 0) {
            LoseRoom(TLobbyFault::Kicked, reason);
        } else if ((flags & (gloox::UserRoomDestroyed | gloox::UserRoomShutdown)) != 0) {
            LoseRoom(TLobbyFault::RoomClosed, reason);
        } else {
            LoseRoom(TLobbyFault::RoomRefused, reason);
        }
    }

    void handleMUCMessage(gloox::MUCRoom*, const gloox::Message& message, bool priv) override {
        const std::string nick = message.from().resource();
        if (nick.empty() || message.body().empty() || message.subtype() == gloox::Message::Error ||
            message.when() != nullptr) {
            return;
        }
        Report(priv ? TLobbyEventKind::Private : TLobbyEventKind::Chat, nick, message.body());
    }

    bool handleMUCRoomCreation(gloox::MUCRoom*) override { return true; }

    void handleMUCError(gloox::MUCRoom*, gloox::StanzaError error) override {
        // In the room, an error answers a message (to an occupant who just left): nothing to do.
        if (InRoom) {
            return;
        }
        LoseRoom(error == gloox::StanzaErrorConflict ? TLobbyFault::NickTaken
                                                     : TLobbyFault::RoomRefused,
                 "the room refused us");
    }

    void handleMUCSubject(gloox::MUCRoom*, const std::string&, const std::string&) override {}
    void handleMUCInviteDecline(gloox::MUCRoom*, const gloox::JID&, const std::string&) override {}
    void handleMUCInfo(gloox::MUCRoom*, int, const std::string&, const gloox::DataForm*) override {}
    void handleMUCItems(gloox::MUCRoom*, const gloox::Disco::ItemList&) override {}
};

TXmppLobby::TXmppLobby() : Session(std::make_unique<TXmppSession>()) {}

TXmppLobby::~TXmppLobby() = default;

void TXmppLobby::SignIn(const TLobbyServer& server, const TLobbyAccount& account) {
    Session->Start(server, account);
}

void TXmppLobby::Join(const std::string& room, const std::string& nick) {
    Session->RoomAddress = room;
    Session->Nick = nick;
    if (Session->SignedIn) {
        Session->Enter();
    }
}

void TXmppLobby::AskServices() {
    if (Session->SignedIn) {
        Session->AskServices();
    } else {
        Session->ServicesWanted = true;
    }
}

void TXmppLobby::Say(const std::string& text) {
    if (Session->InRoom) {
        Session->Room->send(XmlText(text));
    }
}

void TXmppLobby::Whisper(const std::string& nick, const std::string& text) {
    const gloox::JID occupant(Session->RoomAddress + "/" + nick);
    // A nickname that makes no address would send the message to the server itself.
    if (Session->InRoom && occupant && !occupant.resource().empty()) {
        Session->Client->send(gloox::Message(gloox::Message::Chat, occupant, XmlText(text)));
    }
}

void TXmppLobby::SetStatus(const std::string& status) {
    Session->Status = XmlText(status);
    if (Session->InRoom) {
        Session->Room->setPresence(gloox::Presence::Available, Session->Status);
    }
}

void TXmppLobby::SignOut() {
    Session->Close();
    Session->RoomAddress.clear();
    Session->ServicesWanted = false;
    Session->Events.clear();
}

std::vector<TLobbyEvent> TXmppLobby::Poll() {
    return std::exchange(Session->Events, {});
}
