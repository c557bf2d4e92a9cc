// bitmap_test.cpp: row layout, resizing and format conversion of the platform bitmap.
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "tests/support/setbgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

// Returns the bytes of one pixel as they lie in memory, so the length depends on the format: one
// for Bits8, two for Bits16, three for Bits24 and four for Bits32. The row goes through ScanLine,
// so y counts from the top of the picture in either row order.
std::vector<std::uint8_t> PixelBytes(const TBitmap& bitmap, int x, int y) {
    int step = TBitmap::BytesPerPixel(bitmap.PixelFormat());
    const std::uint8_t* p = bitmap.ScanLine(y) + x * step;
    return {p, p + step};
}

} // namespace

TEST(BitmapLayout, RowsArePaddedToFourBytes) {
    // The expected length is width times bytes per pixel, rounded up to a multiple of four: five
    // 24-bit pixels take 15 bytes and give 16, three 16-bit pixels take 6 and give 8.
    const std::vector<std::tuple<int, TPixelFormat, int>> cases = {
        {1, TPixelFormat::Bits8, 4},   {5, TPixelFormat::Bits8, 8},   {3, TPixelFormat::Bits16, 8},
        {2, TPixelFormat::Bits16, 4},  {3, TPixelFormat::Bits24, 12}, {4, TPixelFormat::Bits24, 12},
        {5, TPixelFormat::Bits24, 16}, {3, TPixelFormat::Bits32, 12},
    };
    for (auto [width, format, expected] : cases) {
        TBitmap bitmap(width, 2, format);
        EXPECT_EQ(bitmap.BytesPerLine(), expected) << width;
        EXPECT_EQ(TBitmap::LineBytes(width, format), expected) << width;
    }
}

TEST(BitmapLayout, ScanLineZeroIsTheLastRowInMemory) {
    TBitmap bitmap(3, 4, TPixelFormat::Bits24);
    for (int y = 0; y < 4; ++y) {
        // With four rows, picture row 0 starts three lines into the buffer and row 3 starts at its
        // beginning.
        EXPECT_EQ(bitmap.ScanLine(y), bitmap.DibBits() + (3 - y) * bitmap.BytesPerLine());
    }
    SetBgr(bitmap, 2, 0, 1, 2, 3);
    // Pixel 2 of a 24-bit row starts at byte 2 * 3 = 6. Blue is stored first and red third, hence
    // the 1 and the 3 below.
    const std::uint8_t* lastInMemory = bitmap.DibBits() + 3 * bitmap.BytesPerLine() + 6;
    EXPECT_EQ(lastInMemory[0], 1);
    EXPECT_EQ(lastInMemory[2], 3);
}

TEST(BitmapLayout, TopDownScanLineZeroIsTheFirstRowInMemory) {
    TBitmap bitmap(3, 4, TPixelFormat::Bits24, TRowOrder::TopDown);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(bitmap.ScanLine(y), bitmap.DibBits() + y * bitmap.BytesPerLine());
        EXPECT_EQ(bitmap.LineOffset(y), std::size_t(y * bitmap.BytesPerLine()));
    }
}

// Growing, shrinking and converting keep each picture row where it was, in either row order.
TEST(BitmapLayout, ResizeAndConversionKeepPictureRowsInEitherOrder) {
    for (TRowOrder order : {TRowOrder::BottomUp, TRowOrder::TopDown}) {
        TBitmap bitmap(2, 3, TPixelFormat::Bits24, order);
        for (int y = 0; y < 3; ++y) {
            // Column 1 gets blue 1, 11 and 21, so a row that moved would show the wrong number.
            SetBgr(bitmap, 1, y, std::uint8_t(10 * y + 1), 0, 0);
        }
        // The three steps change the line length, the pixel size and the height in turn. In a
        // bottom-up bitmap a new height also moves each picture row to another offset, so the
        // bytes cannot just be kept in place.
        bitmap.SetSize(4, 5);
        bitmap.SetPixelFormat(TPixelFormat::Bits32);
        bitmap.SetHeight(2);
        EXPECT_EQ(bitmap.RowOrder(), order);
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(PixelBytes(bitmap, 1, y),
                      (std::vector<std::uint8_t>{std::uint8_t(10 * y + 1), 0, 0, 0}))
                << y;
            // Column 3 exists only since the picture grew, so it must hold zeros.
            EXPECT_EQ(PixelBytes(bitmap, 3, y), (std::vector<std::uint8_t>{0, 0, 0, 0})) << y;
        }
    }
}

TEST(BitmapLayout, ScanLineOutsideThePictureRaises) {
    TBitmap bitmap(2, 2);
    // Valid rows run from 0 to Height - 1, so -1 and 2 both raise for two rows, and an empty
    // bitmap has no valid row.
    EXPECT_THROW(bitmap.ScanLine(-1), std::out_of_range);
    EXPECT_THROW(bitmap.ScanLine(2), std::out_of_range);
    TBitmap empty;
    EXPECT_THROW(empty.ScanLine(0), std::out_of_range);
}

TEST(BitmapSize, ResizeKeepsTheTopLeftOverlapAndZeroesTheRest) {
    TBitmap bitmap(3, 3, TPixelFormat::Bits24);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            SetBgr(bitmap, x, y, std::uint8_t(10 * y + x), 7, 9);
        }
    }
    // Narrower and taller at once: the line shrinks from 12 bytes to 8, so the rows have to be
    // repacked, and the overlap is two columns by three rows.
    bitmap.SetSize(2, 4);
    EXPECT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Height(), 4);
    EXPECT_EQ(bitmap.BytesPerLine(), 8);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(PixelBytes(bitmap, x, y),
                      (std::vector<std::uint8_t>{std::uint8_t(10 * y + x), 7, 9}));
        }
    }
    EXPECT_EQ(PixelBytes(bitmap, 0, 3), (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(PixelBytes(bitmap, 1, 3), (std::vector<std::uint8_t>{0, 0, 0}));

    // A width of zero drops the pixels for good; widening again must give a zeroed column and not
    // the old bytes.
    bitmap.SetWidth(0);
    EXPECT_EQ(bitmap.Width(), 0);
    bitmap.SetWidth(1);
    EXPECT_EQ(PixelBytes(bitmap, 0, 0), (std::vector<std::uint8_t>{0, 0, 0}));
}

TEST(BitmapSize, NegativeSizeGivesAnEmptyPicture) {
    // Negative sizes count as zero, both in the constructor and in SetSize.
    TBitmap bitmap(-3, 5);
    EXPECT_EQ(bitmap.Width(), 0);
    bitmap.SetSize(4, -1);
    EXPECT_EQ(bitmap.Height(), 0);
}

TEST(BitmapFormat, ConversionsBetweenFormats) {
    struct TCase {
        TPixelFormat From;
        std::vector<std::uint8_t> Pixel;
        TPixelFormat To;
        std::vector<std::uint8_t> Expected;
    };
    // A fourth byte is added as zero and dropped on the way back. A grey level is copied into the
    // three colours, and {30, 60, 90} becomes their mean, 60. Into 16 bits, {255, 8, 255} gives
    // blue 31, green 1 and red 31, which is 0x7C3F, stored low byte first.
    const std::vector<TCase> cases = {
        {TPixelFormat::Bits24, {10, 20, 30}, TPixelFormat::Bits32, {10, 20, 30, 0}},
        {TPixelFormat::Bits32, {10, 20, 30, 77}, TPixelFormat::Bits24, {10, 20, 30}},
        {TPixelFormat::Bits8, {99}, TPixelFormat::Bits24, {99, 99, 99}},
        {TPixelFormat::Bits8, {99}, TPixelFormat::Bits32, {99, 99, 99, 0}},
        {TPixelFormat::Bits24, {30, 60, 90}, TPixelFormat::Bits8, {60}},
        // 5-5-5 with blue in the low bits: blue 31, green 0, red 1.
        {TPixelFormat::Bits16, {0x1F, 0x04}, TPixelFormat::Bits24, {255, 0, 8}},
        {TPixelFormat::Bits24, {255, 8, 255}, TPixelFormat::Bits16, {0x3F, 0x7C}},
        {TPixelFormat::Bits32, {1, 2, 3, 4}, TPixelFormat::Bits32, {1, 2, 3, 4}},
    };
    for (const TCase& c : cases) {
        TBitmap bitmap(3, 2, c.From);
        // The pixel goes to column 2 of the bottom row, so the conversion has to get both the
        // column step and the line length right.
        std::memcpy(bitmap.ScanLine(1) + 2 * c.Pixel.size(), c.Pixel.data(), c.Pixel.size());
        bitmap.SetPixelFormat(c.To);
        EXPECT_EQ(bitmap.PixelFormat(), c.To);
        EXPECT_EQ(bitmap.BytesPerLine(), TBitmap::LineBytes(3, c.To));
        EXPECT_EQ(PixelBytes(bitmap, 2, 1), c.Expected) << int(c.From) << " to " << int(c.To);
        // The untouched corner pixel must stay zero, so a conversion may not spill into its
        // neighbours.
        EXPECT_EQ(PixelBytes(bitmap, 0, 0), std::vector<std::uint8_t>(c.Expected.size(), 0));
    }
}

TEST(BitmapFormat, SixteenBitRoundTripKeepsFiveBitLevels) {
    TBitmap bitmap(32, 1, TPixelFormat::Bits24);
    for (int level = 0; level < 32; ++level) {
        // The low three bits are zero, so nothing is lost when the value is cut to five bits.
        std::uint8_t v = std::uint8_t(level << 3);
        SetBgr(bitmap, level, 0, v, v, v);
    }
    bitmap.SetPixelFormat(TPixelFormat::Bits16);
    bitmap.SetPixelFormat(TPixelFormat::Bits24);
    for (int level = 0; level < 32; ++level) {
        // Widening repeats the top bits at the bottom so that the full range is reached: level 31
        // gives 248 | 7 = 255, level 4 gives 32 | 1 = 33. The result can therefore differ from the
        // value that went in.
        std::uint8_t widened = std::uint8_t((level << 3) | (level >> 2));
        EXPECT_EQ(PixelBytes(bitmap, level, 0),
                  (std::vector<std::uint8_t>{widened, widened, widened}));
    }
}

TEST(BitmapCanvas, OneCanvasThatFollowsTheBitmapSize) {
    TBitmap bitmap(2, 2, TPixelFormat::Bits32);
    TCanvas& canvas = bitmap.Canvas();
    // The reference taken before the resize is used after it, so the bitmap must keep the same
    // canvas object and not make a new one.
    EXPECT_EQ(&canvas, &bitmap.Canvas());
    bitmap.SetSize(5, 3);
    EXPECT_EQ(canvas.ClipRect().Right, 5);
    EXPECT_EQ(canvas.ClipRect().Bottom, 3);
}
