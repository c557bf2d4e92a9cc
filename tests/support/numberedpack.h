// numberedpack.h: pictures that tell which one was drawn where: a pack of opaque 4 x 4 pictures
// whose red channel holds 4n + 2 for picture n, and the reading of that number back off a target.
#pragma once

#include "graphics/packlist.h"
#include "graphics/tbt.h"

#include <algorithm>
#include <cstdint>
#include <memory>

inline void NumberedPack(TPackListTBT& pack, std::uint32_t count) {
    pack.Items.clear();
    for (std::uint32_t n = 0; n < count; ++n) {
        auto item = std::make_unique<TPackItem>();
        item->Image.SetSize(4, 4);
        std::fill(item->Image.Pixels.begin(), item->Image.Pixels.end(), 0xFF000000u | (4 * n + 2));
        pack.Items.push_back(std::move(item));
    }
}

// The index of the numbered picture drawn at the point, -1 where none was drawn.
inline std::int32_t IconAt(const TBT& target, std::int32_t x, std::int32_t y) {
    std::uint32_t pixel = target.GetPixel(x, y);
    return pixel == 0 ? -1 : static_cast<std::int32_t>(pixel & 0xFF) / 4;
}
