// tbt_test.cpp: the raster image's sizing, pixel access and conversions to and from bitmaps and
// "GDBT" records.
#include "graphics/packstream.h"
#include "graphics/tbt.h"
#include "platform/bitmap.h"
#include "platform/memstream.h"
#include "tests/support/setbgr.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// A w x h image whose every pixel is different, alpha included.
TBT Pattern(int w, int h) {
    TBT image;
    image.SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The product wraps modulo 2^32, and below 2^30 pixels no two products are equal; the
            // XOR, applied after the multiplication, keeps them distinct. Pixel (0, 0) becomes
            // 0x01020304 ^ 0xA5 = 0x010203A1.
            image.PutPixel(x, y, 0x01020304u * static_cast<std::uint32_t>(y * w + x + 1) ^ 0xA5u);
        }
    }
    return image;
}

// Appends the value low byte first. The cast to unsigned makes a negative value shift as its two's
// complement bits: 10 gives 0A 00 00 00 and -1 gives four FF bytes.
void PutInt32(TBytes& out, std::int32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
    }
}

// Builds a 20-byte header and then the data: signature, width, height, the packed flag with three
// zero bytes, and the data length, four bytes each. The length is a parameter of its own so that a
// record can declare more or less data than it carries.
TBytes Record(std::int32_t w, std::int32_t h, std::uint8_t packed, const TBytes& data,
              std::int32_t dataLength) {
    TBytes record = {'G', 'D', 'B', 'T'};
    PutInt32(record, w);
    PutInt32(record, h);
    record.insert(record.end(), {packed, 0, 0, 0});
    PutInt32(record, dataLength);
    record.insert(record.end(), data.begin(), data.end());
    return record;
}

// The plain form: unpacked pixels with a declared length that matches the data.
TBytes Record(std::int32_t w, std::int32_t h, const TBytes& data) {
    return Record(w, h, 0, data, static_cast<std::int32_t>(data.size()));
}

void LoadRecord(TBT& image, const TBytes& bytes) {
    TMemoryStream stream;
    stream.Bytes = bytes;
    image.LoadFromStream(stream);
}

} // namespace

TEST(TBT, NewImageIsEmptyAndReadsZeroEverywhere) {
    TBT image;
    EXPECT_EQ(image.Width, 0);
    EXPECT_EQ(image.Height, 0);
    EXPECT_EQ(image.RowBytes, 0);
    EXPECT_TRUE(image.Pixels.empty());
    EXPECT_EQ(image.GetPixel(0, 0), 0u);
    // Writing to an empty image must neither fail nor make room for the pixel.
    image.PutPixel(0, 0, 7);
    EXPECT_TRUE(image.Pixels.empty());
}

TEST(TBT, SetSizeDiscardsOldPixelsAndZeroesTheNewOnes) {
    TBT image = Pattern(5, 5);
    image.SetSize(3, 2);
    // Three pixels of four bytes each make a row of 12.
    EXPECT_EQ(image.RowBytes, 12);
    EXPECT_EQ(image.Pixels, std::vector<std::uint32_t>(6, 0));
    // A negative width counts as zero, which leaves no pixels even though the height is positive.
    image.SetSize(-4, 3);
    EXPECT_EQ(image.Width, 0);
    EXPECT_TRUE(image.Pixels.empty());
}

TEST(TBT, ClearZeroesEveryPixel) {
    TBT image = Pattern(4, 3);
    image.Clear();
    EXPECT_EQ(image.Pixels, std::vector<std::uint32_t>(12, 0));
    EXPECT_EQ(image.Width, 4);
}

TEST(TBT, PixelAccessOutsideTheImageIsIgnored) {
    TBT image;
    image.SetSize(3, 2);
    // A check of the flat index alone would not do: in this 3 x 2 image (3, 0) would work out to
    // index 3, which is the valid pixel (0, 1). Each coordinate has to be checked by itself, and
    // before any arithmetic that INT_MIN or INT_MAX could overflow.
    const int outside[][2] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT_MIN, 0}, {0, INT_MAX}};
    for (const auto& xy : outside) {
        image.PutPixel(xy[0], xy[1], 0xDEADBEEF);
        EXPECT_EQ(image.GetPixel(xy[0], xy[1]), 0u);
    }
    EXPECT_EQ(image.Pixels, std::vector<std::uint32_t>(6, 0));
    image.PutPixel(2, 1, 0xDEADBEEF);
    EXPECT_EQ(image.GetPixel(2, 1), 0xDEADBEEFu);
    // Rows lie one after the other from the top: 1 * 3 + 2 = 5.
    EXPECT_EQ(image.Pixels[5], 0xDEADBEEFu);
}

TEST(LoadFromBitmap, TwentyFourBitPureRedIsTheOnlyTransparentColour) {
    struct TCase {
        std::uint8_t R, G, B;
        std::uint32_t Word;
    };
    // The word holds red in its low byte, then green, then blue, with alpha on top, so 12 34 56
    // becomes 0xFF563412. Only the exact colour 255, 0, 0 gets alpha 0; a difference of one in red
    // or blue already makes the pixel opaque.
    const TCase cases[] = {
        {255, 0, 0, 0x000000FFu},     {254, 0, 0, 0xFF0000FEu}, {0, 0, 0, 0xFF000000u},
        {255, 255, 255, 0xFFFFFFFFu}, {255, 0, 1, 0xFF0100FFu}, {0x12, 0x34, 0x56, 0xFF563412u},
    };
    TBitmap bitmap(6, 1, TPixelFormat::Bits24);
    for (int i = 0; i < 6; ++i) {
        SetBgr(bitmap, i, 0, cases[i].B, cases[i].G, cases[i].R);
    }
    TBT image;
    image.LoadFromBitmap(bitmap);
    ASSERT_EQ(image.Width, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(image.GetPixel(i, 0), cases[i].Word) << i;
    }
}

TEST(LoadFromBitmap, OtherFormatsAreConvertedToTwentyFourBitInPlace) {
    for (TPixelFormat format : {TPixelFormat::Bits8, TPixelFormat::Bits16}) {
        TBitmap bitmap(3, 2, format);
        TBT image;
        image.LoadFromBitmap(bitmap);
        // The caller's own bitmap is changed by the load, so its former format is gone afterwards.
        EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::Bits24);
        EXPECT_EQ(image.Width, 3);
        EXPECT_EQ(image.Height, 2);
        EXPECT_EQ(image.GetPixel(2, 1), 0xFF000000u);
    }
}

TEST(LoadFromBitmap, ThirtyTwoBitKeepsTheFourthByteAsAlpha) {
    TBitmap bitmap(2, 2, TPixelFormat::Bits32);
    // Bitmap bytes run blue, green, red, alpha, while the image's word has red lowest. The bytes
    // 10 20 30 00 therefore give 0x00102030.
    const std::uint8_t first[] = {0x10, 0x20, 0x30, 0x00};
    const std::uint8_t last[] = {0x00, 0x00, 0xFF, 0x7F};
    std::memcpy(bitmap.ScanLine(0), first, 4);
    std::memcpy(bitmap.ScanLine(1) + 4, last, 4);
    TBT image;
    image.LoadFromBitmap(bitmap);
    EXPECT_EQ(image.GetPixel(0, 0), 0x00102030u);
    // Pure red stays visible here with its alpha of 7F: the transparent colour is a rule for
    // 24-bit sources only.
    EXPECT_EQ(image.GetPixel(1, 1), 0x7F0000FFu);
    EXPECT_EQ(image.GetPixel(1, 0), 0u);
}

TEST(CopyToBitmap, RoundTripThroughThirtyTwoBitsKeepsEveryWord) {
    const TBT image = Pattern(7, 3);
    // Starts with another size and format, both of which the copy has to replace.
    TBitmap bitmap(1, 1, TPixelFormat::Bits24);
    image.CopyToBitmap(bitmap);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::Bits32);
    // The last pixel of the last row, at four bytes a pixel. Its first byte is blue, taken from
    // bits 16 to 23 of the word.
    const std::uint8_t* p = bitmap.ScanLine(2) + 4 * 6;
    const std::uint32_t word = image.GetPixel(6, 2);
    EXPECT_EQ(p[0], (word >> 16) & 0xFF);
    EXPECT_EQ(p[2], word & 0xFF);
    EXPECT_EQ(p[3], word >> 24);
    TBT back;
    back.LoadFromBitmap(bitmap);
    EXPECT_EQ(back.Pixels, image.Pixels);
}

TEST(CopyToBitmapFast, WritesTheSameBytesAsCopyToBitmap) {
    const int sizes[][2] = {{1, 1}, {3, 2}, {4, 4}, {5, 3}, {8, 1}, {13, 7}, {684, 3}, {0, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        const TBT image = Pattern(size[0], size[1]);
        TBitmap slow(9, 9, TPixelFormat::Bits24);
        image.CopyToBitmap(slow);
        // The window's surface lies top-down, the frame bitmap bottom-up: both get the same rows.
        for (TRowOrder order : {TRowOrder::BottomUp, TRowOrder::TopDown}) {
            // The size and format again differ from the image's, so the fast copy also has to set
            // up the target itself.
            TBitmap fast(2, 5, TPixelFormat::Bits16, order);
            image.CopyToBitmapFast(fast);
            ASSERT_EQ(fast.PixelFormat(), TPixelFormat::Bits32);
            ASSERT_EQ(fast.Width(), size[0]);
            ASSERT_EQ(fast.Height(), size[1]);
            for (int y = 0; y < size[1]; ++y) {
                // ScanLine(y) names the same picture row in either row order, so the rows can be
                // compared one by one however they lie in memory.
                EXPECT_EQ(std::memcmp(fast.ScanLine(y), slow.ScanLine(y), 4 * size[0]), 0) << y;
            }
        }
    }
}

TEST(LoadFromStream, RejectedRecordsLeaveTheImageAsItWas) {
    // Valid except for the last letter of its signature, so nothing else can be the cause of the
    // refusal.
    TBytes gdbl = Record(1, 1, {1, 2, 3, 4});
    gdbl[3] = 'L';
    // A record without data is just its 20-byte header; dropping one byte leaves it incomplete.
    TBytes short19 = Record(0, 0, {});
    short19.pop_back();
    struct TCase {
        const char* Name;
        TBytes Bytes;
    };
    const TCase cases[] = {
        {"empty", {}},
        {"19 bytes", short19},
        {"signature GDBL", gdbl},
        {"1000 data bytes declared in 500", Record(10, 10, 0, TBytes(480, 1), 1000)},
        {"negative width", Record(-1, 1, {1, 2, 3, 4})},
        {"negative height", Record(1, -1, {1, 2, 3, 4})},
        {"negative data length", Record(1, 1, 0, {1, 2, 3, 4}, -4)},
        {"size past 32 bits", Record(65536, 8192, {1, 2, 3, 4})},
        {"size just past 31 bits", Record(32768, 16384, {1, 2, 3, 4})},
        {"a pixel past 4096 x 4096", Record(4097, 4096, {1, 2, 3, 4})},
        {"sizes whose product overflows 64 bits", Record(0x7FFFFFFF, 0x7FFFFFFF, {1, 2, 3, 4})},
        {"an empty picture a row too wide to count", Record(0x7B000000, 0, {})},
        {"a strip one past 65536", Record(65537, 1, {1, 2, 3, 4})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // No case declares 2 x 3, so a load that resized the image before refusing the record
        // would be noticed.
        TBT image = Pattern(2, 3);
        const std::vector<std::uint32_t> before = image.Pixels;
        LoadRecord(image, c.Bytes);
        EXPECT_EQ(image.Width, 2);
        EXPECT_EQ(image.Height, 3);
        EXPECT_EQ(image.Pixels, before);
    }
}

TEST(LoadFromStream, TakesThe4096By4096PictureOfAShortRecord) {
    TBT image;
    // The picture takes 4096 * 4096 * 4 = 67108864 bytes and the record brings four. Too little
    // data is no reason to refuse a record, and this size is still within the limit that 4097 x
    // 4096 breaks.
    LoadRecord(image, Record(4096, 4096, {1, 2, 3, 4}));
    EXPECT_EQ(image.Width, 4096);
    EXPECT_EQ(image.Height, 4096);
}

TEST(LoadFromStream, TakesAtMostTheImageBytesAndZeroFillsTheRest) {
    const TBytes data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    struct TCase {
        std::int32_t DataLength;
        std::uint32_t Second;
    };
    // The image needs 2 * 1 * 4 = 8 bytes, and 12 are there each time. A declared length of 4
    // fills only the first pixel, and 12 is cut to the 8 that fit.
    const TCase cases[] = {{8, 0x08070605u}, {4, 0}, {12, 0x08070605u}, {0, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.DataLength);
        // Starts larger and with nonzero pixels, so any old content left where the data ends would
        // show.
        TBT image = Pattern(5, 5);
        LoadRecord(image, Record(2, 1, 0, data, c.DataLength));
        ASSERT_EQ(image.Width, 2);
        ASSERT_EQ(image.Height, 1);
        EXPECT_EQ(image.GetPixel(0, 0), c.DataLength >= 4 ? 0x04030201u : 0u);
        EXPECT_EQ(image.GetPixel(1, 0), c.Second);
    }
}

TEST(LoadFromStream, PackedPixelsAreUnpacked) {
    TMemoryStream pixels;
    pixels.Bytes = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    PackStream(pixels);
    TBT image;
    // The declared length is that of the packed bytes, not of the eight they unpack to.
    LoadRecord(image, Record(1, 2, 1, pixels.Bytes, static_cast<std::int32_t>(pixels.Size())));
    EXPECT_EQ(image.GetPixel(0, 0), 0x44332211u);
    EXPECT_EQ(image.GetPixel(0, 1), 0x88776655u);
}

TEST(LoadFromStream, CorruptPackedPixelsRaiseAfterTheImageWasResized) {
    TBT image = Pattern(3, 3);
    // A flag of 7 is taken as packed, just as 1 is. The header is acceptable, so the image is
    // already resized and zeroed when unpacking raises: unlike after a refused record, the old
    // picture is lost.
    EXPECT_THROW(LoadRecord(image, Record(2, 2, 7, {'n', 'o', 'p', 'e'}, 4)), EDecompressionError);
    EXPECT_EQ(image.Width, 2);
    EXPECT_EQ(image.Pixels, std::vector<std::uint32_t>(4, 0));
}
