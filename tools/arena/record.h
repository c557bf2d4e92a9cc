// record.h: the golden rounds, recorded headless from scripted players: a won round, a lost game,
// a round with every weapon, a round in which the computer gives up a turn, a round opened with the
// computer's barrel left in the hill, a quick loss, a round in which the computer fires from a
// pit at the bottom edge, and a third round of a two-player match.
#pragma once

#include "battle/replay.h"

#include <string>
#include <vector>

class TBattle;

struct TGoldenRound {
    std::string Name;
    TReplay Replay;
};

// Needs the fonts in the battle's links, as the game has them: the weapon panel's place follows
// their height.
std::vector<TGoldenRound> RecordGoldenRounds(TBattle& battle);
