// frame.cpp: the order of one battle frame and of the still pictures behind the menus.
#include "battle/manager.h"

#include "graphics/assetlayout.h"

void Tmanager::DrawPreview(TBT& target) {
    NewRound();
    DrawSky(target);
    DrawClouds(target);
    DrawGrass(target);
    DrawWreck(target);
    DrawGround(target);
}

void Tmanager::DrawFrame(TBT& target) {
    DrawBattle(target);
    DrawBanner(target);
}

// Layers first from the current state, then one step of the world, then the text and the aim of the
// new state.
void Tmanager::DrawBattle(TBT& target) {
    DrawSky(target);
    DrawClouds(target);
    DrawGrass(target);
    DrawTanks(target);
    DrawShells(target);
    DrawWreck(target);
    DrawGround(target);
    DrawDebugInfo(target);
    DrawWeaponPanel(target);
    DrawExplosions(target);
    DrawSmoke(target);
    StepWorld();
    DrawHudText(target);
    DrawAim(target);
}

void Tmanager::DrawSky(TBT& target) const {
    SkyImage.DrawKeyed(target, 0, 0, Asset::RedKey);
}

// Drawn over tanks, shells, plants and dirt, which therefore show only where they are in the air.
void Tmanager::DrawGround(TBT& target) const {
    GroundImage.DrawKeyed(target, 0, 0, Asset::AirKey);
}
