// roles.cpp: choosing a role table, checking a picture's size against its role, and counting the
// glyphs a line-font strip marks.
#include "tools/pack/roles.h"

namespace Roles {

std::span<const TImageRole> Table(bool fonts) {
    if (fonts) {
        return Fonts;
    }
    return Resource;
}

bool SizeFits(const TImageRole& role, std::int32_t w, std::int32_t h) {
    return w >= role.MinWidth && w <= role.MaxWidth && h >= role.MinHeight && h <= role.MaxHeight;
}

std::string SizeText(const TImageRole& role) {
    auto range = [](std::int32_t low, std::int32_t high) {
        if (low == high) {
            return std::to_string(low);
        }
        return std::to_string(low) + ".." + std::to_string(high);
    };
    return range(role.MinWidth, role.MaxWidth) + " x " + range(role.MinHeight, role.MaxHeight);
}

std::int32_t StripGlyphCount(const TBT& strip) {
    if (strip.Width < 2 || strip.Height < 1) {
        return 0;
    }
    const std::uint32_t* top = strip.Row(0);
    auto isMarker = [&](std::int32_t x) { return ((top[x] ^ top[0]) & 0x00FFFFFF) == 0; };
    std::int32_t start = strip.Width;
    std::int32_t count = 0;
    for (std::int32_t i = 0; i + 1 < strip.Width; ++i) {
        if (isMarker(i) && !isMarker(i + 1)) {
            start = i;
        } else if (!isMarker(i) && isMarker(i + 1) && i > start) {
            ++count;
        }
    }
    return count;
}

} // namespace Roles
