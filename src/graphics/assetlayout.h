// assetlayout.h: where each picture sits in resource.txt and fonts.txt, and the colour keys the
// pictures are drawn with. The game, the asset tools and the tests all read the layout from here.
#pragma once

#include <cstdint>

namespace Asset {

// resource.txt, by index.
constexpr std::int32_t GroundTexture = 0;
constexpr std::int32_t DaySky = 1;
constexpr std::int32_t DuskSky = 2;
constexpr std::int32_t OvercastSky = 3;
constexpr std::int32_t FirstGrass = 4;
constexpr std::int32_t GrassCount = 4;
// Small plants (4 of them) come first, then the tall ones (3); together the plant kinds.
constexpr std::int32_t FirstPlant = FirstGrass + GrassCount;
constexpr std::int32_t SmallPlantCount = 4;
constexpr std::int32_t TallPlantCount = 3;
constexpr std::int32_t PlantCount = SmallPlantCount + TallPlantCount;
// Player barrel, computer barrel, player hull, computer hull: the pictures that turn with a tank.
constexpr std::int32_t FirstTankPart = FirstPlant + PlantCount;
constexpr std::int32_t TankPartCount = 4;
constexpr std::int32_t PlayerBarrel = FirstTankPart;
constexpr std::int32_t PlayerHull = FirstTankPart + 2;
constexpr std::int32_t Shell = FirstTankPart + TankPartCount;
constexpr std::int32_t FirstCloud = Shell + 1;
constexpr std::int32_t CloudCount = 5;
// Four icons per weapon, one per state, in this order.
enum TIconState : std::int32_t { isLocked = 0, isEmpty = 1, isAvailable = 2, isSelected = 3 };
constexpr std::int32_t FirstWeaponIcon = FirstCloud + CloudCount;
constexpr std::int32_t WeaponCount = 4;
constexpr std::int32_t IconsPerWeapon = 4;
constexpr std::int32_t ExplosionStrip = FirstWeaponIcon + WeaponCount * IconsPerWeapon;
constexpr std::int32_t SmokeStrip = ExplosionStrip + 1;
constexpr std::int32_t GreySmokeStrip = SmokeStrip + 1;
constexpr std::int32_t ResourceCount = GreySmokeStrip + 1;
static_assert(ResourceCount == 44);

// fonts.txt, by index.
constexpr std::int32_t SystemFont = 0;
constexpr std::int32_t LineFont = 1;
constexpr std::int32_t LineFont2 = 2;
constexpr std::int32_t Logo = 3;
constexpr std::int32_t FontCount = 4;

// Glyphs a line-font strip marks in its top row.
constexpr std::int32_t StripGlyphs = 51;

// Pixel words as TBT holds them (red in the low byte, alpha in the high byte).
// Transparent pure red: the key of grass, plants and the shell, and of 24-bit pictures.
constexpr std::uint32_t RedKey = 0x000000FF;
// The same red in a platform bitmap's blue-green-red byte order, as the rotated sprites are filled.
constexpr std::uint32_t RedKeyBitmap =
    (RedKey & 0xFF) << 16 | (RedKey & 0xFF00) | (RedKey >> 16 & 0xFF);
// Magenta cells of the system font are never drawn.
constexpr std::uint32_t MagentaKey = 0x00FF00FF;
// White with a zero fourth byte: air in the ground picture, never drawn over the sky.
constexpr std::uint32_t AirKey = 0x00FFFFFF;
constexpr std::uint32_t OpaqueAlpha = 0xFF000000;

} // namespace Asset
