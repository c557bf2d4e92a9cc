// fonts.cpp: the fixed-cell system font and the proportional line fonts cut from marker strips.
#include "graphics/fonts.h"

#include "graphics/assetlayout.h"
#include "platform/bitmap.h"
#include "platform/cp1251.h"

#include <algorithm>
#include <limits>
#include <string>

TGSystemFont* SystemFont = nullptr;
TGLineFont* LineFont = nullptr;
TGLineFont* LineFont2 = nullptr;

namespace {

constexpr std::int32_t CellSize = 7;
constexpr std::int32_t NoGlyph = -1;
constexpr std::int32_t SpaceGlyph = -2;

// Row 21 of the system font picture, after the space cell in column 0.
constexpr std::string_view SignRow = ":/_()-!+[]^&%,=$?#`\";~{}<>|*.\\";
// Line font glyphs after the letters and digits, from glyph 36 on; 41 serves both quotes.
constexpr std::string_view SignGlyphs = "!.,:?'-()=/+%<>";

// Positions are summed in 64 bits and clamped, so text placed near the ends of the int32 range is
// clipped away instead of overflowing.
std::int32_t Clamped(std::int64_t position) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(position, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
}

const std::uint8_t* TopRowPixel(const TBitmap& strip, std::int32_t x) {
    return strip.ScanLine(0) + 4 * x;
}

// Markers are told apart by colour alone; the alpha belongs to the artwork.
bool SameColour(const std::uint8_t* a, const std::uint8_t* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Walks the upper-cased text, calling onGlyph(glyph, pen) for every drawn glyph with the pen
// before its advance; returns the pen after the last character.
template <typename TOnGlyph>
std::int32_t WalkText(const TPackListTBT& glyphs, std::string_view text, TOnGlyph onGlyph) {
    std::int32_t pen = 0;
    for (unsigned char c : UpperCase1251(text)) {
        const std::int32_t glyph = TGLineFont::GlyphIndex(c);
        if (glyph == SpaceGlyph) {
            pen += glyphs.GetItem(0).Image.Width;
        } else if (glyph != NoGlyph) {
            onGlyph(glyph, pen);
            pen += glyphs.GetItem(glyph).Image.Width + 1;
        }
    }
    return pen;
}

} // namespace

void TGSystemFont::LoadFromBitmap(TBitmap& bitmap) {
    CellImage.LoadFromBitmap(bitmap);
}

TCell TGSystemFont::CharCell(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return {CellSize * (c - 'A'), 0};
    }
    if (c >= 192 && c <= 223) {
        return {CellSize * (c - 192), 7};
    }
    if (c >= '0' && c <= '9') {
        return {CellSize * (c - '0'), 14};
    }
    const std::size_t column = SignRow.find(static_cast<char>(c));
    if (column == std::string_view::npos) {
        return {0, 21};
    }
    return {CellSize * static_cast<std::int32_t>(column + 1), 21};
}

void TGSystemFont::DrawText(TBT& dst, std::int32_t x, std::int32_t y, std::string_view text) const {
    std::int64_t pen = x;
    for (unsigned char c : UpperCase1251(text)) {
        const TCell cell = CharCell(c);
        CellImage.DrawRectKeyed(dst, Clamped(pen), y, cell.SrcX, cell.SrcY, CellSize, CellSize,
                                Asset::MagentaKey);
        pen += CellSize;
    }
}

void TGLineFont::LoadFromBitmap(TBitmap& strip) {
    strip.SetPixelFormat(TPixelFormat::Bits32);
    LineHeight = strip.Height();
    const std::int32_t width = strip.Width();
    if (width < 2 || LineHeight < 1) {
        return;
    }
    const std::uint8_t* marker = TopRowPixel(strip, 0);
    std::int32_t start = width;
    for (std::int32_t i = 0; i + 1 < width; ++i) {
        const bool here = SameColour(TopRowPixel(strip, i), marker);
        const bool next = SameColour(TopRowPixel(strip, i + 1), marker);
        if (here && !next) {
            start = i;
        } else if (!here && next && i > start) {
            // The glyph keeps the marker column before its run as its left edge.
            TBitmap glyph(i - start + 1, LineHeight, TPixelFormat::Bits32);
            CopyBitmapPixels(strip, glyph, -start, 0);
            GlyphImages.AddFromBitmap(glyph);
        }
    }
}

std::int32_t TGLineFont::GlyphIndex(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= '1' && c <= '9') {
        return 26 + (c - '1');
    }
    if (c == '0') {
        return 35;
    }
    if (c == ' ') {
        return SpaceGlyph;
    }
    if (c == '`') {
        return 41;
    }
    const std::size_t sign = SignGlyphs.find(static_cast<char>(c));
    if (sign == std::string_view::npos) {
        return NoGlyph;
    }
    return 36 + static_cast<std::int32_t>(sign);
}

std::int32_t TGLineFont::TextWidth(std::string_view text) const {
    return WalkText(GlyphImages, text, [](std::int32_t, std::int32_t) {});
}

void TGLineFont::DrawText(TBT& dst, std::int32_t x, std::int32_t y, std::string_view text) const {
    WalkText(GlyphImages, text, [&](std::int32_t glyph, std::int32_t pen) {
        GlyphImages.GetItem(glyph).Image.DrawAlpha(dst, Clamped(std::int64_t{x} + pen), y);
    });
}

void TGLineFont::DrawTextRight(TBT& dst, std::int32_t x, std::int32_t y,
                               std::string_view text) const {
    const std::string reversed(text.rbegin(), text.rend());
    WalkText(GlyphImages, reversed, [&](std::int32_t glyph, std::int32_t pen) {
        const TBT& image = GlyphImages.GetItem(glyph).Image;
        image.DrawAlpha(dst, Clamped(std::int64_t{x} - pen - image.Width - 1), y);
    });
}

void TGLineFont::DrawTextCentered(TBT& dst, std::int32_t x, std::int32_t y,
                                  std::string_view text) const {
    DrawText(dst, Clamped(std::int64_t{x} - TextWidth(text) / 2), y, text);
}
