// session.h: TNetSession, one network match from the title dialog to its end: hosting or joining,
// the greeting that makes sure both games compute the same rounds, and the match's messages.
#pragma once

#include "net/lockstep.h"
#include "net/protocol.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TBattle;
class TBT;
class TMessageLink;
class TNetLink;
struct TNetEvent;
class TReplayRecorder;

enum class TNetState : std::uint8_t {
    Idle,       // neither hosting nor joining
    Waiting,    // the host listens for an opponent
    Connecting, // the joiner dials the host
    Greeting,   // connected; the two games compare themselves
    Connected,  // the opponent is known and the match may run
    Held,       // the link broke during the match, which waits for it to return
    Ended       // over: Fault says why, or None when this player left
};

// What this game says of itself in its greeting.
struct TNetIdentity {
    std::string GameVersion;
    std::string Name;
    std::uint64_t Fingerprint = 0;
};

// The English sentence for a fault, as the title dialog shows it.
std::string DescribeFault(TNetFault fault);

// Counts the caller's frames since anything came from the peer.
class TSilenceWatch {
public:
    void Heard() { Quiet = 0; }
    // One more frame; true once the peer has been silent too long.
    bool Tick() { return ++Quiet >= NetProtocol::SilenceFrames; }
    std::int32_t Frames() const { return Quiet; }

private:
    std::int32_t Quiet = 0;
};

// Owned by the screens; polled once a composed frame by Frame, which never blocks.
class TNetSession {
public:
    explicit TNetSession(TNetIdentity me);
    ~TNetSession();
    TNetSession(const TNetSession&) = delete;
    TNetSession& operator=(const TNetSession&) = delete;

    // Waits for one opponent on port (0: any free port); false, with ListenFailed, when the port
    // cannot be had. The host plays the left tank.
    bool Host(std::uint16_t port);
    void Join(const std::string& host, std::uint16_t port);
    // A game that lost its match (it ended, or the link did) goes back to it with the token of
    // its first greeting.
    void Rejoin(const std::string& host, std::uint16_t port, std::uint64_t token);
    // Joins over a link made through the lobby (across routers). It has no address to dial
    // again: a match whose link breaks ends after the wait.
    void JoinOver(std::unique_ptr<TMessageLink> link);
    // Host: a joiner reached through the lobby, judged by its greeting like any connection.
    void Adopt(std::unique_ptr<TMessageLink> link);
    // Watches over a link made through the lobby.
    void WatchOver(std::unique_ptr<TMessageLink> link);
    // Greets the host as someone who only watches its match.
    void Watch(const std::string& host, std::uint16_t port);
    // Seconds a match waits for a broken link to return before it ends (0 to MaxRejoinSeconds),
    // and how many may watch the host's match (0 to MaxWatchers).
    void SetRejoinWait(std::int32_t seconds);
    void SetWatcherLimit(std::int32_t watchers);
    // Once connected: the match on the caller's battle, which the session keeps stepping from
    // then on; the recorder, when given, is fed each frame's input.
    TLockStep& StartMatch(TBattle& battle, TReplayRecorder* recorder = nullptr);
    // The match once started, else null.
    TLockStep* Match() { return Lock.get(); }

    // Once a composed frame: what the link brought, the greeting, and the match's frames drawn
    // into target (0, 1 or 2 of them, returned). Before StartMatch it only keeps the link.
    std::int32_t Frame(TBT* target);
    // This player leaves: the opponent is told, and the link closes.
    void Leave();

    TNetState State() const { return FState; }
    TNetFault Fault() const { return FFault; }
    const std::string& FaultDetail() const { return FFaultDetail; }
    bool IsHost() const { return Role == TLockRole::Host; }
    bool IsWatcher() const { return Role == TLockRole::Watcher; }
    // The joiner's secret for its match, which Rejoin takes, and the address it dialled.
    std::uint64_t Token() const { return FToken; }
    const std::string& HostAddress() const { return HostName; }
    std::uint16_t HostPort() const { return FHostPort; }
    // Whole seconds left for the opponent to return while the link is broken or silent for a
    // while, else -1.
    std::int32_t SecondsToReturn() const;
    // The host's last account of the match so far, once one came: its names and score.
    const TMatchSoFar* SoFar() const { return FSoFar ? &*FSoFar : nullptr; }
    std::size_t WatcherCount() const { return Watchers.size(); }
    // The port the host waits on, or 0.
    std::uint16_t Port() const;
    const std::string& PeerName() const { return FPeerName; }
    // Whether a further opponent was turned away since the last call; the match goes on.
    bool TakeTurnedAway();
    // Connections the waiting host closed without a valid greeting, or refused while its
    // unfinished greetings were full.
    std::int32_t StraysTurnedAway() const { return Strays; }

private:
    TNetIdentity Me;
    std::unique_ptr<TNetLink> Link;
    std::unique_ptr<TLockStep> Lock;
    TLockRole Role = TLockRole::Host;
    TNetState FState = TNetState::Idle;
    TNetFault FFault = TNetFault::None;
    std::string FFaultDetail;
    std::string FPeerName;
    // Messages of the match that came before StartMatch.
    std::vector<std::vector<std::uint8_t>> Early;
    TSilenceWatch Silence;
    std::int32_t SinceSent = 0;
    bool TurnedAway = false;
    // The host's connections still to greet, each with its frames so far.
    struct TPending {
        std::int32_t Id = 0;
        std::int32_t Frames = 0;
    };
    std::vector<TPending> Pending;
    // The candidate that became the peer: what it sent in the same poll is the peer's.
    std::int32_t Chosen = 0;
    std::int32_t Strays = 0;
    // Where the joiner dialled, for its return; what it greets with.
    std::string HostName;
    std::uint16_t FHostPort = 0;
    TGreetPurpose Purpose = TGreetPurpose::Play;
    std::uint64_t FToken = 0;
    // The host's: the token its opponent greeted with.
    std::uint64_t PeerToken = 0;
    std::optional<TMatchSoFar> FSoFar;
    std::int32_t RejoinFrames = 60 * NetProtocol::FramesPerSecond;
    std::size_t WatcherLimit = NetProtocol::MaxWatchers;
    std::int32_t HeldFrames = 0;
    TNetFault HeldFault = TNetFault::None;
    std::string HeldDetail;
    bool Dialling = false;
    // Held, the joiner has been greeted by its host again and waits for the match so far.
    bool HeldGreeted = false;
    // The host's watchers: the round and frame each is to be sent next.
    struct TWatcher {
        std::int32_t Id = 0;
        TLockStep::TFeedCursor Cursor;
    };
    std::vector<TWatcher> Watchers;
    // The messages of the match going to one watcher or a returning opponent, made afresh each
    // time without a new buffer.
    std::vector<TMessage> Feed;

    void Send(const TMessage& message);
    void Greet();
    void Handle(const TMessage& message, std::vector<std::uint8_t>& bytes);
    void CheckHello(const THello& hello);
    void HearCandidate(const TNetEvent& event);
    void JudgeCandidate(std::int32_t id, const TMessage& message);
    void JudgeHello(std::int32_t id, const THello& hello);
    void Refuse(std::int32_t id, TRefuseReason reason);
    void AddWatcher(std::int32_t id);
    void FeedWatchers();
    TLockStep::TFeedCursor SendSoFar(std::int32_t to);
    void Deliver(std::int32_t to, const TMessage& message);
    void LinkGone(TNetFault fault, std::string detail);
    void KeepHeld();
    void KeepAlive();
    void PeerReturned(std::int32_t id);
    void TurnAwayStray(std::int32_t id, const TMessage* farewell);
    void AgeCandidates();
    THello OwnHello() const;
    void End(TNetFault fault, std::string detail);
    void FlushMatch();
};
