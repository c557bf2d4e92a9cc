// fonts.h: the two bitmap fonts: TGSystemFont, fixed 7 x 7 cells keyed on magenta, and TGLineFont,
// proportional glyphs cut from a strip by marker pixels and drawn with alpha. Texts are
// Windows-1251 and are upper-cased before drawing.
#pragma once

#include "graphics/packlist.h"
#include "graphics/tbt.h"

#include <cstdint>
#include <string_view>

class TBitmap;

struct TCell {
    std::int32_t SrcX = 0;
    std::int32_t SrcY = 0;
};

class TGSystemFont {
public:
    TBT CellImage;

    void LoadFromBitmap(TBitmap& bitmap);
    static TCell CharCell(unsigned char c);
    void DrawText(TBT& dst, std::int32_t x, std::int32_t y, std::string_view text) const;
};

class TGLineFont {
public:
    TPackListTBT GlyphImages;
    std::int32_t LineHeight = 0;

    void LoadFromBitmap(TBitmap& strip);
    static std::int32_t GlyphIndex(unsigned char c);
    std::int32_t TextWidth(std::string_view text) const;
    void DrawText(TBT& dst, std::int32_t x, std::int32_t y, std::string_view text) const;
    void DrawTextRight(TBT& dst, std::int32_t x, std::int32_t y, std::string_view text) const;
    void DrawTextCentered(TBT& dst, std::int32_t x, std::int32_t y, std::string_view text) const;
};

// Owned by TGame; set at start-up and never replaced.
extern TGSystemFont* SystemFont;
extern TGLineFont* LineFont;
extern TGLineFont* LineFont2;
