// lobby.h: TLobby, the game's side of the online lobby over one XMPP connection: the account kept
// in the player's folder, the room joined under the player's name, bounded lists of the players,
// their open games and the chat, this player's own open game and the join exchange.
#pragma once

#include "net/iceexchange.h"
#include "net/lobbypayload.h"
#include "platform/icelink.h"
#include "platform/messagelink.h"
#include "platform/random.h"
#include "platform/xmpplobby.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LobbyBounds {
// Beyond these a room's flood costs nothing more: further occupants and lines are dropped.
inline constexpr std::size_t MaxPlayers = 300;
inline constexpr std::size_t MaxChatLines = 100;
// Names tried after a taken one: NAME2 to NAME9.
inline constexpr int MaxNickSuffix = 9;
// How long a host has to answer a join request, and the two sides to trade their ICE offers.
inline constexpr std::uint32_t AnswerMilliseconds = 15000;
// How long an accepted joiner has to reach the host's game before it is open again.
inline constexpr std::uint32_t StartMilliseconds = 45000;
} // namespace LobbyBounds

enum class TLobbyState : std::uint8_t {
    Off,       // not signed in (also after a fault)
    SigningIn, // connecting, registering or signing in
    Joining,   // signed in, entering the room
    InRoom,    // in the room: the lists are live
    Asking,    // in the room, waiting for a host's answer to our join request, then for the match's
               // link to be traded
};

// Why the lobby stopped, or why the last request failed.
enum class TLobbyProblem : std::uint8_t {
    None,
    Unreachable,    // no server answered at the address
    TlsRefused,     // the server's encryption could not be trusted
    SignInRefused,  // the account or the guest was refused
    ConnectionLost, // the connection broke
    NoNickname,     // the player's name and every NAME2 to NAME9 are taken, or no lobby name
    RoomRefused,    // the room would not take us
    Kicked,         // a moderator sent us out
    RoomClosed,     // the room went away
    NoAnswer,       // the host did not answer a join request in time
    JoinRefused,    // the host refused the join request
    NoSuchGame,     // the game asked for is no longer open
    NoLink,         // the match's link across routers could not begin (no local address, ...)
};

// One occupant of the room and the game it announces, if any.
struct TLobbyPlayer {
    std::optional<TGameAnnouncement> Game;
};

// A line of chat as it may be shown: a player name and Windows-1251 text without control
// characters.
struct TLobbyLine {
    std::string Nick;
    std::string Text;
};

struct TLobbySetup {
    TLobbyServer Server;
    std::string Room; // room@service
    std::string Nick; // the player's name; the room sees it, or NAME2... when it is taken
    // The file that keeps the account of each server; only its owner may read it.
    std::string AccountFile;
    std::string GameVersion;
    std::uint16_t Protocol = 0;
    // How the match's link crosses routers, where the server publishes no STUN or TURN server.
    TIceSettings Ice;
};

// A match the lobby arranged: its link, which finds its path across the routers from now on. The
// host's link may be a watcher's, which its session tells by the greeting.
struct TLobbyMatch {
    bool Host = false;
    bool Watch = false;
    std::string Opponent;
    std::unique_ptr<TMessageLink> Link;
};

class TLobby {
public:
    explicit TLobby(TLobbySetup setup, std::uint32_t seed = ClockSeed());

    // Signs in with the kept account, or registers one and keeps it, then joins the room.
    void SignIn();
    void SignOut();
    // One line to the room, in Windows-1251; nothing unless in the room.
    void Say(std::string_view text);
    // Announces an open game; its join requests are answered until the game is full. An accepted
    // joiner that does not reach the game within StartMilliseconds leaves it open again.
    void Host();
    // The hosted game is full or running: announced so, and further requests are refused.
    void SetGameState(TGameState state);
    // No game hosted any more.
    void Withdraw();
    // Asks the host of the open game announced by nick to play it.
    void Join(const std::string& nick);
    // Asks the host of the running match announced by nick to let us watch it.
    void Watch(const std::string& nick);
    // Once a frame: takes what the server sent; a match arranged is returned once, to start.
    std::optional<TLobbyMatch> Poll(std::uint32_t nowMs);

    TLobbyState State() const { return FState; }
    // The last problem; stays until the next SignIn, Host or Join.
    TLobbyProblem Problem() const { return FProblem; }
    // Our name in the room, once joined.
    const std::string& Nick() const { return FNick; }
    const std::map<std::string, TLobbyPlayer>& Players() const { return FPlayers; }
    const std::deque<TLobbyLine>& Chat() const { return FChat; }
    // What the room sent that was no game, no answer and no player: each counted, nothing kept.
    std::size_t Ignored() const { return FIgnored; }
    bool Hosting() const { return FHosted.has_value(); }

private:
    TLobbySetup Setup;
    TXmppLobby Xmpp;
    TRandom Random;
    TLobbyState FState = TLobbyState::Off;
    TLobbyProblem FProblem = TLobbyProblem::None;
    std::string FNick;
    int NickSuffix = 1;
    std::map<std::string, TLobbyPlayer> FPlayers;
    std::deque<TLobbyLine> FChat;
    std::size_t FIgnored = 0;
    // The time of the last Poll.
    std::uint32_t NowMs = 0;
    // Host: the game announced, and since when it is full.
    std::optional<TGameAnnouncement> FHosted;
    std::uint32_t FullAt = 0;
    // Joiner: whom we asked, for which match, and since when we wait.
    std::string AskedHost;
    std::string AskedMatch;
    TJoinPurpose AskedPurpose = TJoinPurpose::Play;
    std::uint32_t AskedAt = 0;
    // The STUN and TURN servers the server publishes, once it answered.
    std::vector<TExternalService> Services;
    // Either side: the match's link being made, since ExchangeAt.
    std::unique_ptr<TIceExchange> Exchange;
    std::uint32_t ExchangeAt = 0;

    void Handle(const TLobbyEvent& event);
    void Ask(const std::string& nick, TJoinPurpose purpose);
    std::optional<TJoinRefusal> Refusal(const TJoinRequest& request) const;
    void JoinRoom();
    void RoomLost(TLobbyFault fault);
    void Stop(TLobbyProblem problem);
    void Occupant(const std::string& nick, const std::string& status);
    void AddLine(const std::string& nick, std::string_view text);
    void Private(const std::string& nick, const std::string& text);
    void AnswerRequest(const std::string& nick, const TJoinRequest& request);
    void Answered(const std::string& nick, const TLobbyPayload& answer);
    void Offered(const std::string& nick, const TIceOffer& offer);
    TIceSettings IceSettings() const;
    void StartExchange(const std::string& peer, const std::string& matchId, bool host);
    std::optional<TLobbyMatch> StepExchange();
    void DropExchange(TLobbyProblem problem);
    void Announce();
};
