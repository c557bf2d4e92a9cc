// standin.h: TStandIn, a recorded round's input given to the game screens frame by frame in place
// of the player's keys and clicks: the round is played, counted and recorded as the player's own.
#pragma once

#include "battle/replay.h"
#include "battle/replayround.h"

#include <span>

class TStandIn {
public:
    TStandIn(const TReplay& replay, bool quitAtEnd)
        : QuitAtEnd(quitAtEnd), Replay(replay), Player(Replay) {}
    TStandIn(const TStandIn&) = delete;
    TStandIn& operator=(const TStandIn&) = delete;

    const TRoundStart& Start() const { return Replay.Start; }
    // The keys and clicks that came before the next battle frame.
    std::span<const TReplayEvent> NextInput() { return Player.TakeInput(); }
    // Everything recorded has been given, the input after the last frame included.
    bool UsedUp() const { return Player.UsedUp(); }

    // The program ends with the round.
    const bool QuitAtEnd;

private:
    TReplay Replay;
    TReplayPlayer Player;
};
