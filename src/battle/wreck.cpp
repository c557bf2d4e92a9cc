// wreck.cpp: explosions, the smoke they leave and the dirt they throw.
#include "battle/manager.h"

void Tmanager::CreateWreck() {}

void Tmanager::DrawWreck(TBT&) {}

void Tmanager::DrawExplosions(TBT&) {}

void Tmanager::DrawSmoke(TBT&) {}
