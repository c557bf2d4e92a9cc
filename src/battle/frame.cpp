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
    TKeptFrame& kept = Kept;
    TBT& picture = kept.Picture;
    if (picture.Width != Width || picture.Height != Height) {
        picture.SetSize(Width, Height);
        kept.Redraw.SetSize(Width, Height);
        kept.Shown.SetSize(Width, Height);
        kept.Whole = true;
    }
    kept.Redraw.Clear();
    kept.Shown.Clear();
    NoteOps(picture, &Tmanager::DrawLayers);
    if (kept.Whole) {
        kept.Shown.MarkAll();
    } else {
        kept.Shown.MarkChanges(kept.Layers, kept.Scope.Ops);
    }
    kept.Redraw.Add(kept.Shown);
    kept.Redraw.Mark(kept.Texts);
    std::swap(kept.Layers, kept.Scope.Ops);
    DrawMarked(picture, &Tmanager::DrawLayers);
    StepWorld();
    NoteOps(picture, &Tmanager::DrawTexts);
    if (!kept.Whole) {
        kept.Shown.MarkChanges(kept.Texts, kept.Scope.Ops);
    }
    kept.Redraw.Mark(kept.Scope.Ops);
    std::swap(kept.Texts, kept.Scope.Ops);
    DrawMarked(picture, &Tmanager::DrawTexts);
    if (kept.Shown.MostlyMarked()) {
        kept.Changed.assign(1, TRect{0, 0, Width, Height});
    } else {
        kept.Shown.Rects(kept.Changed);
    }
    kept.Whole = false;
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
void Tmanager::NoteOps(TBT& picture, void (Tmanager::*part)(TBT&)) {
    Kept.Scope.Ops.clear();
    Kept.Scope.Noting = true;
    const TScopeOn on(picture, Kept.Scope);
    (this->*part)(picture);
}

void Tmanager::DrawMarked(TBT& picture, void (Tmanager::*part)(TBT&)) {
    if (Kept.Redraw.MostlyMarked()) {
        Kept.Redraw.MarkAll();
        (this->*part)(picture);
        return;
    }
    Kept.Redraw.Rects(Kept.Scope.Clip);
    Kept.Scope.Noting = false;
    const TScopeOn on(picture, Kept.Scope);
    (this->*part)(picture);
}

// Only in the air: the ground paints over the rest later in the frame (see BuildLandscape).
void Tmanager::DrawSky(TBT& target) const {
    SkySpans.Draw(SkyImage, target, 0, 0);
}

// Drawn over tanks, shells, plants and dirt, which therefore show only where they are in the air.
void Tmanager::DrawGround(TBT& target) const {
    GroundSpans.Draw(GroundImage, target, 0, 0);
}
