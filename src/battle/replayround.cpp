// replayround.cpp: recording a round, playing it again, and the digest of its end.
#include "battle/replayround.h"

#include "profile/profile.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace {

// Room for the runs and events of a long round, so that recording never allocates mid-round.
constexpr std::size_t ReservedRuns = 16384;
constexpr std::size_t ReservedEvents = 32768;
// Half an hour of a match round's frame hashes.
constexpr std::size_t ReservedHashes = 36 * 60 * 30;

} // namespace

// Begin empties these lists with clear, which keeps their capacity, so one recorder reuses the
// same memory for round after round.
TReplayRecorder::TReplayRecorder() {
    Replay.Runs.reserve(ReservedRuns);
    Replay.Events.reserve(ReservedEvents);
    Replay.Hashes.reserve(ReservedHashes);
}

void TReplayRecorder::Begin(const TBattle& battle) {
    Replay.Start = battle.Start();
    // Only a match round keeps hashes and names; against the computer both names are stored empty,
    // even though the battle may show some.
    KeepsHashes = Replay.Start.Opponent == static_cast<std::uint8_t>(OpponentPlayer);
    Replay.LeftName = KeepsHashes ? battle.Name(SideLeft) : std::string();
    Replay.RightName = KeepsHashes ? battle.Name(SideRight) : std::string();
    Replay.Frames = 0;
    Replay.Runs.clear();
    Replay.Events.clear();
    Replay.Hashes.clear();
    SlotCount = 0;
    Active = true;
}

// A flood of input between two frames that no player makes stops the recording rather than
// store a round that would not replay.
void TReplayRecorder::Add(const TReplayEvent& event) {
    if (!Active) {
        return;
    }
    // A run stores its event count in one byte, so a slot holds at most 255 events. The 256th
    // before one frame ends the recording, and later frames are then neither counted nor hashed.
    if (SlotCount == Slot.size()) {
        Active = false;
        return;
    }
    Slot[SlotCount++] = event;
}

// Must run before the battle steps: the slot closed here is the input that the coming frame starts
// from.
void TReplayRecorder::EndFrame(const TBattle& battle) {
    if (!Active) {
        return;
    }
    CloseSlot();
    ++Replay.Frames;
    const TBattleView view = battle.View();
    // The view still shows the battle as the previous frame and the new input left it. The first
    // look that finds the battle phase fixes the opening side, and later turns leave it alone.
    if (Replay.Start.Opening == roUnknown && view.Phase == PhaseBattle) {
        Replay.Start.Opening = view.Side == SideRight ? roComputer : roPlayer;
    }
}

void TReplayRecorder::Apply(TBattle& battle, const TReplayEvent& event) {
    Add(event);
    battle.Apply(event);
}

std::uint64_t TReplayRecorder::Frame(TBattle& battle, TBT* target, bool hash) {
    EndFrame(battle);
    if (target != nullptr) {
        battle.Frame(*target);
    } else {
        battle.Step();
    }
    return AfterFrame(battle, hash);
}

std::uint64_t TReplayRecorder::FrameKept(TBattle& battle, bool hash) {
    EndFrame(battle);
    battle.FrameKept();
    return AfterFrame(battle, hash);
}

std::uint64_t TReplayRecorder::AfterFrame(const TBattle& battle, bool hash) {
    // EndFrame has already counted this frame, so after the third frame Frames is 3 while two
    // hashes are stored, and the third is due.
    const bool kept = Active && KeepsHashes && Replay.Hashes.size() < Replay.Frames;
    if (!hash && !kept) {
        return 0;
    }
    const std::uint64_t after = battle.Hash();
    if (kept) {
        Replay.Hashes.push_back(after);
    }
    return after;
}

// Run-length coding: a slot equal to the last run's only lengthens that run. Three frames without
// input and then one with a single raFire give the runs {3, 0, 0} and {1, 0, 1} (Frames, First,
// Count) and one stored event.
void TReplayRecorder::CloseSlot() {
    const std::span<const TReplayEvent> slot(Slot.data(), SlotCount);
    SlotCount = 0;
    if (!Replay.Runs.empty()) {
        TReplayRun& last = Replay.Runs.back();
        const auto first = Replay.Events.begin() + last.First;
        // The counts are compared first, so that std::equal never reads past the last run's
        // events, which are also the end of Events.
        if (last.Count == slot.size() && std::equal(slot.begin(), slot.end(), first)) {
            ++last.Frames;
            return;
        }
    }
    // First is the size of Events before the insert below, so the run has to be added first.
    Replay.Runs.push_back({1, static_cast<std::uint32_t>(Replay.Events.size()),
                           static_cast<std::uint8_t>(slot.size())});
    Replay.Events.insert(Replay.Events.end(), slot.begin(), slot.end());
}

// Call once for each Begin. The closing slot is added even when empty, because DecodeReplay wants
// the runs to add up to Frames + 1; the returned reference shows the recorder's own data, which
// the next Begin overwrites.
const TReplay& TReplayRecorder::Finish(TReplayEnd end, const std::string& gameVersion) {
    CloseSlot();
    Active = false;
    if (Replay.Hashes.size() != Replay.Frames) {
        Replay.Hashes.clear();
    }
    Replay.End = end;
    Replay.GameVersion = gameVersion;
    return Replay;
}

void TReplayPlayer::Begin(TBattle& battle) {
    battle.StartRound(Replay.Start);
    battle.SetNames(Replay.LeftName, Replay.RightName);
    Run = 0;
    FrameInRun = 0;
    Played = 0;
    Sums = TReplayOutcome{};
    PlayerFired = false;
    ComputerFired = false;
    Opened = false;
}

// With Frames at 2, the first two calls apply slots 0 and 1 and return true; the third applies
// slot 2 and returns false.
bool TReplayPlayer::BeforeFrame(TBattle& battle) {
    for (const TReplayEvent& event : TakeInput()) {
        battle.Apply(event);
    }
    // Looks again after the input, since no AfterFrame follows the last slot.
    CountShots(battle.View());
    if (Played == Replay.Frames) {
        return false;
    }
    ++Played;
    return true;
}

std::span<const TReplayEvent> TReplayPlayer::TakeInput() {
    if (UsedUp()) {
        return {};
    }
    const TReplayRun& run = Replay.Runs[Run];
    const std::span<const TReplayEvent> input(Replay.Events.data() + run.First, run.Count);
    // A run of three frames hands out the same events three times before Run moves on. This relies
    // on no run having zero frames, which the recorder and DecodeReplay both ensure.
    if (++FrameInRun == run.Frames) {
        ++Run;
        FrameInRun = 0;
    }
    return input;
}

void TReplayPlayer::AfterFrame(const TBattle& battle) {
    const TBattleView view = battle.View();
    CountShots(view);
    // Judged once, at the first frame that ends in the battle phase. A recording left during the
    // intro has no side to compare and counts as matching.
    if (!Opened && view.Phase == PhaseBattle) {
        Opened = true;
        const std::uint8_t side = view.Side == SideRight ? roComputer : roPlayer;
        Sums.OpeningMatches = Replay.Start.Opening == roUnknown || Replay.Start.Opening == side;
    }
}

// A shot shows as a fired flag that was clear when last looked at; the flags clear at each turn.
void TReplayPlayer::CountShots(const TBattleView& view) {
    if (view.Left.HasFired && !PlayerFired) {
        ++Sums.PlayerShots;
    }
    if (view.Right.HasFired && !ComputerFired) {
        ++Sums.ComputerShots;
    }
    // Remembering the flags makes one that stays set over many frames count as one shot.
    PlayerFired = view.Left.HasFired;
    ComputerFired = view.Right.HasFired;
}

TReplayOutcome TReplayPlayer::Outcome(const TBattle& battle) const {
    const TBattleView view = battle.View();
    TReplayOutcome outcome = Sums;
    outcome.Winner = view.Phase == PhaseOver ? static_cast<std::int32_t>(view.Winner) : -1;
    outcome.PlayerHealth = view.Left.Health;
    outcome.ComputerHealth = view.Right.Health;
    // The frames played so far, so an outcome taken midway is valid too.
    outcome.Frames = Played;
    outcome.Hash = battle.Hash();
    return outcome;
}

namespace {

// The battle keeps the scratch profile's address, and the cleared callbacks keep a replayed round
// from reporting its start or its win.
TBattleLinks HeadlessLinks(const TBattleLinks& links, const TPlayerProf& scratch) {
    TBattleLinks own = links;
    own.Player = &scratch;
    own.RoundStarted = nullptr;
    own.RoundWon = nullptr;
    return own;
}

} // namespace

// Scratch is declared before Round, so it exists when the links take its address and is destroyed
// only after the battle.
THeadlessReplay::THeadlessReplay(std::shared_ptr<const TBattleArt> art, const TBattleLinks& links,
                                 const TReplay& replay)
    : Scratch(std::make_unique<TPlayerProf>()), Player(replay) {
    Round = std::make_unique<TBattle>(std::move(art), HeadlessLinks(links, *Scratch),
                                      ReplayFormat::FieldWidth, ReplayFormat::FieldHeight);
    Player.Begin(*Round);
}

// Defined here because the header only declares TPlayerProf, and unique_ptr needs the whole type
// to delete it.
THeadlessReplay::~THeadlessReplay() = default;

bool THeadlessReplay::NextFrame() {
    if (!Player.BeforeFrame(*Round)) {
        return false;
    }
    Round->Step();
    Player.AfterFrame(*Round);
    return true;
}

TReplayOutcome PlayReplay(std::shared_ptr<const TBattleArt> art, const TBattleLinks& links,
                          const TReplay& replay,
                          const std::function<void(const TBattle&)>& afterFrame) {
    THeadlessReplay headless(std::move(art), links, replay);
    // The call that returns false has still applied the closing input, so the outcome's hash can
    // differ from the one afterFrame last saw.
    while (headless.NextFrame()) {
        if (afterFrame) {
            afterFrame(headless.Battle());
        }
    }
    return headless.Outcome();
}

std::string FormatOutcome(const TReplayOutcome& o) {
    // An unfinished round, with Winner at -1, prints "none", as does any result other than a win
    // for one side.
    const char* winner = o.Winner == static_cast<std::int32_t>(WinnerLeft)    ? "player"
                         : o.Winner == static_cast<std::int32_t>(WinnerRight) ? "computer"
                                                                              : "none";
    // The widest values take 120 characters, so nothing is cut.
    char line[160];
    std::snprintf(
        line, sizeof line, "winner %s, health %d/%d, shots %d/%d, frames %u, hash %016" PRIx64,
        winner, o.PlayerHealth, o.ComputerHealth, o.PlayerShots, o.ComputerShots, o.Frames, o.Hash);
    return line;
}
