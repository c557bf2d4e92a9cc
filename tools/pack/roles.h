// roles.h: what the game expects of every picture of resource.txt and fonts.txt: its name, the
// sizes its drawing offsets allow, and how its pixels are keyed. Shared by forge, pellmore-pack and
// the tests so that all three agree on one table.
#pragma once

#include "graphics/assetlayout.h"
#include "graphics/packformat.h"
#include "graphics/tbt.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// How the game draws a picture decides which pixel values it may hold.
enum class TPixelRole {
    Opaque,     // textures and skies: every pixel opaque
    RedKey,     // rotated and drawn keyed: exactly 0x000000FF or an opaque colour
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
};

namespace Roles {

constexpr std::int32_t Any = static_cast<std::int32_t>(PackFormat::MaxImageSide);

// A role whose size is fixed by the offsets it is drawn at.
constexpr TImageRole Fixed(const char* name, std::int32_t w, std::int32_t h, TPixelRole pixels) {
    return {name, w, w, h, h, pixels};
}

constexpr TImageRole Free(const char* name, std::int32_t maxW, std::int32_t maxH,
                          TPixelRole pixels) {
    return {name, 1, maxW, 1, maxH, pixels};
}

// Grass is drawn at (x - 10, y - 20) and grows from the bottom centre; small plants at (x - 2, y -
// 5); tall plants at (x - 2, y - 10), so their stem stands on column 2. Barrels turn about (14, 14)
// and hulls about (16, 16); strips are cut into 50 x 52 and 20 x 20 cells; weapon icons sit 50
// pixels apart with their click rectangle at (7, 6) - (44, 44); clouds wrap 100 pixels past the
// left edge.
inline constexpr TImageRole Resource[] = {
    Free("ground texture, tiled", Any, Any, TPixelRole::Opaque),
    Free("day sky, stretched", Any, Any, TPixelRole::Opaque),
    Free("dusk sky, stretched", Any, Any, TPixelRole::Opaque),
    Free("overcast sky tile, repeated", Any, Any, TPixelRole::Opaque),
    Fixed("grass tuft 0", 20, 20, TPixelRole::RedKey),
    Fixed("grass tuft 1", 20, 20, TPixelRole::RedKey),
    Fixed("grass tuft 2", 20, 20, TPixelRole::RedKey),
    Fixed("grass tuft 3", 20, 20, TPixelRole::RedKey),
    Fixed("small plant 4", 5, 5, TPixelRole::RedKey),
    Fixed("small plant 5", 5, 5, TPixelRole::RedKey),
    Fixed("small plant 6", 5, 5, TPixelRole::RedKey),
    Fixed("small plant 7", 5, 5, TPixelRole::RedKey),
    Fixed("tall plant 8", 10, 10, TPixelRole::RedKey),
    Fixed("tall plant 9", 10, 10, TPixelRole::RedKey),
    Fixed("tall plant 10", 10, 10, TPixelRole::RedKey),
    Fixed("player barrel", 28, 28, TPixelRole::Alpha),
    Fixed("computer barrel", 28, 28, TPixelRole::Alpha),
    Fixed("player hull", 32, 32, TPixelRole::Alpha),
    Fixed("computer hull", 32, 32, TPixelRole::Alpha),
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
    Fixed("explosion strip", 50, 312, TPixelRole::Alpha),
    Fixed("smoke strip", 20, 160, TPixelRole::Alpha),
    Fixed("grey smoke strip", 20, 160, TPixelRole::Alpha),
};

// The records table needs ten rows of LineFont at a pitch of its height + 4 from row 48 within 320.
inline constexpr TImageRole Fonts[] = {
    {"system font, 7 x 7 cells", 224, Any, 28, Any, TPixelRole::MagentaKey},
    {"LineFont strip", 2, Any, 8, 23, TPixelRole::Strip},
    {"LineFont2 strip", 2, Any, 8, 23, TPixelRole::Strip},
    Free("logo", 684, 320, TPixelRole::Alpha),
};

// The table must describe the pictures where the game looks for them.
constexpr bool RoleAt(std::span<const TImageRole> table, std::int32_t index,
                      std::string_view name) {
    return std::string_view(table[static_cast<std::size_t>(index)].Name) == name;
}
static_assert(std::size(Resource) == Asset::ResourceCount);
static_assert(RoleAt(Resource, Asset::GroundTexture, "ground texture, tiled"));
static_assert(RoleAt(Resource, Asset::OvercastSky, "overcast sky tile, repeated"));
static_assert(RoleAt(Resource, Asset::FirstGrass, "grass tuft 0"));
static_assert(RoleAt(Resource, Asset::FirstPlant, "small plant 4"));
static_assert(RoleAt(Resource, Asset::FirstPlant + Asset::SmallPlantCount, "tall plant 8"));
static_assert(RoleAt(Resource, Asset::FirstTankPart, "player barrel"));
static_assert(RoleAt(Resource, Asset::Shell, "shell"));
static_assert(RoleAt(Resource, Asset::FirstCloud, "cloud 0"));
static_assert(RoleAt(Resource, Asset::FirstWeaponIcon, "weapon 0 locked"));
static_assert(RoleAt(Resource, Asset::ExplosionStrip, "explosion strip"));
static_assert(RoleAt(Resource, Asset::GreySmokeStrip, "grey smoke strip"));
static_assert(std::size(Fonts) == Asset::FontCount);
static_assert(RoleAt(Fonts, Asset::SystemFont, "system font, 7 x 7 cells"));
static_assert(RoleAt(Fonts, Asset::LineFont, "LineFont strip"));
static_assert(RoleAt(Fonts, Asset::LineFont2, "LineFont2 strip"));
static_assert(RoleAt(Fonts, Asset::Logo, "logo"));

// The resource table, or the fonts table when fonts is set.
std::span<const TImageRole> Table(bool fonts);

bool SizeFits(const TImageRole& role, std::int32_t w, std::int32_t h);

// The allowed size as people read it: "28 x 28" or "1..100 x 1..64".
std::string SizeText(const TImageRole& role);

// The number of glyphs the line font cuts from a strip: runs of non-marker top-row pixels that
// start after a marker pixel and end before one (compared by red, green and blue only).
std::int32_t StripGlyphCount(const TBT& strip);

} // namespace Roles
