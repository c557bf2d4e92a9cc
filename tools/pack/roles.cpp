// roles.cpp: choosing a role table, checking a picture's size against its role, and counting the
// glyphs a line-font strip marks.
#include "tools/pack/roles.h"

#include "graphics/fonts.h"
#include "platform/bitmap.h"

namespace Roles {

std::span<const TImageRole> Table(bool fonts) {
    if (fonts) {
        return Asset::FontCatalogue;
    }
    return Asset::Catalogue;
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

// Cut exactly as the game cuts it, so the tool and the game can never disagree.
std::int32_t StripGlyphCount(const TBT& strip) {
    TBitmap bitmap;
    strip.CopyToBitmap(bitmap);
    TGLineFont font;
    font.LoadFromBitmap(bitmap);
    return font.GlyphImages.Count();
}

} // namespace Roles
