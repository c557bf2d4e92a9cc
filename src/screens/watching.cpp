// watching.cpp: a recorded round on the battle screen.
#include "screens/watching.h"

#include <utility>

// Plays a recorded round on a private battle, whose links are the live ones with a scratch player
// put in and both round callbacks cleared. The player needs Begin before the first Frame, and
// Finish comes after the last.
TWatch::TWatch(std::shared_ptr<const TBattleArt> art, const TBattleLinks& links,
               const TReplay& replay)
    : Replay(replay), Player(Replay) {
    Scratch.Stats.GameRound = Replay.Start.GameRound;
    if (links.Player) {
        Scratch.Name = links.Player->Name;
    }
    TBattleLinks own = links;
    own.Player = &Scratch;
    own.RoundWon = nullptr;
    own.RoundStarted = nullptr;
    Battle = std::make_unique<TBattle>(std::move(art), std::move(own), ReplayFormat::FieldWidth,
                                       ReplayFormat::FieldHeight);
    Player.Begin(*Battle);
}

void TWatch::Frame(TBT& target) {
    // False means no recorded frame is left to run, and the battle stands still.
    if (Player.BeforeFrame(*Battle)) {
        Battle->Frame(target);
        Player.AfterFrame(*Battle);
    }
}

void TWatch::Finish() {
    // The result is dropped on purpose: only the input is wanted, and no battle frame follows.
    Player.BeforeFrame(*Battle);
}
