// filled.h: a picture of one pixel value, the plain canvas most drawing tests start from.
#pragma once

#include "graphics/tbt.h"

#include <algorithm>
#include <cstdint>

inline TBT Filled(int w, int h, std::uint32_t value) {
    TBT image;
    image.SetSize(w, h);
    std::fill(image.Pixels.begin(), image.Pixels.end(), value);
    return image;
}
