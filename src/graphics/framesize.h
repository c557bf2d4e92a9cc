// framesize.h: the size of the game's frame: the battle's field, every screen composed into it,
// the largest picture a pack may hold for the menus, and the window's surface.
#pragma once

#include <cstdint>

constexpr std::int32_t GameFrameWidth = 684;
constexpr std::int32_t GameFrameHeight = 320;
