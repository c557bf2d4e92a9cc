// xmpplobby.h: TXmppLobby, the game's place in the online lobby: one account on an XMPP server and
// one multi-user chat room where players see each other, chat and arrange matches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Where the lobby is. The connection goes to Host:Port; the certificate must be valid for Domain.
struct TLobbyServer {
    std::string Host;
    std::uint16_t Port = 5222;
    // The XMPP domain of the players' accounts; empty when the server keeps none.
    std::string Domain;
    // The domain that signs players in anonymously, as guests; empty when there is none.
    std::string GuestDomain;
    // A PEM file of the authorities to trust; empty: the system's.
    std::string CaFile;
    // From connecting until signed in (registration included): a server slower than this is
    // taken for none.
    int AnswerMilliseconds = 20000;
};

// The most STUN and TURN servers taken from the lobby's server: an ICE link uses one of each.
constexpr std::size_t MaxExternalServices = 8;

// A registered account, as the caller keeps it in the player's own folder. The password is never
// logged or shown.
struct TLobbyAccount {
    std::string User; // the local part of user@Domain; empty: no account yet
    std::string Password;
};

enum class TLobbyFault : std::uint8_t {
    None,
    // Disconnected: nothing took the connection (no such host, refused), or the server did not
    // sign us in within AnswerMilliseconds.
    Unreachable,
    // Disconnected: the server offers no encryption, or its certificate is not trusted for the
    // domain (unknown authority, expired, another name).
    TlsRefused,
    // Disconnected: the account or its password was refused, or the server takes neither new
    // accounts nor guests.
    SignInRefused,
    // Disconnected: the connection broke, or the server ended it (or refused the stream while
    // signing in).
    ConnectionLost,
    // RoomLost: another occupant has the nickname; still signed in, Join may try another.
    NickTaken,
    // RoomLost: the room would not take us (members only, banned before, full, ...).
    RoomRefused,
    // RoomLost: a moderator sent us out, or banned us.
    Kicked,
    // RoomLost: the room was destroyed or its service shut down.
    RoomClosed,
};

// A STUN or TURN server the lobby's server publishes (XEP-0215) for the matches' ICE links, over
// UDP.
enum class TExternalServiceType : std::uint8_t { Stun, Turn };

struct TExternalService {
    TExternalServiceType Type = TExternalServiceType::Stun;
    std::string Host; // a DNS name or an IP address
    std::uint16_t Port = 3478;
    // A TURN server's credentials, time-limited; empty for STUN. The password is never logged or
    // shown.
    std::string Username;
    std::string Password;
};

enum class TLobbyEventKind : std::uint8_t {
    Registered,   // a new account was made: Account holds it, for the caller to keep
    SignedIn,     // Text: the address signed in as (user@domain, or a guest's)
    Joined,       // in the room as Nick
    Occupant,     // Nick is in the room (or changed its status): Text is its status; those
                  // already there when we join come just before our Joined
    OccupantLeft, // Nick left the room
    Chat,         // Nick said Text to the room (our own lines come back too)
    Private,      // Nick sent Text to us alone
    RoomLost,     // no longer in the room; Fault says why; still signed in
    Disconnected, // Fault says why, Text adds the detail; nothing more follows until SignIn
    Services,     // the server's answer to AskServices: Services holds what is usable
};

struct TLobbyEvent {
    TLobbyEventKind Kind = TLobbyEventKind::Chat;
    std::string Nick;
    std::string Text;
    TLobbyFault Fault = TLobbyFault::None;
    TLobbyAccount Account;
    std::vector<TExternalService> Services;
};

class TXmppSession;

// Owned by the window thread, whose Qt event loop carries the connection (made after the Qt
// application); nothing here blocks or waits. The game polls it once a frame.
//
// A player with an account signs in with it. One without registers a new account (XEP-0077) when
// the server allows it, and is told it in Registered; otherwise, or when the server refuses the
// registration, signs in as a guest (SASL ANONYMOUS) on GuestDomain when there is one. The
// connection is always encrypted (STARTTLS, the certificate verified), or there is none.
class TXmppLobby {
public:
    TXmppLobby();
    ~TXmppLobby();
    TXmppLobby(const TXmppLobby&) = delete;
    TXmppLobby& operator=(const TXmppLobby&) = delete;

    // Ends any connection, then starts signing in; SignedIn or Disconnected follows in a later
    // Poll.
    void SignIn(const TLobbyServer& server, const TLobbyAccount& account);
    // Enters the room (room@service) as nick once signed in, at once when already, leaving the
    // room it was in; Joined or RoomLost follows. A nick another occupant has ends in RoomLost
    // with NickTaken. The room sends no history: only what is said from then on.
    void Join(const std::string& room, const std::string& nick);
    // Asks the server signed in to (a guest's: the guest domain) for its STUN and TURN servers,
    // once signed in, at once when already; Services follows. What the server publishes is checked:
    // only STUN and TURN over UDP are kept, at most MaxExternalServices, each with a fit host, port
    // and credentials, and TURN only with a user name. A server that publishes none, refuses the
    // question or does not answer within AnswerMilliseconds gives an empty list.
    void AskServices();
    // Say, Whisper and SetStatus send their text without what XML cannot carry (XmlText), so that
    // no text of the caller's can break the connection.
    // One line to everyone in the room; nothing when not in it.
    void Say(const std::string& text);
    // A message to one occupant of the room alone.
    void Whisper(const std::string& nick, const std::string& text);
    // Our presence status in the room, which every occupant sees (an open game's announcement).
    void SetStatus(const std::string& status);
    // Leaves the room and the server; nothing more is reported.
    void SignOut();
    // What happened since the last call, in order.
    std::vector<TLobbyEvent> Poll();

private:
    std::unique_ptr<TXmppSession> Session;
};
