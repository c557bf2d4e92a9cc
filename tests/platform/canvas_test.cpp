// canvas_test.cpp: fills, rectangle edges, polylines, copies and text on the platform canvas.
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/cp1251.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Colour of a 32-bit pixel as 0x00BBGGRR, with the fourth byte above it.
std::uint32_t Pixel(const TBitmap& bitmap, int x, int y) {
    // Memory holds blue, green, red and the fourth byte in that order, so red goes to the low bits
    // to match the canvas colours.
    const std::uint8_t* p = bitmap.ScanLine(y) + x * 4;
    return p[2] | (p[1] << 8) | (p[0] << 16) | (std::uint32_t(p[3]) << 24);
}

// Reads the four bytes as one word, unlike Pixel, which reorders them. It suits checks that a copy
// left the bytes unchanged.
std::uint32_t RawWord(const TBitmap& bitmap, int x, int y) {
    std::uint32_t word;
    std::memcpy(&word, bitmap.ScanLine(y) + x * 4, 4);
    return word;
}

// Writes the raw word past the canvas, fourth byte included. On a little-endian machine its colour
// reads 0xRRGGBB, the reverse of BrushColor, and the bitmap must be 32-bit.
void Fill(TBitmap& bitmap, std::uint32_t word) {
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            std::memcpy(bitmap.ScanLine(y) + x * 4, &word, 4);
        }
    }
}

// The canvas' pixels of colour as a grid of '#' and '.'.
std::vector<std::string> Picture(const TBitmap& bitmap, std::uint32_t color) {
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.Width(); ++x) {
            // The fourth byte is masked off, so a pixel matches by its colour alone.
            row += (Pixel(bitmap, x, y) & 0xFFFFFF) == color ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(CanvasFill, ClipsToTheBitmapAndWritesAZeroFourthByte) {
    TBitmap bitmap(4, 3);
    // The 0xAA in the fourth byte marks pixels that no fill has touched.
    Fill(bitmap, 0xAA000000);
    bitmap.Canvas().BrushColor = 0x123456;
    // Clipped to the 4 by 3 bitmap this leaves columns 0 to 2 and rows 1 to 2, as right and bottom
    // are exclusive.
    bitmap.Canvas().FillRect({-5, 1, 3, 99});
    EXPECT_EQ(Picture(bitmap, 0x123456), (std::vector<std::string>{"....", "###.", "###."}));
    EXPECT_EQ(Pixel(bitmap, 0, 1), 0x00123456u);
    EXPECT_EQ(Pixel(bitmap, 3, 1), 0xAA000000u);

    // A rectangle of no width and one whose right lies left of its left edge both draw nothing.
    bitmap.Canvas().FillRect({2, 2, 2, 3});
    bitmap.Canvas().FillRect({3, 0, 1, 1});
    EXPECT_EQ(Pixel(bitmap, 3, 0), 0xAA000000u);
}

TEST(CanvasFill, WorksOnTwentyFourBitRows) {
    TBitmap bitmap(3, 2, TPixelFormat::Bits24);
    bitmap.Canvas().BrushColor = 0x0000FF;
    bitmap.Canvas().FillRect(bitmap.Canvas().ClipRect());
    const std::uint8_t* row = bitmap.ScanLine(1);
    // 0x0000FF is red, stored as 0, 0, 255. Three pixels fill nine bytes, and the three padding
    // bytes of the 12-byte line stay zero.
    EXPECT_EQ((std::vector<std::uint8_t>(row, row + 12)),
              (std::vector<std::uint8_t>{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}));
}

TEST(CanvasRectangle, PenOutlineBrushInsideRightAndBottomExclusive) {
    TBitmap bitmap(7, 6);
    Fill(bitmap, 0x00777777);
    TCanvas& canvas = bitmap.Canvas();
    canvas.PenColor = 0x000000;
    canvas.BrushColor = 0xFFFFFF;
    // The outline runs over columns 1 to 5 and rows 1 to 4, leaving columns 2 to 4 of rows 2 and 3
    // to the brush.
    canvas.Rectangle(1, 1, 6, 5);
    EXPECT_EQ(Picture(bitmap, 0x000000), (std::vector<std::string>{
                                             ".......",
                                             ".#####.",
                                             ".#...#.",
                                             ".#...#.",
                                             ".#####.",
                                             ".......",
                                         }));
    EXPECT_EQ(Picture(bitmap, 0xFFFFFF)[2], "..###..");
}

TEST(CanvasRectangle, ClippedOutlineKeepsOnlyTheVisibleEdges) {
    TBitmap bitmap(4, 4);
    Fill(bitmap, 0x00777777);
    // The left edge at column -2 and the bottom edge at row 9 are off the bitmap. Only the top at
    // row 1 and the right at column 2 show; clipping must not draw new edges along the border.
    bitmap.Canvas().Rectangle(-2, 1, 3, 10);
    EXPECT_EQ(Picture(bitmap, 0x000000),
              (std::vector<std::string>{"....", "###.", "..#.", "..#."}));
}

TEST(CanvasPolyline, SegmentsAreGapFreeInEveryDirection) {
    // The offsets cover flat, upright, diagonal, shallow and steep lines, drawn both ways.
    const std::vector<TPoint> ends = {{9, 0},  {9, 3},   {9, 9},   {3, 9},  {0, 9},  {-4, 7},
                                      {-9, 0}, {-7, -2}, {-9, -9}, {0, -9}, {2, -9}, {9, -1}};
    for (TPoint end : ends) {
        // Lines reach nine pixels from the centre at 10, so they stay within 1 to 19 and the
        // neighbour lookups below stay within the picture.
        TBitmap bitmap(21, 21);
        Fill(bitmap, 0x00FFFFFF);
        TPoint from{10, 10};
        TPoint to{10 + end.X, 10 + end.Y};
        TPoint line[] = {from, to};
        bitmap.Canvas().Polyline(line);
        std::vector<std::string> picture = Picture(bitmap, 0x000000);
        // Walk from the start: each next pixel must touch the previous one, ending next to `to`.
        std::map<std::pair<int, int>, bool> seen;
        TPoint at = from;
        ASSERT_EQ(picture[from.Y][from.X], '#');
        int count = 1;
        seen[{at.X, at.Y}] = true;
        // Each round moves to the first black neighbour not yet seen and stops when there is none.
        // The inner loops end as soon as a step is taken, so dx and dy are not applied to the new
        // position.
        for (bool moved = true; moved;) {
            moved = false;
            for (int dy = -1; dy <= 1 && !moved; ++dy) {
                for (int dx = -1; dx <= 1 && !moved; ++dx) {
                    int x = at.X + dx;
                    int y = at.Y + dy;
                    if (picture[y][x] == '#' && !seen[{x, y}]) {
                        seen[{x, y}] = true;
                        at = {x, y};
                        moved = true;
                        ++count;
                    }
                }
            }
        }
        int length = std::max(std::abs(end.X), std::abs(end.Y));
        // A line has one pixel per step along its longer axis, with the end point left out: an
        // offset of (9, 3) gives nine pixels.
        EXPECT_EQ(count, length) << end.X << "," << end.Y;
        EXPECT_LE(std::max(std::abs(to.X - at.X), std::abs(to.Y - at.Y)), 1);
        EXPECT_EQ(picture[to.Y][to.X], '.');
    }
}

TEST(CanvasPolyline, JoinsConsecutivePointsAndClips) {
    TBitmap bitmap(6, 5);
    Fill(bitmap, 0x00FFFFFF);
    // The first segment enters from the left and the last leaves on the right. The corners (2, 0)
    // and (2, 3) are left out as ends but drawn as the starts of the next segments.
    TPoint points[] = {{-3, 0}, {2, 0}, {2, 3}, {9, 3}};
    bitmap.Canvas().Polyline(points);
    EXPECT_EQ(Picture(bitmap, 0x000000), (std::vector<std::string>{
                                             "###...",
                                             "..#...",
                                             "..#...",
                                             "..####",
                                             "......",
                                         }));
    EXPECT_EQ(Pixel(bitmap, 2, 1), 0u);
}

TEST(CanvasPolyline, FarAwayPointsDrawOnlyTheVisiblePart) {
    TBitmap bitmap(10, 10);
    Fill(bitmap, 0x00FFFFFF);
    // The line is two million pixels long, yet clipping must not shift it off the exact diagonal
    // in the ten visible pixels.
    TPoint diagonal[] = {{-1000000, -1000000}, {1000000, 1000000}};
    bitmap.Canvas().Polyline(diagonal);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Pixel(bitmap, i, i), 0u) << i;
    }
    // These differences do not fit in an int. No pixel is checked; the call only has to return.
    TPoint extreme[] = {{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MIN}};
    bitmap.Canvas().Polyline(extreme);
}

TEST(CanvasDraw, CopiesAllFourBytesClipped) {
    TBitmap source(3, 2);
    Fill(source, 0x80332211);
    TBitmap target(4, 4);
    // Source row 0 falls above the target and row 1 lands on row 0; columns 2 and 3 show and the
    // third one is cut off.
    target.Canvas().Draw(2, -1, source);
    EXPECT_EQ(RawWord(target, 2, 0), 0x80332211u);
    EXPECT_EQ(RawWord(target, 3, 0), 0x80332211u);
    EXPECT_EQ(RawWord(target, 1, 0), 0u);
    EXPECT_EQ(RawWord(target, 2, 1), 0u);
}

// The window's surface is top-down and the frame bottom-up: a copy between them keeps the picture
// upright, and so does a fill.
TEST(CanvasDraw, KeepsThePictureUprightBetweenRowOrders) {
    for (TRowOrder from : {TRowOrder::BottomUp, TRowOrder::TopDown}) {
        for (TRowOrder to : {TRowOrder::BottomUp, TRowOrder::TopDown}) {
            TBitmap source(2, 3, TPixelFormat::Bits32, from);
            source.Canvas().BrushColor = 0x0000FF;
            // Only the top row is red, so a copy that turned the picture over would put the red in
            // row 2.
            source.Canvas().FillRect({0, 0, 2, 1});
            TBitmap target(2, 3, TPixelFormat::Bits32, to);
            target.Canvas().Draw(0, 0, source);
            for (int y = 0; y < 3; ++y) {
                EXPECT_EQ(Pixel(target, 1, y), y == 0 ? 0x0000FFu : 0u) << y;
            }
        }
    }
}

TEST(CanvasDraw, ConvertsBetweenFormats) {
    TBitmap source(1, 1, TPixelFormat::Bits24);
    source.Canvas().BrushColor = 0x0A0B0C;
    source.Canvas().FillRect({0, 0, 1, 1});
    TBitmap target(1, 1);
    // The target starts with 0xFF in the fourth byte, which a 24-bit source does not have; the
    // copy must write zero there and not leave the old value.
    Fill(target, 0xFF000000);
    target.Canvas().Draw(0, 0, source);
    EXPECT_EQ(Pixel(target, 0, 0), 0x000A0B0Cu);
}

// What the window skips showing again: a frame is held only where every byte of it is on the
// canvas already.
TEST(CanvasHolds, OnlyEveryByteInPlaceInTheSameFormat) {
    TBitmap source(3, 2);
    Fill(source, 0x80332211);
    TBitmap target(4, 4);
    // A new target is all zeros, so it does not hold the filled source before the draw.
    EXPECT_FALSE(target.Canvas().Holds(1, 1, source));
    target.Canvas().Draw(1, 1, source);
    EXPECT_TRUE(target.Canvas().Holds(1, 1, source));
    EXPECT_FALSE(target.Canvas().Holds(0, 1, source)) << "somewhere else";
    // At (2, 3) the 3 by 2 source would need column 4 and row 4, which the 4 by 4 canvas lacks.
    EXPECT_FALSE(target.Canvas().Holds(2, 3, source)) << "partly off the canvas";
    EXPECT_TRUE(target.Canvas().Holds(0, 0, target)) << "itself";
    source.ScanLine(1)[11] = 0x81; // the fourth byte of the last pixel
    EXPECT_FALSE(target.Canvas().Holds(1, 1, source));
    TBitmap narrow(3, 2, TPixelFormat::Bits24);
    // The draw converts the pixels, so the picture is in place, but its bytes cannot match and the
    // answer stays false.
    target.Canvas().Draw(1, 1, narrow);
    EXPECT_FALSE(target.Canvas().Holds(1, 1, narrow)) << "another pixel format";
}

TEST(CanvasCopyRect, StretchesByNearestPixel) {
    TBitmap source(2, 2);
    const std::uint32_t words[] = {0x01000001, 0x02000002, 0x03000003, 0x04000004};
    for (int i = 0; i < 4; ++i) {
        std::memcpy(source.ScanLine(i / 2) + (i % 2) * 4, &words[i], 4);
    }
    TBitmap target(4, 4);
    // Doubling in both directions turns each source pixel into a 2 by 2 block, so target (3, 1)
    // takes source (1, 0).
    target.Canvas().CopyRect({0, 0, 4, 4}, source, {0, 0, 2, 2});
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(RawWord(target, x, y), words[(y / 2) * 2 + x / 2]) << x << "," << y;
        }
    }
    TBitmap shrunk(1, 1);
    shrunk.Canvas().CopyRect({0, 0, 1, 1}, target, {0, 0, 4, 4});
    // One pixel stands for the whole 4 by 4 area and is taken from its lower right quarter, not
    // from the top left corner.
    EXPECT_EQ(RawWord(shrunk, 0, 0), words[3]);
}

TEST(CanvasCopyRect, UnscaledCopyLeavesPixelsOutsideTheSourceAlone) {
    TBitmap source(3, 3);
    Fill(source, 0x11223344);
    TBitmap target(4, 4);
    Fill(target, 0xAAAAAAAA);
    // Source columns 1 .. 4 and rows -1 .. 2, placed at destination (-1, 0) .. (3, 3).
    target.Canvas().CopyRect({-1, 0, 3, 3}, source, {1, -1, 5, 2});
    // Both rectangles are 4 by 3, so a source pixel moves by (-2, +1). The source has only columns
    // 1 and 2 and rows 0 and 1 of the area, which land on columns -1 and 0 and rows 1 and 2. Only
    // column 0 is on the target.
    const std::vector<std::string> expected = {"....", "#...", "#...", "...."};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            bool copied = expected[y][x] == '#';
            EXPECT_EQ(RawWord(target, x, y), copied ? 0x11223344u : 0xAAAAAAAAu) << x << "," << y;
        }
    }
}

TEST(CanvasCopyRect, ColumnOntoItselfWidensFromTheOriginal) {
    TBitmap bitmap(4, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            std::uint32_t word = std::uint32_t(10 * y + x);
            std::memcpy(bitmap.ScanLine(y) + x * 4, &word, 4);
        }
    }
    // Column 1 is stretched over columns 0 and 1 and is thus read and written in one call; both
    // must get its original value.
    bitmap.Canvas().CopyRect({0, 0, 2, 3}, bitmap, {1, 0, 2, 3});
    for (int y = 0; y < 3; ++y) {
        // The word's low byte is stored first, where blue lies, and Pixel returns blue in bits 16
        // to 23.
        EXPECT_EQ(Pixel(bitmap, 0, y), std::uint32_t(10 * y + 1) << 16);
        EXPECT_EQ(Pixel(bitmap, 1, y), std::uint32_t(10 * y + 1) << 16);
        EXPECT_EQ(Pixel(bitmap, 2, y), std::uint32_t(10 * y + 2) << 16);
    }
}

TEST(CanvasText, MeasuresWindows1251Text) {
    TBitmap bitmap(10, 10);
    TCanvas& canvas = bitmap.Canvas();
    int height = canvas.TextHeight("Game");
    EXPECT_GE(height, 11);
    EXPECT_LE(height, 16);
    // Empty text still has the height of a line, though its width is zero.
    EXPECT_EQ(canvas.TextHeight(""), height);
    EXPECT_EQ(canvas.TextWidth(""), 0);
    EXPECT_GT(canvas.TextWidth("Exit"), 10);
    EXPECT_LT(canvas.TextWidth("Exit"), canvas.TextWidth("Exit Exit"));
    std::string russian = Utf8ToCp1251("Рекорды");
    // Windows-1251 uses one byte a letter, so seven letters give seven bytes, where UTF-8 needs
    // fourteen.
    ASSERT_EQ(russian.size(), 7u);
    // If the Russian letters were drawn as question marks the two widths would be equal.
    EXPECT_NE(canvas.TextWidth(russian), canvas.TextWidth("???????"));
}

TEST(CanvasText, DrawsOpaquelyInsideItsBox) {
    TBitmap bitmap(80, 30);
    Fill(bitmap, 0xAA777777);
    TCanvas& canvas = bitmap.Canvas();
    canvas.BrushColor = 0xFFFFFF;
    canvas.FontColor = 0x000000;
    canvas.TextOut(5, 4, "Game");
    int right = 5 + canvas.TextWidth("Game");
    int bottom = 4 + canvas.TextHeight("Game");
    int dark = 0;
    int light = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 80; ++x) {
            bool inside = x >= 5 && x < right && y >= 4 && y < bottom;
            std::uint32_t word = Pixel(bitmap, x, y);
            if (!inside) {
                EXPECT_EQ(word, 0xAA777777u) << x << "," << y;
                continue;
            }
            // Inside the box background and letters alike are written with a zero fourth byte, so
            // none of the 0xAA fill may remain.
            EXPECT_EQ(word >> 24, 0u);
            // Dark allows for softened letter edges by taking a low byte under 0x40, while light
            // counts pure white only.
            dark += (word & 0xFF) < 0x40;
            light += word == 0xFFFFFF;
        }
    }
    EXPECT_GT(dark, 10);
    EXPECT_GT(light, dark);
}

TEST(CanvasText, ClipsAtTheBitmapEdges) {
    TBitmap bitmap(30, 30);
    Fill(bitmap, 0xAA777777);
    TCanvas& canvas = bitmap.Canvas();
    int width = canvas.TextWidth("Exit");
    int height = canvas.TextHeight("Exit");
    // The first text loses its left and top parts, so its box ends at width - 6 and height - 5;
    // the second is expected to run over the right and bottom edges.
    canvas.TextOut(-6, -5, "Exit");
    canvas.TextOut(20, 22, "Exit");
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            bool inFirst = x < width - 6 && y < height - 5;
            bool inSecond = x >= 20 && y >= 22;
            // Only the fourth byte is compared: zero inside either box and 0xAA elsewhere,
            // whatever the letters look like.
            EXPECT_EQ(Pixel(bitmap, x, y) >> 24, inFirst || inSecond ? 0u : 0xAAu) << x << "," << y;
        }
    }
}

// The canvas keeps the texts it drew; a kept text must still follow the brush it is drawn on and
// give the same pixels each time.
TEST(CanvasText, RedrawnTextIsTheSameAndFollowsTheBrush) {
    TBitmap first(40, 20);
    TBitmap again(40, 20);
    TCanvas& canvas = first.Canvas();
    canvas.TextOut(2, 3, "Exit");
    canvas.BrushColor = 0x00FF00;
    canvas.TextOut(2, 3, "Exit");
    // The top left pixel of the box is expected to be background, so it shows whether the kept
    // text took the new brush.
    EXPECT_EQ(Pixel(first, 2, 3), 0x0000FF00u) << "drawn on the new brush colour";
    canvas.BrushColor = 0xFFFFFF;
    canvas.TextOut(2, 3, "Exit");
    // A canvas that draws the text once with its default colours is the reference for the one that
    // drew it three times.
    again.Canvas().TextOut(2, 3, "Exit");
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(Pixel(first, x, y), Pixel(again, x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(canvas.TextWidth("Exit"), again.Canvas().TextWidth("Exit"));
}
