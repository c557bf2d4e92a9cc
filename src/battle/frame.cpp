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

// Layers first from the current state, then one step of the world, then the text, the aim and
// the banner of the new state.
void Tmanager::DrawFrame(TBT& target) {
    DrawLayers(target);
    StepWorld();
    DrawTexts(target);
}

void Tmanager::DrawLayers(TBT& target) {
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
}

void Tmanager::DrawTexts(TBT& target) {
    DrawHudText(target);
    DrawAim(target);
    DrawBanner(target);
}

// DrawFrame's frame in the kept picture. Every pixel's colour follows from the operations that
// land on it, in their order (the sky and the ground set it whole), so a pixel whose operations
// are the same as last frame's keeps its colour. The layers are noted first and drawn where they
// changed and under last frame's text, which the picture no longer holds apart; after the step the
// text is noted and drawn there and wherever it stands now.
void Tmanager::DrawFrameKept() {
    StartKeptFrame();
    NoteOps(&Tmanager::DrawLayers);
    MarkChanges(Kept.Layers);
    Kept.Redraw.Mark(Kept.Texts); // the last frame's, over the layers
    DrawMarked(&Tmanager::DrawLayers);
    StepWorld();
    NoteOps(&Tmanager::DrawTexts);
    MarkChanges(Kept.Texts);
    Kept.Redraw.Mark(Kept.Texts); // this frame's, which lie over layers drawn or kept
    DrawMarked(&Tmanager::DrawTexts);
    EndKeptFrame();
}

void Tmanager::StartKeptFrame() {
    if (Kept.Picture.Width != Width || Kept.Picture.Height != Height) {
        Kept.Picture.SetSize(Width, Height);
        Kept.Redraw.SetSize(Width, Height);
        Kept.Shown.SetSize(Width, Height);
        Kept.Whole = true;
    }
    Kept.Redraw.Clear();
    Kept.Shown.Clear();
}

// The operations just noted become the last ones of their part.
void Tmanager::MarkChanges(std::vector<TDrawOp>& last) {
    if (Kept.Whole) {
        Kept.Shown.MarkAll();
    } else {
        Kept.Shown.MarkChanges(last, Kept.Scope.Ops);
    }
    Kept.Redraw.Add(Kept.Shown);
    std::swap(last, Kept.Scope.Ops);
}

void Tmanager::EndKeptFrame() {
    if (Kept.Shown.MostlyMarked()) {
        Kept.Changed.assign(1, TRect{0, 0, Width, Height});
    } else {
        Kept.Shown.Rects(Kept.Changed);
    }
    Kept.Whole = false;
}

namespace {
// The scope stays on the picture for one part of a frame only, whatever that part raises.
class TScopeOn {
public:
    TScopeOn(TBT& picture, TDrawScope& scope) : Picture(picture) { Picture.Scope = &scope; }
    ~TScopeOn() { Picture.Scope = nullptr; }
    TScopeOn(const TScopeOn&) = delete;
    TScopeOn& operator=(const TScopeOn&) = delete;

private:
    TBT& Picture;
};
} // namespace

// The drawing of a frame's part noted, not drawn; the texts' aim tracking runs as it does when
// drawn, and again when drawn, to the same end.
void Tmanager::NoteOps(void (Tmanager::*part)(TBT&)) {
    Kept.Scope.Ops.clear();
    Kept.Scope.Noting = true;
    const TScopeOn on(Kept.Picture, Kept.Scope);
    (this->*part)(Kept.Picture);
}

void Tmanager::DrawMarked(void (Tmanager::*part)(TBT&)) {
    if (Kept.Redraw.MostlyMarked()) {
        Kept.Redraw.MarkAll();
        (this->*part)(Kept.Picture);
        return;
    }
    Kept.Redraw.Rects(Kept.Scope.Clip);
    Kept.Scope.Noting = false;
    const TScopeOn on(Kept.Picture, Kept.Scope);
    (this->*part)(Kept.Picture);
}

// Only in the air: the ground paints over the rest later in the frame (see BuildLandscape).
void Tmanager::DrawSky(TBT& target) const {
    SkySpans.Draw(SkyImage, target, 0, 0);
}

// Drawn over tanks, shells, plants and dirt, which therefore show only where they are in the air.
void Tmanager::DrawGround(TBT& target) const {
    GroundSpans.Draw(GroundImage, target, 0, 0);
}
