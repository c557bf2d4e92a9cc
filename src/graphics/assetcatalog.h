// assetcatalog.h: every picture of resource.txt and fonts.txt in one table: its name, the sizes it
// may have, how its pixels are keyed, the cells of a strip and the point it is drawn about. The
// game, the forge, the pack tool, the tests and the benchmarks all read it; a new picture is a row.
#pragma once

#include "graphics/assetlayout.h"
#include "graphics/framesize.h"
#include "graphics/packformat.h"

#include <cstdint>
#include <span>
#include <string_view>

// How the game draws a picture decides which pixel values it may hold.
enum class TPixelRole {
    Opaque,     // textures and skies: every pixel opaque
    RedKey,     // rotated and drawn keyed: exactly Asset::RedKey or an opaque colour
    Alpha,      // blended by its own alpha
    MagentaKey, // the fixed-cell font: magenta cells are never drawn
    Strip       // a line-font strip: marker row on top, glyphs with alpha
};

struct TImageRole {
    const char* Name;
    std::int32_t MinWidth;
    std::int32_t MaxWidth;
    std::int32_t MinHeight;
    std::int32_t MaxHeight;
    TPixelRole Pixels;
    // An animation strip is cut into cells of this size, one under the other; zero elsewhere.
    std::int32_t CellWidth = 0;
    std::int32_t CellHeight = 0;
    // The point of the picture (or of a cell) that sits on the object's position.
    std::int32_t PivotX = 0;
    std::int32_t PivotY = 0;

    constexpr std::int32_t CellCount() const { return MaxHeight / CellHeight; }
};

namespace Asset {

constexpr std::int32_t AnySize = static_cast<std::int32_t>(PackFormat::MaxImageSide);

// A picture whose size is fixed by the offsets it is drawn at.
constexpr TImageRole Fixed(const char* name, std::int32_t w, std::int32_t h, TPixelRole pixels,
                           std::int32_t pivotX = 0, std::int32_t pivotY = 0) {
    return {name, w, w, h, h, pixels, 0, 0, pivotX, pivotY};
}

constexpr TImageRole Free(const char* name, std::int32_t maxW, std::int32_t maxH,
                          TPixelRole pixels) {
    return {name, 1, maxW, 1, maxH, pixels};
}

// A strip of cells, each drawn about its centre.
constexpr TImageRole StripOf(const char* name, std::int32_t cellW, std::int32_t cellH,
                             std::int32_t cells) {
    return {name,  cellW, cellW,     cellH * cells, cellH * cells, TPixelRole::Alpha,
            cellW, cellH, cellW / 2, cellH / 2};
}

// Grass grows from its bottom centre; plants stand on column 2 of their bottom row; barrels and
// hulls turn about their centres; weapon icons sit 50 pixels apart with their click rectangle at
// (7, 6) - (44, 44); clouds wrap 100 pixels past the left edge.
inline constexpr TImageRole Catalogue[] = {
    Free("ground texture, tiled", AnySize, AnySize, TPixelRole::Opaque),
    Free("day sky, stretched", AnySize, AnySize, TPixelRole::Opaque),
    Free("dusk sky, stretched", AnySize, AnySize, TPixelRole::Opaque),
    Free("overcast sky tile, repeated", AnySize, AnySize, TPixelRole::Opaque),
    Fixed("grass tuft 0", 20, 20, TPixelRole::RedKey, 10, 20),
    Fixed("grass tuft 1", 20, 20, TPixelRole::RedKey, 10, 20),
    Fixed("grass tuft 2", 20, 20, TPixelRole::RedKey, 10, 20),
    Fixed("grass tuft 3", 20, 20, TPixelRole::RedKey, 10, 20),
    Fixed("small plant 4", 5, 5, TPixelRole::RedKey, 2, 5),
    Fixed("small plant 5", 5, 5, TPixelRole::RedKey, 2, 5),
    Fixed("small plant 6", 5, 5, TPixelRole::RedKey, 2, 5),
    Fixed("small plant 7", 5, 5, TPixelRole::RedKey, 2, 5),
    Fixed("tall plant 8", 10, 10, TPixelRole::RedKey, 2, 10),
    Fixed("tall plant 9", 10, 10, TPixelRole::RedKey, 2, 10),
    Fixed("tall plant 10", 10, 10, TPixelRole::RedKey, 2, 10),
    Fixed("player barrel", 28, 28, TPixelRole::Alpha, 14, 14),
    Fixed("computer barrel", 28, 28, TPixelRole::Alpha, 14, 14),
    Fixed("player hull", 32, 32, TPixelRole::Alpha, 16, 16),
    Fixed("computer hull", 32, 32, TPixelRole::Alpha, 16, 16),
    Free("shell", 15, 15, TPixelRole::RedKey),
    Free("cloud 0", 100, 64, TPixelRole::Alpha),
    Free("cloud 1", 100, 64, TPixelRole::Alpha),
    Free("cloud 2", 100, 64, TPixelRole::Alpha),
    Free("cloud 3", 100, 64, TPixelRole::Alpha),
    Free("cloud 4", 100, 64, TPixelRole::Alpha),
    Fixed("weapon 0 locked", 48, 48, TPixelRole::Alpha),
    Fixed("weapon 0 empty", 48, 48, TPixelRole::Alpha),
    Fixed("weapon 0 available", 48, 48, TPixelRole::Alpha),
    Fixed("weapon 0 selected", 48, 48, TPixelRole::Alpha),
    Fixed("weapon 1 locked", 48, 48, TPixelRole::Alpha),
    Fixed("weapon 1 empty", 48, 48, TPixelRole::Alpha),
    Fixed("weapon 1 available", 48, 48, TPixelRole::Alpha),
    Fixed("weapon 1 selected", 48, 48, TPixelRole::Alpha),
    Fixed("weapon 2 locked", 48, 48, TPixelRole::Alpha),
    Fixed("weapon 2 empty", 48, 48, TPixelRole::Alpha),
    Fixed("weapon 2 available", 48, 48, TPixelRole::Alpha),
    Fixed("weapon 2 selected", 48, 48, TPixelRole::Alpha),
    Fixed("weapon 3 locked", 48, 48, TPixelRole::Alpha),
    Fixed("weapon 3 empty", 48, 48, TPixelRole::Alpha),
    Fixed("weapon 3 available", 48, 48, TPixelRole::Alpha),
    Fixed("weapon 3 selected", 48, 48, TPixelRole::Alpha),
    StripOf("explosion strip", 50, 52, 6),
    StripOf("smoke strip", 20, 20, 8),
    StripOf("grey smoke strip", 20, 20, 8),
};

// The records table needs ten rows of LineFont at a pitch of its height + 4 from row 48 within 320.
inline constexpr TImageRole FontCatalogue[] = {
    {"system font, 7 x 7 cells", 224, AnySize, 28, AnySize, TPixelRole::MagentaKey},
    {"LineFont strip", 2, AnySize, 8, 23, TPixelRole::Strip},
    {"LineFont2 strip", 2, AnySize, 8, 23, TPixelRole::Strip},
    Free("logo", GameFrameWidth, GameFrameHeight, TPixelRole::Alpha),
};

constexpr const TImageRole& Entry(std::int32_t index) {
    return Catalogue[static_cast<std::size_t>(index)];
}

// The table must describe the pictures where the game looks for them.
constexpr bool RoleAt(std::span<const TImageRole> table, std::int32_t index,
                      std::string_view name) {
    return std::string_view(table[static_cast<std::size_t>(index)].Name) == name;
}
static_assert(std::size(Catalogue) == ResourceCount);
static_assert(RoleAt(Catalogue, GroundTexture, "ground texture, tiled"));
static_assert(RoleAt(Catalogue, OvercastSky, "overcast sky tile, repeated"));
static_assert(RoleAt(Catalogue, FirstGrass, "grass tuft 0"));
static_assert(RoleAt(Catalogue, FirstPlant, "small plant 4"));
static_assert(RoleAt(Catalogue, FirstPlant + SmallPlantCount, "tall plant 8"));
static_assert(RoleAt(Catalogue, FirstTankPart, "player barrel"));
static_assert(RoleAt(Catalogue, Shell, "shell"));
static_assert(RoleAt(Catalogue, FirstCloud, "cloud 0"));
static_assert(RoleAt(Catalogue, FirstWeaponIcon, "weapon 0 locked"));
static_assert(RoleAt(Catalogue, ExplosionStrip, "explosion strip"));
static_assert(RoleAt(Catalogue, GreySmokeStrip, "grey smoke strip"));
static_assert(std::size(FontCatalogue) == FontCount);
static_assert(RoleAt(FontCatalogue, SystemFont, "system font, 7 x 7 cells"));
static_assert(RoleAt(FontCatalogue, LineFont, "LineFont strip"));
static_assert(RoleAt(FontCatalogue, LineFont2, "LineFont2 strip"));
static_assert(RoleAt(FontCatalogue, Logo, "logo"));

} // namespace Asset
