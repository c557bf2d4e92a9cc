// packlist.h: TPackListTBT, an ordered, index-addressed list of images, read from a "GDBL" pack
// file or filled from bitmaps.
#pragma once

#include "graphics/tbt.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TBitmap;
class TMemoryStream;

struct TPackItem {
    TBT Image;
    std::int32_t Tag = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

class TPackListTBT {
public:
    std::vector<std::unique_ptr<TPackItem>> Items;

    // Appends one item per directory entry. A missing file or a block past the end raises
    // EStreamError; a corrupt packed entry EDecompressionError; a wrong signature adds nothing.
    void LoadFromFile(const std::string& fileName);
    void AddFromStream(TMemoryStream& stream);
    void AddFromBitmap(TBitmap& bitmap);
    // Raises std::out_of_range outside 0 .. Count() - 1.
    TPackItem& GetItem(std::int32_t index) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(Items.size()); }
};
