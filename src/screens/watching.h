// watching.h: TWatch, a recorded round shown on the battle screen frame by frame as it was played.
// It stands in for the player: it counts nothing in the profile and records nothing.
#pragma once

#include "battle/links.h"
#include "battle/replay.h"
#include "battle/replayround.h"
#include "profile/profile.h"
#include "screens/gamescreen.h"

class TBT;
class Tmanager;

class TWatch {
public:
    // Screen: where Esc returns to; QuitAtEnd: the program ends with the round.
    TWatch(Tmanager& manager, const TReplay& replay, TGameScreen back, bool quitAtEnd);
    ~TWatch();
    TWatch(const TWatch&) = delete;
    TWatch& operator=(const TWatch&) = delete;

    // One frame of the round.
    void Frame(TBT& target);
    bool Finished() const { return Player.Finished(); }
    // After the last frame: the input that followed it; the round is where the recording left it.
    void Finish();

    const TGameScreen Back;
    const bool QuitAtEnd;

private:
    Tmanager& Manager;
    TReplay Replay;
    TReplayPlayer Player;
    // At the recorded game round, never saved; the player's own profile hears nothing.
    TPlayerProf Scratch;
    TBattleLinks Kept;
};
