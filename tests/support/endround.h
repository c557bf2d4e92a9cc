// endround.h: a battle brought to the end of its result banner, the moment the game screens leave
// it for the round-won or the game-over screen.
#pragma once

#include "battle/manager.h"

inline void EndRound(Tmanager& manager, TSide winner) {
    manager.Phase = PhaseOver;
    manager.Stage = StageFinished;
    manager.StageTimer = 0;
    manager.Side = winner;
}
