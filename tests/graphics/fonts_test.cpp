// fonts_test.cpp: the system font's cells and the line fonts' glyph cutting, text walk and
// alignment.
#include "graphics/fonts.h"
#include "platform/bitmap.h"
#include "tests/support/filled.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using std::int32_t;
using std::uint32_t;

// The low byte is 0x10, so ColumnsOf can't take the backdrop for glyph 0 or 1, which it looks for
// as 1 and 2.
constexpr uint32_t Backdrop = 0xFF101010u;

// 224 x 28 with every pixel naming its own place, alpha 0x11 so that the whole word is seen.
TBT CellPicture() {
    TBT picture;
    picture.SetSize(224, 28);
    for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 224; ++x) {
            // Columns up to 223 fit the low byte and rows the next one: the pixel at (7, 14) is
            // 0x11000E07.
            picture.PutPixel(x, y, 0x11000000u | static_cast<uint32_t>(y) << 8 | x);
        }
    }
    return picture;
}

// The bitmap ends with this function, so the font returned has to draw without it.
TGSystemFont SystemFontOf(const TBT& picture) {
    TBitmap bitmap;
    picture.CopyToBitmap(bitmap);
    TGSystemFont font;
    font.LoadFromBitmap(bitmap);
    return font;
}

// Glyph g is width[g] wide, 3 high, opaque and of red g + 2, which lands as red g + 1.
TGLineFont LineFontOf(const std::vector<int>& widths) {
    // The glyph list is filled directly, without cutting a strip, so a test can choose each width.
    // List position is glyph number: widths {5, 4} make 'A' five wide and 'B' four.
    TGLineFont font;
    for (std::size_t g = 0; g < widths.size(); ++g) {
        TBitmap glyph(widths[g], 3, TPixelFormat::Bits32);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < widths[g]; ++x) {
                // Bitmap bytes run blue, green, red, alpha, while a TBT pixel has red in its low
                // byte, which is where ColumnsOf looks for it.
                const std::uint8_t bgra[4] = {0, 0, static_cast<std::uint8_t>(g + 2), 255};
                std::memcpy(glyph.ScanLine(y) + 4 * x, bgra, 4);
            }
        }
        font.GlyphImages.AddFromBitmap(glyph);
    }
    // No strip is loaded here to supply the line height, so it is set by hand to the glyphs' three
    // rows.
    font.LineHeight = 3;
    return font;
}

// The columns of row y that hold glyph g, as [first, last].
std::pair<int, int> ColumnsOf(const TBT& dst, int y, int g) {
    // Both stay -1 when the glyph isn't in the row, which lets a test assert its absence. Only the
    // outer columns are kept, so a hole between them would not show.
    int first = -1, last = -1;
    for (int x = 0; x < dst.Width; ++x) {
        if ((dst.GetPixel(x, y) & 0xFF) == static_cast<uint32_t>(g + 1)) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return {first, last};
}

// A 24-bit strip whose top row has a green marker where topRow says 'm'; every other pixel is
// different from every other.
void FillStrip(TBitmap& strip, const std::string& topRow, int height) {
    const int width = static_cast<int>(topRow.size());
    strip.SetPixelFormat(TPixelFormat::Bits24);
    strip.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = strip.ScanLine(y) + 3 * x;
            const bool marker = y == 0 && topRow[x] == 'm';
            // Markers are pure green. The third byte of other pixels is 100, so none of them can
            // match a marker whatever x and y are.
            p[0] = marker ? 0 : static_cast<std::uint8_t>(x);
            p[1] = marker ? 255 : static_cast<std::uint8_t>(y);
            p[2] = marker ? 0 : 100;
        }
    }
}

std::vector<int> GlyphWidths(const TGLineFont& font) {
    std::vector<int> widths;
    for (const auto& item : font.GlyphImages.Items) {
        widths.push_back(item->Image.Width);
    }
    return widths;
}

} // namespace

TEST(TGSystemFont, CellTableCoversLettersDigitsAndSigns) {
    struct TCase {
        unsigned char C;
        int32_t SrcX, SrcY;
    };
    // Cells are seven pixels wide, so 'Z' starts at 25 * 7 = 175 and code 223 at (223 - 192) * 7 =
    // 217. Characters without a cell get the space's, (0, 21). 'a' is among them because CharCell
    // does not change case; drawing does that first.
    const TCase cases[] = {
        {'A', 0, 0},     {'B', 7, 0},    {'Z', 175, 0},  {192, 0, 7},    {223, 217, 7},
        {'0', 0, 14},    {'1', 7, 14},   {'9', 63, 14},  {' ', 0, 21},   {':', 7, 21},
        {'=', 105, 21},  {'$', 112, 21}, {'`', 133, 21}, {'"', 140, 21}, {'.', 203, 21},
        {'\\', 210, 21}, {'@', 0, 21},   {'a', 0, 21},   {168, 0, 21},   {224, 0, 21},
        {0, 0, 21},
    };
    for (const TCase& c : cases) {
        const TCell cell = TGSystemFont::CharCell(c.C);
        EXPECT_EQ(cell.SrcX, c.SrcX) << int(c.C);
        EXPECT_EQ(cell.SrcY, c.SrcY) << int(c.C);
    }
}

TEST(TGSystemFont, DrawsUpperCasedCellsSevenPixelsApart) {
    struct TCase {
        std::string Text;
        std::vector<TCell> Cells;
    };
    // Byte 0xE0 is upper-cased to 192 and so takes the first cell of the second row; 0xB8 and '@'
    // end at the space's cell.
    const TCase cases[] = {
        {"ab", {{0, 0}, {7, 0}}},
        {"1:", {{7, 14}, {7, 21}}},
        {"\xE0\xB8\x40", {{0, 7}, {0, 21}, {0, 21}}},
    };
    const TBT picture = CellPicture();
    const TGSystemFont font = SystemFontOf(picture);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TBT dst = Filled(40, 20, Backdrop);
        // Three cells from x = 10 end at column 30, which leaves backdrop on all sides to catch
        // stray pixels.
        font.DrawText(dst, 10, 5, c.Text);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 40; ++x) {
                // Division rounds towards zero, so columns 4 to 9 also give cell 0; the test x >=
                // 10 below is what keeps them out.
                const int i = (x - 10) / 7;
                const bool inside = x >= 10 && i < int(c.Cells.size()) && y >= 5 && y < 12;
                // For "1:" at x = 18, y = 5, i is 1 and the offset 1, so the expected pixel is the
                // picture's (8, 21). The cell list is indexed only when inside is true.
                const uint32_t expected = inside ? picture.GetPixel(c.Cells[i].SrcX + (x - 10) % 7,
                                                                    c.Cells[i].SrcY + y - 5)
                                                 : Backdrop;
                ASSERT_EQ(dst.GetPixel(x, y), expected) << x << ", " << y;
            }
        }
    }
}

TEST(TGSystemFont, MagentaOfAnyAlphaIsNeverDrawn) {
    TBT picture = CellPicture();
    // The two pixels differ by one in the low byte, so only the exact magenta may be left out.
    // They are set before the font is loaded, and as the cell of 'A' starts at (0, 0), they keep
    // their coordinates in dst.
    picture.PutPixel(3, 2, 0x12FF00FFu);
    picture.PutPixel(4, 2, 0x12FF00FEu);
    const TGSystemFont font = SystemFontOf(picture);
    TBT dst = Filled(7, 7, Backdrop);
    font.DrawText(dst, 0, 0, "A");
    EXPECT_EQ(dst.GetPixel(3, 2), Backdrop);
    EXPECT_EQ(dst.GetPixel(4, 2), 0x12FF00FEu);
}

TEST(TGSystemFont, UnloadedFontDrawsNothing) {
    TBT dst = Filled(20, 10, Backdrop);
    // No picture has been loaded, so the cells looked up for the text have no pixels behind them.
    TGSystemFont().DrawText(dst, 0, 0, "ABC");
    EXPECT_EQ(dst.Pixels, Filled(20, 10, Backdrop).Pixels);
}

TEST(TGLineFont, GlyphTableFollowsTheStripOrder) {
    // '0' comes after '9', and both quote signs share glyph 41. The negatives are not list
    // positions: -2 marks the space, which moves on by glyph 0's width, and -1 a character that
    // the text walk skips. 'a' gives -1 since upper-casing is left to the callers.
    const std::pair<unsigned char, int32_t> cases[] = {
        {'A', 0},  {'Z', 25}, {'1', 26}, {'9', 34},  {'0', 35}, {'!', 36}, {'.', 37},
        {',', 38}, {':', 39}, {'?', 40}, {'\'', 41}, {'`', 41}, {'-', 42}, {'(', 43},
        {')', 44}, {'=', 45}, {'/', 46}, {'+', 47},  {'%', 48}, {'<', 49}, {'>', 50},
        {' ', -2}, {'*', -1}, {'a', -1}, {192, -1},  {'"', -1}, {0, -1},
    };
    for (const auto& [c, glyph] : cases) {
        EXPECT_EQ(TGLineFont::GlyphIndex(c), glyph) << int(c);
    }
}

TEST(TGLineFont, GlyphsAreCutBetweenMarkersWithTheirLeadingMarkerColumn) {
    struct TCase {
        const char* TopRow;
        std::vector<int> Widths;
    };
    // A glyph starts at the last marker before its pixels and ends before the next marker. In the
    // first strip these are columns 2 to 6 and 8 to 12, five each. Pixels with no marker after
    // them are dropped, so "mggmggg" yields one glyph, and markers alone yield none.
    const TCase cases[] = {
        {"mmmggggmmggggmmmmmmm", {5, 5}},
        {"mggmgggm", {3, 4}},
        {"mggmggg", {3}},
        {"mgmgmg", {2, 2}},
        {"mmmm", {}},
        {"m", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.TopRow);
        TBitmap strip;
        FillStrip(strip, c.TopRow, 4);
        TGLineFont font;
        font.LoadFromBitmap(strip);
        EXPECT_EQ(font.LineHeight, 4);
        EXPECT_EQ(GlyphWidths(font), c.Widths);
        // Loading converts the caller's own bitmap from 24 to 32 bits.
        EXPECT_EQ(strip.PixelFormat(), TPixelFormat::Bits32);
    }
}

TEST(TGLineFont, GlyphKeepsEveryByteOfItsStripColumns) {
    TBitmap strip;
    FillStrip(strip, "mmmggggmmggggmmmmmmm", 3);
    TBT withAlpha;
    withAlpha.LoadFromBitmap(strip);
    // The marker compare ignores alpha: column 7 stays a marker with another fourth byte.
    withAlpha.PutPixel(7, 0, withAlpha.GetPixel(7, 0) & 0x00FFFFFFu);
    // This pixel lies inside the first glyph, and its four different bytes show any that is lost
    // or swapped.
    withAlpha.PutPixel(4, 1, 0x40302010u);
    withAlpha.CopyToBitmap(strip);
    TGLineFont font;
    font.LoadFromBitmap(strip);
    ASSERT_EQ(GlyphWidths(font), (std::vector<int>{5, 5}));
    const int starts[] = {2, 8};
    for (int g = 0; g < 2; ++g) {
        const TBT& glyph = font.GlyphImages.GetItem(g).Image;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(glyph.GetPixel(x, y), withAlpha.GetPixel(starts[g] + x, y))
                    << g << ": " << x << ", " << y;
            }
        }
    }
}

TEST(TGLineFont, TextWidthAddsAGapAfterEachGlyphAndSpaceIsGlyphZero) {
    const TGLineFont font = LineFontOf({5, 4});
    // "AB" is 5 + 1 + 4 + 1 = 11, with the gap after the last glyph counted. A space adds glyph
    // 0's width without a gap, so "A B" is 6 + 5 + 5 = 16. Characters without a glyph add nothing.
    // The last text is split in two because 'B' is a hex digit and would be read as part of the
    // escape.
    const std::pair<std::string, int32_t> cases[] = {
        {"AB", 11},
        {"A B", 16},
        {"a*b", 11},
        {"", 0},
        {" ", 5},
        {"A\xC6\xE6"
         "B",
         11},
    };
    for (const auto& [text, width] : cases) {
        EXPECT_EQ(font.TextWidth(text), width) << text;
    }
}

TEST(TGLineFont, AlignmentsPlaceEachGlyph) {
    struct TCase {
        const char* Name;
        void (TGLineFont::*Draw)(TBT&, int32_t, int32_t, std::string_view) const;
        std::pair<int, int> A, B;
    };
    // The width is 11, so the text starts at 100, at 100 - 11 = 89, or at 100 - 11 / 2 = 95.
    // Right-aligned text ends at column 98 because the gap after the last glyph takes 99.
    const TCase cases[] = {
        {"left", &TGLineFont::DrawText, {100, 104}, {106, 109}},
        {"right", &TGLineFont::DrawTextRight, {89, 93}, {95, 98}},
        {"centred", &TGLineFont::DrawTextCentered, {95, 99}, {101, 104}},
    };
    const TGLineFont font = LineFontOf({5, 4});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBT dst = Filled(200, 10, Backdrop);
        (font.*c.Draw)(dst, 100, 4, "ab");
        EXPECT_EQ(ColumnsOf(dst, 4, 0), c.A);
        EXPECT_EQ(ColumnsOf(dst, 6, 1), c.B);
        // The glyphs fill rows 4 to 6, so the rows just above and below must hold none of their
        // pixels.
        EXPECT_EQ(ColumnsOf(dst, 3, 0), std::make_pair(-1, -1));
        EXPECT_EQ(ColumnsOf(dst, 7, 1), std::make_pair(-1, -1));
    }
}

TEST(TGLineFont, RightAlignedSpaceAdvancesByGlyphZero) {
    const TGLineFont font = LineFontOf({5, 4});
    TBT dst = Filled(200, 3, Backdrop);
    font.DrawTextRight(dst, 100, 0, "A B");
    // The width of 16 puts the start at 84: 'A' takes 84 to 88, the gap 89, the space 90 to 94 and
    // 'B' 95 to 98.
    EXPECT_EQ(ColumnsOf(dst, 0, 1), std::make_pair(95, 98));
    EXPECT_EQ(ColumnsOf(dst, 0, 0), std::make_pair(84, 88));
}

TEST(TGLineFont, TextAtTheEndsOfTheCoordinateRangeDrawsNothing) {
    const TGLineFont lineFont = LineFontOf({5, 4});
    const TGSystemFont systemFont = SystemFontOf(CellPicture());
    TBT dst = Filled(20, 10, Backdrop);
    // The line font's text is 33 wide, so from three short of either limit, adding or subtracting
    // its width leaves the 32-bit range, and signed overflow is undefined.
    for (int32_t x : {INT32_MAX - 3, INT32_MIN + 3}) {
        lineFont.DrawText(dst, x, 0, "ABABAB");
        lineFont.DrawTextRight(dst, x, 0, "ABABAB");
        lineFont.DrawTextCentered(dst, x, 0, "ABABAB");
        systemFont.DrawText(dst, x, 0, "ABABAB");
    }
    EXPECT_EQ(dst.Pixels, Filled(20, 10, Backdrop).Pixels);
}

TEST(TGLineFont, MissingGlyphRaisesTheListIndexError) {
    const TGLineFont font = LineFontOf({5, 4});
    TBT dst = Filled(20, 3, Backdrop);
    // 'C' is glyph 2 and the list holds only 0 and 1. The error comes from the list, not from the
    // character lookup.
    EXPECT_THROW(font.DrawText(dst, 0, 0, "C"), std::out_of_range);
    // '*' has no glyph, so it is skipped before the list is indexed and even an empty font can
    // measure it.
    EXPECT_EQ(TGLineFont().TextWidth("*"), 0);
}
