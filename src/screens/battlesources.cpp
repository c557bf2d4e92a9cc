// battlesources.cpp: where the battle screen's input comes from: the player here or a stand-in, a
// watched recording, the network match.
#include "screens/battlescreen.h"

#include "battle/replayround.h"
#include "net/lockstep.h"
#include "net/session.h"
#include "platform/bitmap.h"
#include "platform/keys.h"
#include "profile/profile.h"
#include "screens/context.h"
#include "screens/gamescreen.h"
#include "screens/match.h"
#include "screens/matchflow.h"
#include "screens/matchpage.h"
#include "screens/netmatch.h"
#include "screens/notes.h"
#include "screens/resultscreen.h"
#include "screens/rounds.h"
#include "screens/standin.h"
#include "screens/watching.h"

#include <utility>

namespace {

constexpr std::int32_t BottomNoteTop = GameFrameHeight - 36;
// The network's notes stand in the middle of the sky, clear of the texts at the top.
constexpr std::int32_t NetNoteTop = GameFrameHeight / 4;

// The intro of a new player's first battle, where the help is offered.
bool OffersHelp(const TScreenContext& ctx) {
    const TProfileStats& stats = ctx.Profile.Stats;
    return stats.TotalWins == 0 && stats.TotalLosses == 0 && ctx.Battle.View().Phase == PhaseIntro;
}

void DrawHelpHint(const TScreenContext& ctx, TBitmap& bitmap) {
    DrawNote(bitmap, GameFrameWidth / 2, BottomNoteTop, ctx.Pictures.HelpHintNote);
}

// The live round is over once the result banner has run out; the battle song goes on until the
// player chooses a button. True when the battle screen was left.
bool LiveRoundOver(TScreenContext& ctx, TBattleScreen& screen) {
    const TBattleView view = ctx.Battle.View();
    if (!view.Finished()) {
        return false;
    }
    FinishRecording(ctx, reRoundOver);
    if (ctx.Play.Match) {
        MatchRoundOver(ctx, screen, view);
    } else {
        RoundOver(ctx, screen, view);
    }
    return true;
}

} // namespace

TPlayedRound::TPlayedRound(TScreenContext& ctx) : Ctx(ctx) {}

TPlayedRound::TPlayedRound(TScreenContext& ctx, std::unique_ptr<TStandIn> standIn)
    : Ctx(ctx), StandIn(std::move(standIn)) {}

TPlayedRound::~TPlayedRound() = default;

TBattleView TPlayedRound::View() const {
    return Ctx.Battle.View();
}

// The battle hears of a key or click only through here, so the recording misses nothing.
void TPlayedRound::Act(TBattleScreen& screen, const TReplayEvent& event) {
    (void)screen;
    Ctx.Recording.Recorder.Apply(Ctx.Battle, event);
    if (event.Action == raEscape) {
        // The battle is abandoned: the profile hears nothing of it.
        FinishRecording(Ctx, reLeft);
        Ctx.Play.Match.reset();
        ShowTitle(Ctx);
        Left = true;
    }
}

// A stand-in's input is given at the start of the frame, where the player's keys and clicks of
// the frame have come.
void TPlayedRound::Update(TBattleScreen& screen) {
    if (StandIn) {
        for (const TReplayEvent& event : StandIn->NextInput()) {
            Act(screen, event);
            if (Left) {
                break;
            }
        }
    }
    const bool left = Left || LiveRoundOver(Ctx, screen);
    if (StandIn) {
        EndOfStandIn(left);
    }
}

// A round recorded to its end has left the battle screen by now; one the program closed on ends
// the program here, as it did then.
void TPlayedRound::EndOfStandIn(bool left) {
    if (!left && !StandIn->UsedUp()) {
        return;
    }
    const bool quit = StandIn->QuitAtEnd;
    StandIn.reset();
    if (!left) {
        FinishRecording(Ctx, reClosed);
    }
    if (quit) {
        QuitAfterRound(Ctx);
    }
}

std::int32_t TPlayedRound::Frames(TBT& target, bool held) {
    if (held) {
        return 0;
    }
    (void)target;
    Ctx.Recording.Recorder.FrameKept(Ctx.Battle);
    return 1;
}

const TBT& TPlayedRound::Picture(const TBT& target) const {
    (void)target;
    return Ctx.Battle.Picture();
}

std::span<const TRect> TPlayedRound::Changed() const {
    return Ctx.Battle.Changed();
}

bool TPlayedRound::HasNotes() const {
    return OffersHelp(Ctx);
}

void TPlayedRound::DrawNotes(TBitmap& bitmap) const {
    DrawHelpHint(Ctx, bitmap);
}

TWatchedRound::TWatchedRound(TScreenContext& ctx, const TReplay& replay, bool quitAtEnd)
    : Ctx(ctx), Round(std::make_unique<TWatch>(ctx.Art, ctx.Links, replay)), QuitAtEnd(quitAtEnd) {}

TWatchedRound::~TWatchedRound() = default;

TBattleView TWatchedRound::View() const {
    return Round->View();
}

bool TWatchedRound::Key(std::uint16_t key) {
    if (key != vkF) {
        return false;
    }
    Fast = !Fast;
    return true;
}

void TWatchedRound::Act(TBattleScreen& screen, const TReplayEvent& event) {
    if (event.Action == raEscape) {
        Stop(screen);
    }
}

void TWatchedRound::Update(TBattleScreen& screen) {
    if (Round->Finished()) {
        Finished(screen);
    }
}

std::int32_t TWatchedRound::Frames(TBT& target, bool held) {
    if (held) {
        return 0;
    }
    const std::int32_t frames = Fast ? FastFrames : 1;
    std::int32_t ran = 0;
    for (; ran < frames && !Round->Finished(); ++ran) {
        Round->Frame(target);
    }
    return ran;
}

void TWatchedRound::DrawNotes(TBitmap& bitmap) const {
    const auto& note = Fast ? Ctx.Pictures.FastReplayNote : Ctx.Pictures.ReplayNote;
    DrawNote(bitmap, GameFrameWidth / 2, BottomNoteTop, note, true);
}

// Esc goes back to the screen the round was watched from.
void TWatchedRound::Stop(TBattleScreen& screen) {
    const bool quit = QuitAtEnd;
    Ctx.Screens.Remove(screen);
    if (quit) {
        QuitAfterRound(Ctx);
    }
}

void TWatchedRound::Finished(TBattleScreen& screen) {
    Round->Finish();
    const TBattleView view = Round->View();
    const bool over = view.Phase == PhaseOver && view.Result == StageFinished;
    // Watched again with R, the round goes back to the page it was watched from, which it ended.
    if (!over || !QuitAtEnd) {
        Stop(screen);
        return;
    }
    // From the command line: a match's round ends on a match page of its own two players, a
    // single player's round on its result page, saying that watching counts nothing.
    if (view.Opponent == OpponentPlayer) {
        const TSide winner = view.Winner == WinnerLeft ? SideLeft : SideRight;
        Ctx.Screens.Replace(screen,
                            std::make_unique<TMatchPageScreen>(
                                Ctx, WatchedMatchPage(Round->Name(winner), Round->Round()), 0));
    } else {
        TRoundResult result;
        result.Won = view.Winner == WinnerLeft;
        result.Round = Round->Round();
        result.Counted = false;
        Ctx.Screens.Replace(
            screen, std::make_unique<TResultScreen>(Ctx, result.Won ? gsRoundWon : gsGameOver,
                                                    ResultPage(result)));
    }
    QuitAfterRound(Ctx);
}

TBattleView TNetRound::View() const {
    return Ctx.Battle.View();
}

// The lock-step gives the battle its input, on the frame it belongs to.
void TNetRound::Act(TBattleScreen& screen, const TReplayEvent& event) {
    (void)screen;
    if (event.Action == raEscape) {
        LeaveMatch(Ctx);
    } else if (TLockStep* lock = Ctx.Play.Net->Match()) {
        lock->AddLocal(event);
    }
}

void TNetRound::Update(TBattleScreen& screen) {
    LiveRoundOver(Ctx, screen);
}

// The network's frames run whatever is laid over the battle: the other player goes on.
std::int32_t TNetRound::Frames(TBT& target, bool held) {
    (void)held;
    return Ctx.Play.Net->Frame(&target);
}

bool TNetRound::HasNotes() const {
    return OffersHelp(Ctx) || Ctx.Play.Net->IsWatcher() || Ctx.Play.Net->SecondsToReturn() >= 0;
}

void TNetRound::DrawNotes(TBitmap& bitmap) const {
    const std::vector<std::string> notes = NetworkNotes(Ctx, false);
    if (!notes.empty()) {
        DrawNote(bitmap, GameFrameWidth / 2, NetNoteTop, notes, true);
    } else {
        DrawHelpHint(Ctx, bitmap);
    }
}
