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
#include <vector>

class TBT;

// The host plays the left tank and sends every round's start; the joiner plays the right tank.
enum class TLockRole : std::uint8_t { Host, Joiner };

// Who may give input to a frame: the side on turn while it plays, nobody during the banners.
enum class TFrameOwner : std::uint8_t { Nobody = 0, Left = 1, Right = 2 };
TFrameOwner OwnerOf(const TBattleView& view);

// Pure logic over one battle, which it steps; time is the caller's frame ticks. Messages come in
// through Receive and go out through TakeOutgoing; a fault stops it for good.
class TLockStep {
public:
    // A few frames of the peer's input are held back while watching, so that uneven arrival does
    // not stutter; a watcher further behind than this runs two frames a tick during banners.
    static constexpr std::uint32_t PlayoutFrames = 4;
    // How far ahead the peer may be before it cannot be the same match.
    static constexpr std::uint32_t Window = 720;

    // The recorder, when given, is fed every frame's applied input as the battle plays it; it is
    // begun and finished by the caller.
    TLockStep(TBattle& battle, TLockRole role, std::string gameVersion,
              TReplayRecorder* recorder = nullptr);
    TLockStep(const TLockStep&) = delete;
    TLockStep& operator=(const TLockStep&) = delete;

    // Host: the battle has just been started on the next round; its start goes to the peer.
    void HostRound();
    // Joiner: the host's next round has come, and the round before it is over here too.
    bool RoundWaiting() const;
    // Joiner: the battle starts that round; nothing unless RoundWaiting.
    void JoinRound();

    // A message of the match from the peer; the handshake and the farewell are the session's.
    void Receive(const TMessage& message);
    // The link is gone.
    void LinkLost();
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
        std::vector<TFrameOwner> Owners;
        std::vector<std::uint64_t> Hashes;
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
    void Apply(const TFrameEvents& events);
    void OnInput(const TInput& input);
    void OnHash(const THashMessage& hash);
    void OnRoundStart(const TRoundStartMessage& start);
    void CheckHashes();
    const TRoundLog* LogOf(std::uint32_t round) const;
};
