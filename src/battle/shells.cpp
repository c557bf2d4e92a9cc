// shells.cpp: shells in flight and their hits on the ground and the tanks.
#include "battle/manager.h"

void Tmanager::DrawShells(TBT&) {}

void Tmanager::CheckHits() {}
