// hud.cpp: the battle's head-up text, the centre banners and the debug overlay.
#include "battle/manager.h"

void Tmanager::DrawDebugInfo(TBT&) {}

void Tmanager::DrawHudText(TBT&) {}

void Tmanager::DrawBanner(TBT&) {}
