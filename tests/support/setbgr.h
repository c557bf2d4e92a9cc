// setbgr.h: writing one pixel of a platform bitmap by its blue, green and red bytes, whatever its
// pixel format, so a test can build the exact bytes a conversion starts from.
#pragma once

#include "platform/bitmap.h"

#include <cstdint>

inline void SetBgr(TBitmap& bitmap, int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    std::uint8_t* p = bitmap.ScanLine(y) + x * TBitmap::BytesPerPixel(bitmap.PixelFormat());
    p[0] = b;
    p[1] = g;
    p[2] = r;
}
