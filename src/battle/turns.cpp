// turns.cpp: one step of the world, turns and the end of a round.
#include "battle/manager.h"

void Tmanager::UpdateWorld() {}

void Tmanager::EndTurn() {
    TurnOver = true;
}
