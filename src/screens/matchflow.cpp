// matchflow.cpp: a two-player match's rounds from screen to screen.
#include "screens/matchflow.h"

#include "audio/sound.h"
#include "battle/battle.h"
#include "net/session.h"
#include "profile/profile.h"
#include "screens/battlescreen.h"
#include "screens/context.h"
#include "screens/match.h"
#include "screens/matchpage.h"
#include "screens/netmatch.h"
#include "screens/rounds.h"

#include <memory>
#include <utility>

// Carries a two-player match from round to round through ctx.Play.Match, which must exist before a
// round starts or ends. StartMatchRound prepares the battle and shows it, MatchRoundOver scores it
// and puts the page in its place, and NextMatchRound leads from the page to the next battle.
// Whether ctx.Play.Net is set decides between a network round and a local one.
void AskForLocalMatch(TScreenContext& ctx) {
    if (ctx.Askers.SecondName) {
        ctx.Askers.SecondName(
            [&ctx](std::string second) { StartLocalMatch(ctx, std::move(second)); });
    }
}

void StartLocalMatch(TScreenContext& ctx, std::string second) {
    if (ctx.Screens.Covered()->Kind() != gsMenu) {
        return;
    }
    ctx.Play.Match = std::make_unique<TMatch>(ctx.Profile.Name, std::move(second));
    ctx.Battle.SetNames(ctx.Play.Match->LeftName(), ctx.Play.Match->RightName());
    StartMatchRound(ctx, nullptr);
}

void StartMatchRound(TScreenContext& ctx, const TScreen* from) {
    ctx.Sound.PlayBattleSong();
    const std::uint32_t seed = ctx.RoundSeeds.NextSeed();
    if (ctx.Play.Match->Rounds() == 0) {
        ctx.Battle.StartMatch(seed);
    } else {
        ctx.Battle.NextMatchRound(seed);
    }
    // The recorder begins only once the battle has been set up with its new seed.
    ctx.Recording.Recorder.Begin(ctx.Battle);
    std::unique_ptr<TBattleSource> source;
    if (ctx.Play.Net) {
        const TMatch& match = *ctx.Play.Match;
        // The score sent is the one before this round, as RoundEnded has not counted it yet.
        ctx.Play.Net->Match()->HostRound(
            TMatchScore{static_cast<std::uint8_t>(match.Wins(WinnerLeft)),
                        static_cast<std::uint8_t>(match.Wins(WinnerRight))});
        source = std::make_unique<TNetRound>(ctx);
    } else {
        source = std::make_unique<TPlayedRound>(ctx);
    }
    auto screen = std::make_unique<TBattleScreen>(ctx, std::move(source));
    if (from != nullptr) {
        ctx.Screens.Replace(*from, std::move(screen));
    } else {
        ctx.Screens.Push(std::move(screen));
    }
}

void MatchRoundOver(TScreenContext& ctx, const TScreen& battle, const TBattleView& view) {
    TMatch& match = *ctx.Play.Match;
    match.RoundEnded(view.Winner);
    // The score must move first, as Over and Page both read it. A finished match gets 0 frames,
    // yet no round follows: the page stops its countdown once the match is over.
    const std::int32_t frames = match.Over() ? 0 : TMatchPageScreen::PageFrames;
    ctx.Screens.Replace(battle, std::make_unique<TMatchPageScreen>(ctx, match.Page(), frames));
}

void NextMatchRound(TScreenContext& ctx, const TScreen& page) {
    if (ctx.Play.Net && !ctx.Play.Net->IsHost()) {
        // When the host's round has not come yet this changes nothing; the page stays and asks
        // again on its next update.
        JoinNetRound(ctx, page);
    } else {
        StartMatchRound(ctx, &page);
    }
}

// Serves a local match as well, since CancelNetwork without a session only clears the network
// note.
void LeaveMatch(TScreenContext& ctx) {
    FinishRecording(ctx, reLeft);
    ctx.Play.Match.reset();
    CancelNetwork(ctx);
    ShowTitle(ctx);
}
