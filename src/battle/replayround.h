// replayround.h: a round recorded as it is played, and played again from its recording: the
// round's start taken from and given back to the battle, the player's input frame by frame, and
// what the round came to.
#pragma once

#include "battle/battle.h"
#include "battle/replay.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

class TPlayerProf;

// Keeps the recording of the round in progress. Everything it needs is reserved when it is made:
// a steady frame allocates nothing. A match round also keeps the names and the battle's hash after
// every frame.
class TBT;

class TReplayRecorder {
public:
    TReplayRecorder();

    // Right after the round was started and named: its start and names are the battle's.
    void Begin(const TBattle& battle);
    bool Recording() const { return Active; }
    // Every way a battle is played (the screens, the network match, the arena) gives it its
    // input and runs its frames through these two, so the recording misses nothing; neither
    // records anything while no recording runs.
    // A key or click: recorded, then applied.
    void Apply(TBattle& battle, const TReplayEvent& event);
    // One battle frame: drawn into target, or the step alone without one. The state hash after
    // it is computed once, when asked for or kept (in a match round), and returned; else 0.
    std::uint64_t Frame(TBattle& battle, TBT* target, bool hash = false);
    // The same frame drawn into the battle's own kept picture, only where it changed.
    std::uint64_t FrameKept(TBattle& battle, bool hash = false);
    // The input after the last frame closes the recording, which then stops. Hashes missing for
    // any frame are all left out.
    const TReplay& Finish(TReplayEnd end, const std::string& gameVersion);
    // In a match round, the hash after each frame played so far in the current round.
    const std::vector<std::uint64_t>& FrameHashes() const { return Replay.Hashes; }

private:
    TReplay Replay;
    bool KeepsHashes = false;
    std::array<TReplayEvent, ReplayFormat::MaxEventsPerFrame> Slot{};
    std::size_t SlotCount = 0;
    bool Active = false;

    void Add(const TReplayEvent& event);
    // Right before each battle frame: the input gathered since the last frame belongs to it.
    void EndFrame(const TBattle& battle);
    // After the frame: its hash, when asked for or kept.
    std::uint64_t AfterFrame(const TBattle& battle, bool hash);
    void CloseSlot();
};

// What a round came to, and a digest of the whole battle state at its end.
struct TReplayOutcome {
    std::int32_t Winner = -1; // a TWinner once the round is over, else -1
    std::int32_t PlayerHealth = 0;
    std::int32_t ComputerHealth = 0;
    std::int32_t PlayerShots = 0;
    std::int32_t ComputerShots = 0;
    std::uint32_t Frames = 0;
    bool OpeningMatches = true;
    std::uint64_t Hash = 0;
};

// Feeds a recording to a battle, frame by frame.
class TReplayPlayer {
public:
    explicit TReplayPlayer(const TReplay& replay) : Replay(replay) {}

    void Begin(TBattle& battle);
    // Applies the input that came before the next frame; false once every frame has been played,
    // after the input that followed the last one.
    bool BeforeFrame(TBattle& battle);
    // The input that came before the next frame, for whoever gives it to the battle in place of
    // the player; the replay player applies it itself in BeforeFrame.
    std::span<const TReplayEvent> TakeInput();
    // The input after the last frame has been taken too.
    bool UsedUp() const { return Run >= Replay.Runs.size(); }
    // After each frame: shots and the opening side.
    void AfterFrame(const TBattle& battle);
    TReplayOutcome Outcome(const TBattle& battle) const;
    // Every frame has been played; only the input after the last one is left.
    bool Finished() const { return Played == Replay.Frames; }

private:
    const TReplay& Replay;
    std::size_t Run = 0;
    std::uint32_t FrameInRun = 0;
    std::uint32_t Played = 0;
    bool PlayerFired = false;
    bool ComputerFired = false;
    bool Opened = false;
    TReplayOutcome Sums;

    void CountShots(const TBattleView& view);
};

// A recording played headless on a battle of its own, frame by frame, as fast as it goes: the
// world's step of each battle frame, which alone changes the battle. Its player is a scratch one,
// never saved, at the recorded game round; the links' fonts decide where the weapon panel takes
// clicks, and any profile or round-won link is not used. The replay must outlive it.
class THeadlessReplay {
public:
    THeadlessReplay(std::shared_ptr<const TBattleArt> art, const TBattleLinks& links,
                    const TReplay& replay);
    ~THeadlessReplay();
    THeadlessReplay(const THeadlessReplay&) = delete;
    THeadlessReplay& operator=(const THeadlessReplay&) = delete;

    // Plays the next frame; false once every frame has been played.
    bool NextFrame();
    const TBattle& Battle() const { return *Round; }
    TReplayOutcome Outcome() const { return Player.Outcome(*Round); }

private:
    std::unique_ptr<TPlayerProf> Scratch;
    std::unique_ptr<TBattle> Round;
    TReplayPlayer Player;
};

// Plays the whole recording headless (see THeadlessReplay). afterFrame, when set, sees the battle
// after each frame.
TReplayOutcome PlayReplay(std::shared_ptr<const TBattleArt> art, const TBattleLinks& links,
                          const TReplay& replay,
                          const std::function<void(const TBattle&)>& afterFrame = {});
// "winner player, health 100/0, shots 3/4, frames 1234, hash 0123456789abcdef"
std::string FormatOutcome(const TReplayOutcome& outcome);
