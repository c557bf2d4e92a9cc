// frame.cpp: the order of one battle frame and of the still pictures behind the menus.
#include "battle/manager.h"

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

// Only in the air: the ground paints over the rest later in the frame (see BuildLandscape).
void Tmanager::DrawSky(TBT& target) const {
    SkySpans.Draw(SkyImage, target, 0, 0);
}

// Drawn over tanks, shells, plants and dirt, which therefore show only where they are in the air.
void Tmanager::DrawGround(TBT& target) const {
    GroundSpans.Draw(GroundImage, target, 0, 0);
}
