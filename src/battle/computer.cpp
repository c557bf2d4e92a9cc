// computer.cpp: the computer opponent's turn. For now it only waits out its clock.
#include "battle/manager.h"

void Tmanager::ComputerStep(TTank&) {}
