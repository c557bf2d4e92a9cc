// watching.h: TWatch, a recorded round shown on the battle screen frame by frame as it was played,
// on a battle of its own: it counts nothing in the profile, records nothing and never touches the
// live battle.
#pragma once

#include "battle/battle.h"
#include "battle/replay.h"
#include "battle/replayround.h"
#include "profile/profile.h"

#include <memory>
#include <string>

class TBT;

class TWatch {
public:
    // links: the live battle's, whose player the watched round does not touch.
    TWatch(std::shared_ptr<const TBattleArt> art, const TBattleLinks& links, const TReplay& replay);
    TWatch(const TWatch&) = delete;
    TWatch& operator=(const TWatch&) = delete;

    // One frame of the round.
    void Frame(TBT& target);
    bool Finished() const { return Player.Finished(); }
    // After the last frame: the input that followed it; the round is where the recording left it.
    void Finish();
    TBattleView View() const { return Battle->View(); }
    // The round of its game, counted from 1.
    std::int32_t Round() const { return Replay.Start.GameRound + 1; }
    // The name of a match's side; empty for a single player's round.
    std::string Name(TSide side) const { return Battle->Name(side); }

private:
    TReplay Replay;
    TReplayPlayer Player;
    // At the recorded game round, with the player's name, never saved.
    TPlayerProf Scratch;
    std::unique_ptr<TBattle> Battle;
};
