// explosions.cpp: the explosion at every impact, the smoke it goes on puffing, and the direction
// away from the ground that the thrown dirt and plants take.
#include "battle/manager.h"

#include "battle/geometry.h"
#include "graphics/assetcatalog.h"

#include <numbers>

namespace {
// The second surface point of GroundNormal lies this many columns to the right.
constexpr std::int32_t NormalBase = 5;
constexpr const TImageRole& ExplosionCell = Asset::Entry(Asset::ExplosionStrip);
constexpr std::int32_t ExplosionFrameCount = ExplosionCell.CellCount();
constexpr std::int32_t SmokeInterval = 10;
constexpr const TImageRole& SmokeCell = Asset::Entry(Asset::SmokeStrip);
constexpr std::int32_t SmokeFramesPerSet = SmokeCell.CellCount();

// Draws frame index of frames when the pack holds it; a broken counter shows nothing.
void DrawFrameAt(const TPackListTBT& frames, std::int32_t index, TBT& target, std::int32_t x,
                 std::int32_t y) {
    if (index >= 0 && index < frames.Count()) {
        frames.GetItem(index).Image.DrawAlpha(target, x, y);
    }
}
} // namespace

double Tmanager::GroundNormal(std::int32_t x) const {
    std::int64_t here = x;
    std::int64_t right = here + NormalBase;
    std::int32_t i = 0;
    while (i < Height && !(IsGround(here, i + 1) && !IsGround(here, i))) {
        ++i;
    }
    std::int32_t j = 1;
    while (j < Height && !(!IsGround(right, j) && IsGround(right, j + 1))) {
        ++j;
    }
    if (i >= Height || j >= Height) {
        return 0.0;
    }
    return NormalizeAngle(ScreenAngle(static_cast<double>(right), j, static_cast<double>(here), i) +
                          std::numbers::pi / 2.0);
}

void Tmanager::AddExplosion(std::int32_t x, std::int32_t y) {
    auto explosion = std::make_unique<TParticle>();
    explosion->X = x;
    explosion->Y = y;
    explosion->Count = 60 + Random(40);
    explosion->Param = SmokeInterval;
    Explosions.push_back(std::move(explosion));
}

// The flash is over after six frames, but the spot goes on smoking until its life runs out.
void Tmanager::UpdateExplosions() {
    for (const auto& explosion : Explosions) {
        --explosion->Count;
        --explosion->Param;
        explosion->State += 2;
        if (explosion->Param < 0) {
            AddSmoke(Trunc(explosion->X), Trunc(explosion->Y), 1, 1);
            explosion->Param = SmokeInterval;
        }
    }
}

void Tmanager::DrawExplosions(TBT& target) {
    for (const auto& explosion : Explosions) {
        std::int32_t frame = explosion->State / 2;
        if (frame < ExplosionFrameCount) {
            DrawFrameAt(Art.ExplosionFrames, frame, target,
                        SpriteCorner(explosion->X, ExplosionCell.PivotX),
                        SpriteCorner(explosion->Y, ExplosionCell.PivotY));
        }
    }
}

void Tmanager::AddSmoke(std::int32_t x, std::int32_t y, std::int32_t kind, std::int32_t drifting) {
    auto puff = std::make_unique<TParticle>();
    puff->X = x;
    puff->Y = y;
    puff->Count = 50 + Random(15);
    puff->Param = 64;
    puff->Kind = kind;
    puff->State = drifting;
    Smoke.push_back(std::move(puff));
}

void Tmanager::UpdateSmoke() {
    for (const auto& puff : Smoke) {
        --puff->Count;
        if (puff->State == 1) {
            puff->Y -= 0.3 * Random(5);
            puff->X += Wind;
        }
    }
}

// The puff's frame follows its remaining life, from the densest to the faintest of its set.
void Tmanager::DrawSmoke(TBT& target) {
    for (const auto& puff : Smoke) {
        double lifePerFrame = puff->Param / static_cast<double>(SmokeFramesPerSet);
        std::int32_t frame = Trunc(puff->Count / lifePerFrame) + SmokeFramesPerSet * puff->Kind;
        DrawFrameAt(Art.SmokeFrames, frame, target, SpriteCorner(puff->X, SmokeCell.PivotX),
                    SpriteCorner(puff->Y, SmokeCell.PivotY));
    }
}
