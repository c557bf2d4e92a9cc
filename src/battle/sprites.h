// sprites.h: the pixel operations of the sprite factory on 32-bit platform bitmaps.
#pragma once

#include <cstdint>

class TBitmap;

// Nearest-pixel rotation by inverse mapping: every Source pixel position (x, y) that lands inside
// Target at (x0 + x, y0 + y) takes the Source pixel that a counter-clockwise turn by angle
// (radians, as seen on screen) about the point (c, c) brings there; positions whose pre-image
// falls outside Source keep what they held. Both bitmaps hold 32 bits per pixel.
void RotateInto(const TBitmap& source, TBitmap& target, std::int32_t x0, std::int32_t y0,
                std::int32_t c, double angle);
// All four bytes of every pixel become 0.
void ClearBitmap(TBitmap& bitmap);
// Red, green and blue become their mean, rounded down; the fourth byte stays.
void MakeGrey(TBitmap& bitmap);
