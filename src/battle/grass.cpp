// grass.cpp: the grass tufts and small plants planted along the ground at the start of a round,
// and their flight once an impact has knocked them loose.
#include "battle/manager.h"

#include "battle/falling.h"
#include "battle/geometry.h"
#include "graphics/assetcatalog.h"

namespace {
constexpr std::int32_t Flying = 1;

// A plant's kind is the place of its picture among the grass and plant pictures of resource.txt:
// the tufts first, then the small plants, then the tall ones, which come from their own sprite set.
constexpr std::int32_t FirstSmallPlantKind = Asset::GrassCount;
constexpr std::int32_t FirstTallPlantKind = FirstSmallPlantKind + Asset::SmallPlantCount;
constexpr std::int32_t FirstTallPlant = Asset::FirstGrass + FirstTallPlantKind;

bool IsTuft(std::int32_t kind) {
    return kind < FirstSmallPlantKind;
}
} // namespace

std::int32_t Tmanager::GroundRow(std::int32_t x) const {
    for (std::int32_t y = 0; y < GroundMask.Height; ++y) {
        if (GroundMask.GetPixel(x, y) == 1) {
            return y;
        }
    }
    return -1;
}

void Tmanager::CreateGrass() {
    std::int32_t band = Width / 6;
    for (std::int32_t column = 0; column < 6; ++column) {
        for (std::int32_t n = 0; n < 6; ++n) {
            auto tuft = std::make_unique<TParticle>();
            tuft->X = band * column + Random(band + 1);
            tuft->Y = GroundRow(Round(tuft->X));
            tuft->Speed = 4.1 + (Random(10) - 5) / 2.0;
            tuft->Spin = 0.25 + (Random(10) - 5) / 100.0;
            tuft->Param = Asset::Entry(Asset::FirstGrass).PivotY;
            tuft->Kind = Random(Asset::GrassCount);
            Grass.push_back(std::move(tuft));
        }
    }
    // Taller plants grow only low down, in the bottom third of the field.
    std::int32_t lowland = 2 * (Height / 3);
    for (std::int32_t i = 0; i < Width / 2; ++i) {
        auto plant = std::make_unique<TParticle>();
        plant->X = 2 * i - 1 + Random(2);
        std::int32_t row = GroundRow(Round(plant->X));
        plant->Y = row;
        plant->Speed = 6.0 + (Random(10) - 5) / 2.0;
        plant->Spin = 0.45 + (Random(10) - 5) / 100.0;
        plant->Anchored = Random(2) == 1;
        plant->Param = Asset::Entry(Asset::FirstPlant).PivotY;
        plant->Kind = FirstSmallPlantKind + Random(Asset::SmallPlantCount);
        if ((row < 0 ? Height : row) > lowland && Random(3) == 1) {
            plant->Kind = FirstTallPlantKind + Random(Asset::TallPlantCount);
            plant->Param = Asset::Entry(FirstTallPlant).PivotY;
            plant->Anchored = false;
        }
        Grass.push_back(std::move(plant));
    }
}

// Anchored plants never move. The test uses the item's current position, so a plant already in
// the air is kicked again when it passes another impact; its flight step goes on.
void Tmanager::KickGrass(std::int32_t x, std::int32_t y, double direction, double strength,
                         std::int32_t radius) {
    for (const auto& item : Grass) {
        if (!PointInRect(x, y, item->X - radius, item->Y - radius, item->X + radius,
                         item->Y + radius) ||
            TruncDistance(item->X, item->Y, x, y) > radius || item->Anchored) {
            continue;
        }
        item->State = Flying;
        item->Heading = direction + (Random(10) - 5) / 10.0;
        item->Speed += strength * (Random(10) - 5) / 20.0;
        if (Random(2) == 1) {
            item->Spin = -item->Spin;
        }
    }
}

// Flying items spin and fall until they leave the field; they never land.
void Tmanager::UpdateGrass() {
    for (const auto& item : Grass) {
        if (item->State != Flying) {
            continue;
        }
        FallStep(*item, item->Heading);
        item->Angle += item->Spin;
    }
}

void Tmanager::DrawGrass(TBT& target) {
    for (const auto& item : Grass) {
        bool tuft = IsTuft(item->Kind);
        const TPackListTBT& sprites = tuft ? Art.GrassSprites : Art.PlantSprites;
        std::int32_t frame =
            RotationFrame24(tuft ? item->Kind : item->Kind - FirstSmallPlantKind, item->Angle);
        std::int32_t left =
            SpriteCorner(item->X, Asset::Entry(Asset::FirstGrass + item->Kind).PivotX);
        sprites.GetItem(frame).Image.DrawKeyed(target, left, SpriteCorner(item->Y, item->Param),
                                               Asset::RedKey);
    }
}
