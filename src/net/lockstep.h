// lockstep.h: TLockStep, two battles kept the same over a link: each side plays the frames of its
// own turns on its own clock and the other side's frames only with the input that side sent.
#pragma once

#include "battle/battle.h"
#include "battle/replay.h"
#include "battle/replayround.h"
#include "net/protocol.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TBT;

// The host plays the left tank and sends every round's start; the joiner plays the right tank; a
// watcher plays the frames the host sends, as the host played them.
enum class TLockRole : std::uint8_t { Host, Joiner, Watcher };

// Who may give input to a frame: the side on turn while it plays, nobody during the banners.
enum class TFrameOwner : std::uint8_t { Nobody = 0, Left = 1, Right = 2 };
TFrameOwner OwnerOf(const TBattleView& view);

// Pure logic over one battle, which it steps; time is the caller's frame ticks. Messages come in
// through Receive and go out through TakeOutgoing; a fault stops it for good.
class TLockStep {
public:
    // A few frames of the peer's input are held back while watching, so that uneven arrival does
    // not stutter; an end further behind than this runs two frames a tick on those it does not own.
    static constexpr std::uint32_t PlayoutFrames = 4;
    // How far ahead the peer may be before it cannot be the same match.
    static constexpr std::uint32_t Window = 720;

    // The recorder, when given, is fed every frame's applied input as the battle plays it; it is
    // begun and finished by the caller, except that a resumed round begins it again.
    TLockStep(TBattle& battle, TLockRole role, std::string gameVersion,
              TReplayRecorder* recorder = nullptr);
    TLockStep(const TLockStep&) = delete;
    TLockStep& operator=(const TLockStep&) = delete;

    // Host: the battle has just been started on the next round, with the score before it; its
    // start goes to the peer.
    void HostRound(TMatchScore before = {});
    // Joiner or watcher: the host's next round has come, and the round before it is over here too.
    bool RoundWaiting() const;
    // Joiner or watcher: the battle starts that round; nothing unless RoundWaiting.
    void JoinRound();

    // A message of the match from the peer; the handshake and the farewell are the session's.
    void Receive(const TMessage& message);
    // Host: the opponent is back on a new link, to be sent the round so far; its input starts
    // again after the frames this end has played.
    void PeerReturned();
    // Joiner or watcher: the host says where the match stands; the round's start and its frames
    // follow, and are played at once, each compared with the host's hash, before anything else.
    void Resume(const TMatchSoFar& soFar);
    // Once after Resume's round started the battle again: the screens show it from its start.
    bool TakeRestarted() { return std::exchange(Restarted, false); }
    // Host: where one who is sent the match as it is played has got to.
    struct TFeedCursor {
        std::uint32_t Round = 0;
        std::uint32_t Next = 0;
    };
    // Host: for a returning opponent or a new watcher, where the match stands (its names left to
    // the caller) and the current round's start, appended to out; the cursor it returns stands
    // at that round's first frame.
    TFeedCursor SoFar(std::vector<TMessage>& out) const;
    // Host: every frame played since the cursor, and the start of a round begun since, appended
    // to out. False when the cursor lies before what this end still keeps (the round before the
    // current one and the current one).
    bool FeedSince(TFeedCursor& cursor, std::vector<TMessage>& out) const;
    // A key or click of the local player since the last tick; kept only if the local side owns
    // the next frame it plays.
    void AddLocal(const TReplayEvent& event);
    // One tick of the caller's clock: plays the frames that may be played now, each drawn into
    // target when given (else only stepped), and returns how many: 0 while waiting for the peer
    // or the next round, 2 while catching up.
    std::int32_t Tick(TBT* target);
    // The messages for the peer, in order, since the last call.
    std::vector<TMessage> TakeOutgoing();

    TNetFault Fault() const { return FFault; }
    const std::string& FaultDetail() const { return FFaultDetail; }
    std::uint32_t Round() const { return FRound; }
    // Frames of the round played so far.
    std::uint32_t Played() const { return static_cast<std::uint32_t>(Current.Hashes.size()); }
    // The battle's hash after every frame of the round.
    const std::vector<std::uint64_t>& Hashes() const { return Current.Hashes; }

private:
    struct TRoundLog {
        std::uint32_t Round = 0;
        TMatchScore Score;
        TRoundStartMessage Start;
        std::vector<TFrameOwner> Owners;
        std::vector<std::uint64_t> Hashes;
        // Every frame's applied events, one after another; EventEnds[f] ends frame f's.
        std::vector<TReplayEvent> Events;
        std::vector<std::uint32_t> EventEnds;
    };

    TBattle& Battle;
    TLockRole Role;
    TFrameOwner Local;
    TFrameOwner Peer;
    std::string GameVersion;
    // Without the caller's, one that never records: the frames run through a recorder either way.
    TReplayRecorder NoRecording;
    TReplayRecorder* Recorder;
    std::uint32_t FRound = 0;
    bool Active = false;
    TRoundLog Current;
    TRoundLog Previous;
    TFrameEvents LocalInput;
    // The peer's inputs not played yet, oldest first, in a ring of Window.
    std::vector<TInput> Inputs;
    std::size_t InputHead = 0;
    std::size_t InputCount = 0;
    std::uint32_t PeerRound = 0;
    std::uint32_t PeerNext = 0;
    std::vector<THashMessage> PeerHashes;
    std::optional<TRoundStartMessage> Waiting;
    // While the host's round so far is played: the frames it said it has played.
    std::optional<TMatchSoFar> Resuming;
    bool ResumeBegun = false;
    bool Restarted = false;
    // A watcher's frames from the host not played yet, oldest first, in a ring of Window.
    std::vector<TPlayedFrame> Feed;
    std::size_t FeedHead = 0;
    std::size_t FeedCount = 0;
    std::uint32_t SinceInput = 0;
    bool Refilling = true;
    std::vector<TMessage> Outgoing;
    TNetFault FFault = TNetFault::None;
    std::string FFaultDetail;

    void Fail(TNetFault fault, std::string detail);
    void BeginRound();
    bool Ready();
    bool CatchingUp() const;
    std::uint32_t Lead() const;
    bool PeerInputNext() const;
    void PlayFrame(TBT* target);
    void PlayFed(TBT* target, const TPlayedFrame& frame);
    void LogFrame(TFrameOwner owner, const TFrameEvents& events, std::uint64_t hash);
    static TPlayedFrame PlayedFrame(const TRoundLog& log, std::uint32_t frame);
    void Apply(const TFrameEvents& events);
    void ClearPeerInput();
    void OnPlayedFrame(const TPlayedFrame& frame);
    void OnResumeStart(const TRoundStartMessage& start);
    void FinishResumeWhenPlayed();
    std::int32_t TickWatcher(TBT* target);
    bool WatcherReady();
    bool FedNext() const;
    void OnInput(const TInput& input);
    void OnHash(const THashMessage& hash);
    void OnRoundStart(const TRoundStartMessage& start);
    void CheckHashes();
    const TRoundLog* LogOf(std::uint32_t round) const;
};
