// placement.cpp: putting tanks on the ground and keeping them on it.
#include "battle/manager.h"

void Tmanager::PlaceTank(TTank&) {}

void Tmanager::SettleTanks() {}
