// rounds.cpp: a game's rounds from screen to screen.
#include "screens/rounds.h"

#include "audio/sound.h"
#include "battle/battle.h"
#include "battle/replayfiles.h"
#include "battle/replayround.h"
#include "profile/profile.h"
#include "screens/battlescreen.h"
#include "screens/context.h"
#include "screens/layers.h"
#include "screens/match.h"
#include "screens/resultscreen.h"
#include "screens/standin.h"

#include <memory>
#include <utility>

namespace {

void EnterBattle(TScreenContext& ctx, const TScreen* from, std::unique_ptr<TBattleSource> source) {
    auto screen = std::make_unique<TBattleScreen>(ctx, std::move(source));
    if (from != nullptr) {
        ctx.Screens.Replace(*from, std::move(screen));
    } else {
        ctx.Screens.Push(std::move(screen));
    }
}

} // namespace

void ShowTitle(TScreenContext& ctx) {
    ctx.Screens.PopToBottom();
    ctx.Sound.PlayMenuSong();
}

void StartGame(TScreenContext& ctx, const TScreen* from, bool nextRound) {
    ctx.Sound.PlayBattleSong();
    const std::uint32_t seed = ctx.RoundSeeds.NextSeed();
    if (nextRound) {
        ctx.Battle.NextRound(seed);
    } else {
        ctx.Battle.StartGame(seed);
    }
    ctx.Recording.Recorder.Begin(ctx.Battle);
    EnterBattle(ctx, from, std::make_unique<TPlayedRound>(ctx));
}

void FinishRecording(TScreenContext& ctx, TReplayEnd end) {
    TRecording& recording = ctx.Recording;
    if (recording.Recorder.Recording()) {
        recording.LastRound =
            std::make_unique<TReplay>(recording.Recorder.Finish(end, PELLMORE_VERSION));
        SaveReplay(*recording.LastRound);
    }
}

void RoundOver(TScreenContext& ctx, const TScreen& battle, const TBattleView& view) {
    const TProfileStats& stats = ctx.Profile.Stats;
    TRoundResult result;
    result.Won = view.Winner == WinnerLeft;
    result.Round = stats.GameRound + 1;
    result.Points = result.Won ? ctx.Recording.LastPoints : 0;
    result.GameWins = stats.GameWins;
    result.GamePoints = stats.GamePoints;
    result.TotalPoints = stats.TotalPoints;
    // Read before the lost game resets the game's counters.
    TResultPage page = ResultPage(result);
    ctx.Screens.Replace(battle, std::make_unique<TResultScreen>(
                                    ctx, result.Won ? gsRoundWon : gsGameOver, std::move(page)));
    if (!result.Won) {
        ctx.Profile.GameLost();
    }
}

// The watched round is a battle of its own: the live one waits untouched where its round ended.
void Watch(TScreenContext& ctx, const TReplay& replay, bool quitAtEnd) {
    FinishRecording(ctx, reLeft);
    ctx.Sound.PlayBattleSong();
    EnterBattle(ctx, nullptr, std::make_unique<TWatchedRound>(ctx, replay, quitAtEnd));
}

// The battle puts the profile where it stood when the round was played: a first round starts a
// game.
void PlayRecorded(TScreenContext& ctx, const TReplay& replay, bool quitAtEnd) {
    FinishRecording(ctx, reLeft);
    auto standIn = std::make_unique<TStandIn>(replay, quitAtEnd);
    ctx.Sound.PlayBattleSong();
    const TRoundStart& start = standIn->Start();
    // A match's round starts a match of the same two, which the profile never hears of.
    if (start.Opponent == static_cast<std::uint8_t>(OpponentPlayer)) {
        ctx.Play.Match = std::make_unique<TMatch>(replay.LeftName, replay.RightName);
        ctx.Battle.SetNames(replay.LeftName, replay.RightName);
    }
    ctx.Battle.StartRound(start);
    ctx.Recording.Recorder.Begin(ctx.Battle);
    EnterBattle(ctx, nullptr, std::make_unique<TPlayedRound>(ctx, std::move(standIn)));
}

// A result screen stays up for a moment, so the viewer sees how the round ended.
void QuitAfterRound(TScreenContext& ctx) {
    const TGameScreen shown = ctx.Screens.Covered()->Kind();
    if (shown == gsRoundWon || shown == gsGameOver || shown == gsMatch) {
        ctx.Screens.Push(std::make_unique<TQuitHold>(ctx, ResultHoldFrames));
    } else {
        QuitRequested = true;
    }
}
