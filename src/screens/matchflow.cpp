// matchflow.cpp: the rounds of a two-player match on the screens: the second name asked, each
// round started, the page between rounds that runs out by itself, and leaving the match.
#include "screens/_tgame.h"

#include "audio/sound.h"
#include "battle/battle.h"
#include "battle/replayround.h"
#include "net/session.h"
#include "profile/profile.h"
#include "screens/match.h"

#include <utility>

void TGame::AskForLocalMatch() {
    if (Askers.SecondName) {
        Askers.SecondName([this](std::string second) { StartLocalMatch(std::move(second)); });
    }
}

// The answer may come frames later: only from the title does it start a match.
void TGame::StartLocalMatch(std::string second) {
    if (Screen != gsMenu || Watching() || StandIn) {
        return;
    }
    CurrentMatch = std::make_unique<TMatch>(PlayerProf->Name, std::move(second));
    LiveBattle->SetNames(CurrentMatch->LeftName(), CurrentMatch->RightName());
    StartMatchRound();
}

// The first round starts the match's weapons; every later one goes on from the round before.
void TGame::StartMatchRound() {
    EnterMatchRound();
    const std::uint32_t seed = RoundSeeds.NextSeed();
    if (CurrentMatch->Rounds() == 0) {
        LiveBattle->StartMatch(seed);
    } else {
        LiveBattle->NextMatchRound(seed);
    }
    Recorder->Begin(*LiveBattle);
    if (Net) {
        Net->Match()->HostRound();
    }
}

void TGame::EnterMatchRound() {
    Screen = gsBattle;
    BattlePaused = false;
    SoundManager->PlayBattleSong();
}

void TGame::MatchRoundOver(const TBattleView& view) {
    CurrentMatch->RoundEnded(view.Winner);
    ResultTexts = CurrentMatch->Page();
    Screen = gsMatch;
    MatchPageLeft = CurrentMatch->Over() ? 0 : MatchPageFrames;
}

// The page between rounds runs out by itself: both players watch it, neither has to click.
void TGame::StepMatchPage() {
    // A match's round watched from the command line shows the page with no match behind it.
    if (Screen != gsMatch || !CurrentMatch || CurrentMatch->Over()) {
        return;
    }
    if (MatchPageLeft > 0) {
        --MatchPageLeft;
    } else {
        NextMatchRound();
    }
}

void TGame::NextMatchRound() {
    if (Net && !Net->IsHost()) {
        JoinNetRound();
    } else {
        StartMatchRound();
    }
}

void TGame::LeaveMatch() {
    if (Screen == gsBattle) {
        FinishRecording(reLeft);
    }
    CurrentMatch.reset();
    CancelNetwork();
    ShowMenu();
}
