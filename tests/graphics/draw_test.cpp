// draw_test.cpp: the clipped drawing operations of the raster image: alpha blend, keyed copies
// (also from a table of runs) and the bitmap-to-bitmap pixel copy.
#include "graphics/tbt.h"
#include "platform/bitmap.h"
#include "tests/support/filled.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace {

using std::uint32_t;

// Checks pixel by pixel what the drawing operations leave in a destination, both where they draw
// and where they must not. One group of tests runs a shared table of operations over many
// positions and derives each expected pixel from the source coordinates. Others give single rows
// with hand-worked results, or compare a fast path with a plainer one: the run table against the
// keyed copy. Destinations mostly start filled with one known colour, so a stray write shows as a
// changed pixel.
constexpr uint32_t Backdrop = 0x80402010u;

// The assignment replaces the whole pixel vector, so its length must stay Width * Height; taking
// the width from the words keeps that true for a one-row image.
TBT Row(const std::vector<uint32_t>& words) {
    TBT image;
    image.SetSize(static_cast<int>(words.size()), 1);
    image.Pixels = words;
    return image;
}

// Opaque, and every pixel tells where it came from.
TBT Numbered(int w, int h) {
    TBT image;
    image.SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Coordinates are stored from one, so (0, 0) becomes 0xFF000101 and no pixel has a
            // zero in its low two bytes. The DrawAlpha expectation relies on this when it
            // subtracts one from each. Sides up to 255 fit their byte.
            image.PutPixel(x, y, 0xFF000000u | static_cast<uint32_t>(y + 1) << 8 | (x + 1));
        }
    }
    return image;
}

using TDraw = std::function<void(const TBT& src, TBT& dst, int x, int y)>;

// Result sees only the source pixel, so it holds only for a destination that was filled with
// Backdrop and a source made by Numbered.
struct TOperation {
    const char* Name;
    TDraw Draw;
    // What a backdrop pixel becomes under a source pixel of Numbered.
    std::function<uint32_t(uint32_t)> Result;
};

// The key 0x000000FF matches no pixel of Numbered, whose second byte is at least 1. Nothing is
// skipped for its colour, and a pixel left as Backdrop can only come from clipping.
const TOperation Operations[] = {
    {"DrawAlpha", [](const TBT& s, TBT& d, int x, int y) { s.DrawAlpha(d, x, y); },
     [](uint32_t s) {
         // Opaque colours land one lower (c * 255 >> 8); the backdrop's alpha 0x80 becomes 0x7F.
         return 0x7F000000u | (((s >> 8) & 0xFF) - 1) << 8 | ((s & 0xFF) - 1);
     }},
    {"DrawKeyed", [](const TBT& s, TBT& d, int x, int y) { s.DrawKeyed(d, x, y, 0x000000FFu); },
     [](uint32_t s) { return (Backdrop & 0xFF000000u) | (s & 0x00FFFFFFu); }},
    {"DrawRectKeyed",
     [](const TBT& s, TBT& d, int x, int y) {
         // The four numbers after the position are the source rectangle, here the whole image, so
         // the clipping is the same as for the other two operations.
         s.DrawRectKeyed(d, x, y, 0, 0, s.Width, s.Height, 0x000000FFu);
     },
     [](uint32_t s) { return s; }},
};

// Destination pixels inside [first, last) on both axes come from source pixel (dx - x, dy - y);
// every other pixel is untouched.
void ExpectPlaced(const TOperation& op, const TBT& src, const TBT& dst, int x, int y, int firstX,
                  int lastX, int firstY, int lastY) {
    for (int dy = 0; dy < dst.Height; ++dy) {
        for (int dx = 0; dx < dst.Width; ++dx) {
            const bool inside = dx >= firstX && dx < lastX && dy >= firstY && dy < lastY;
            // The subtraction runs only for inside pixels. At INT_MIN the inside range is empty,
            // so dx - x, which would overflow, is never evaluated.
            const uint32_t expected = inside ? op.Result(src.GetPixel(dx - x, dy - y)) : Backdrop;
            ASSERT_EQ(dst.GetPixel(dx, dy), expected) << "at " << dx << ", " << dy;
        }
    }
}

} // namespace

TEST(Clipping, EveryOperationDrawsExactlyThePartInsideTheDestination) {
    struct TPlace {
        int X, Y;
        int FirstX, LastX, FirstY, LastY;
    };
    // The ranges follow from a 10 by 10 source on a 20 by 20 destination: at -9 only source column
    // 9 is visible, in column 0, giving [0, 1); at 20 or -10 the image just misses. The INT_MAX
    // and INT_MIN rows catch clipping that adds the size to the position and overflows.
    const TPlace places[] = {
        {-5, -5, 0, 5, 0, 5},           {15, 15, 15, 20, 15, 20}, {-5, 15, 0, 5, 15, 20},
        {15, -5, 15, 20, 0, 5},         {3, 4, 3, 13, 4, 14},     {-9, 0, 0, 1, 0, 10},
        {19, 19, 19, 20, 19, 20},       {20, 0, 0, 0, 0, 0},      {0, 20, 0, 0, 0, 0},
        {-10, 0, 0, 0, 0, 0},           {0, -10, 0, 0, 0, 0},     {INT_MAX, INT_MAX, 0, 0, 0, 0},
        {INT_MIN, INT_MIN, 0, 0, 0, 0},
    };
    const TBT src = Numbered(10, 10);
    for (const TOperation& op : Operations) {
        for (const TPlace& p : places) {
            SCOPED_TRACE(testing::Message() << op.Name << " at " << p.X << ", " << p.Y);
            TBT dst = Filled(20, 20, Backdrop);
            op.Draw(src, dst, p.X, p.Y);
            ExpectPlaced(op, src, dst, p.X, p.Y, p.FirstX, p.LastX, p.FirstY, p.LastY);
        }
    }
}

TEST(Clipping, EmptyImagesDrawNothingAndReceiveNothing) {
    const TBT empty;
    const TBT src = Numbered(3, 3);
    for (const TOperation& op : Operations) {
        SCOPED_TRACE(op.Name);
        TBT dst = Filled(4, 4, Backdrop);
        op.Draw(empty, dst, 0, 0);
        EXPECT_EQ(dst.Pixels, Filled(4, 4, Backdrop).Pixels);
        TBT nothing;
        op.Draw(src, nothing, 0, 0);
        EXPECT_TRUE(nothing.Pixels.empty());
    }
}

TEST(DrawAlpha, BlendsEachChannelWithTruncatingArithmetic) {
    struct TCase {
        const char* Name;
        uint32_t Src, Dst, Result;
    };
    // A channel becomes (s * a + d * (255 - a)) >> 8. For 200 over 100 at alpha 128 that is (25600
    // + 12700) >> 8 = 149, or 0x95. The destination's alpha becomes itself * 255 >> 8 whatever the
    // source alpha, so 0xFF gives 0xFE, except that a source alpha of 0 leaves the pixel
    // untouched.
    const TCase cases[] = {
        {"opaque white lands as 254", 0xFFFFFFFFu, 0xFF123456u, 0xFEFEFEFEu},
        {"opaque one lands as 0", 0xFF010101u, 0x00000000u, 0x00000000u},
        {"half over 100 from 200 is 149", 0x80C8C8C8u, 0xFF646464u, 0xFE959595u},
        {"channels blend apart", 0x80C80064u, 0x40006432u, 0x3F64314Au},
        {"transparent leaves alpha too", 0x00FFFFFFu, 0x7F123456u, 0x7F123456u},
        {"faint source barely shows", 0x02FF0000u, 0xFF000000u, 0xFE010000u},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Alone, and as one of four pixels blended together.
        for (int width : {1, 4, 7}) {
            // Width 7 mixes one group of four with a tail of three, so both must round alike.
            TBT src = Filled(width, 1, c.Src);
            TBT dst = Filled(width, 1, c.Dst);
            src.DrawAlpha(dst, 0, 0);
            EXPECT_EQ(dst.Pixels, std::vector<uint32_t>(width, c.Result)) << width;
        }
    }
}

TEST(DrawAlpha, MixedRowsMatchThePerChannelFormula) {
    std::vector<uint32_t> srcWords, dstWords;
    // The opaque test comes first, so pixel 20 is opaque although it divides by 5. Blocks of
    // opaque, clear and mixed alpha would take any shortcut for uniform groups as well as the
    // general path.
    for (uint32_t i = 0; i < 64; ++i) {
        // Opaque pixels 16 to 23, and transparent ones scattered among translucent ones.
        const uint32_t alpha = (i / 8 == 2) ? 255 : (i % 5 == 0) ? 0 : (i * 37) & 0xFF;
        srcWords.push_back(alpha << 24 | (i * 71 & 0xFF) << 16 | (i * 13 & 0xFF) << 8 | (255 - i));
        // With i below 64, i * 3 is at most 189 and needs no mask to stay inside its byte.
        dstWords.push_back((i * 29 & 0xFF) << 24 | (i * 3) << 16 | (i * 101 & 0xFF) << 8 | i);
    }
    TBT dst = Row(dstWords);
    Row(srcWords).DrawAlpha(dst, 0, 0);
    for (std::size_t i = 0; i < srcWords.size(); ++i) {
        const uint32_t s = srcWords[i], d = dstWords[i], a = s >> 24;
        uint32_t expected = d;
        if (a != 0) {
            // Pixel 1 traced: source alpha 37, blue 254 over 1 gives (254 * 37 + 1 * 218) >> 8 =
            // 37, and destination alpha 29 becomes 29 * 255 >> 8 = 28.
            expected = ((d >> 24) * 255 >> 8) << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t sc = s >> shift & 0xFF, dc = d >> shift & 0xFF;
                expected |= ((sc * a + dc * (255 - a)) >> 8) << shift;
            }
        }
        EXPECT_EQ(dst.Pixels[i], expected) << "pixel " << i;
    }
}

TEST(DrawKeyed, DrawsColoursKeepsDestinationAlphaAndSkipsOnlyTheExactKey) {
    // Key, opaque red (differs in alpha), an ordinary colour, key again: across the four-pixel
    // groups and the tail.
    const std::vector<uint32_t> src = {0x000000FFu, 0xFF0000FFu, 0x12345678u, 0x000000FFu,
                                       0x000000FEu, 0x000000FFu, 0xFFFFFFFFu};
    const uint32_t back = 0x80ABCDEFu;
    // A drawn pixel joins the destination's top byte to the source's lower three: 0x12345678 over
    // 0x80ABCDEF gives 0x80345678. 0xFF0000FF is drawn because the key is compared in all 32 bits.
    const std::vector<uint32_t> expected = {back,        0x800000FFu, 0x80345678u, back,
                                            0x800000FEu, back,        0x80FFFFFFu};
    TBT dst = Filled(7, 1, back);
    Row(src).DrawKeyed(dst, 0, 0, 0x000000FFu);
    EXPECT_EQ(dst.Pixels, expected);
}

TEST(DrawKeyed, AllKeyGroupsLeaveTheDestinationAlone) {
    TBT dst = Filled(9, 2, Backdrop);
    // Nine pixels a row make two groups of nothing but key and one pixel over, so the tail is
    // tried as well.
    Filled(9, 2, 0x00FFFFFFu).DrawKeyed(dst, 0, 0, 0x00FFFFFFu);
    EXPECT_EQ(dst.Pixels, Filled(9, 2, Backdrop).Pixels);
}

// A ground picture as the landscape makes it, air 0x00FFFFFF: a row all air, a row all ground,
// runs touching either edge, runs of one to nine pixels across the four-pixel groups, and pixels
// that differ from the air only in their alpha or in one colour bit.
TBT GroundPicture() {
    const char* rows[] = {
        ".............", "#############", "#...........#", "#.#.#.#.#.#.#", ".....########",
        "#######......", "..##.###.####", "w.e.#########", "#########w...", "ee..........w",
    };
    TBT picture;
    picture.SetSize(13, 10);
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            const auto n = static_cast<uint32_t>(y * picture.Width + x);
            // The largest colour is 130 * 0x010203 = 0x830586, which neither carries into the
            // alpha byte nor reaches the air's 0xFFFFFF. The three alphas make sure that ground is
            // told from air by the full word, even when its alpha is 0 as the air's is.
            const uint32_t ground = (n % 3 == 0   ? 0xFF000000u
                                     : n % 3 == 1 ? 0xC8000000u
                                                  : 0u) |
                                    0x010203u * (n + 1);
            // The order must match the string ".#we" below: w is white with full alpha, e is the
            // air colour with its lowest bit cleared. Both count as ground.
            const uint32_t values[] = {0x00FFFFFFu, ground, 0xFFFFFFFFu, 0x00FFFFFEu};
            picture.PutPixel(x, y, values[std::string_view(".#we").find(rows[y][x])]);
        }
    }
    return picture;
}

TEST(KeyedSpans, DrawExactlyWhatTheKeyedCopyDrawsAtEveryPlace) {
    const TBT picture = GroundPicture();
    TKeyedSpans spans;
    spans.Build(picture, 0x00FFFFFFu);
    TBT backdrop;
    backdrop.SetSize(20, 14);
    for (std::size_t i = 0; i < backdrop.Pixels.size(); ++i) {
        // The multiplier is odd, so all pixels differ and a run that lands in the wrong place or
        // takes the wrong alpha cannot go unnoticed.
        backdrop.Pixels[i] = static_cast<uint32_t>(i * 0x9E3779B9u);
    }
    // The 13 by 10 picture fits the 20 by 14 backdrop exactly into its corner at (7, 4), shows one
    // column at -12, one row at -9 and one pixel at (19, 13), and just misses at -13, -10, 20 and
    // 14.
    const int places[][2] = {{0, 0},  {3, 2},   {7, 4},       {-5, -3},          {-12, 0},
                             {0, -9}, {19, 13}, {-13, 0},     {0, -10},          {20, 0},
                             {0, 14}, {10, -4}, {INT_MAX, 0}, {INT_MIN, INT_MIN}};
    for (const auto& place : places) {
        SCOPED_TRACE(testing::Message() << "at " << place[0] << ", " << place[1]);
        TBT keyed = backdrop;
        picture.DrawKeyed(keyed, place[0], place[1], 0x00FFFFFFu);
        TBT spanned = backdrop;
        spans.Draw(picture, spanned, place[0], place[1]);
        EXPECT_EQ(spanned.Pixels, keyed.Pixels);
    }
}

// Runs of the sky cut by runs of the ground in every way: a ground run inside a sky run, over the
// end of one and the start of the next, over several, and touching the edges.
TEST(KeyedSpans, SkyLeftOutUnderTheGroundGivesTheSamePicture) {
    const TBT ground = GroundPicture();
    TBT sky;
    sky.SetSize(ground.Width, ground.Height);
    for (int y = 0; y < sky.Height; ++y) {
        for (int x = 0; x < sky.Width; ++x) {
            // Every fifth pixel of a row is a hole, and the pattern moves one to the right with
            // each row: row 0 has holes at 0, 5 and 10, row 1 at 1, 6 and 11. The runs between
            // them so meet the ground's runs at changing offsets.
            const bool hole = (x * 7 + y * 3) % 5 == 0;
            sky.PutPixel(x, y,
                         hole ? 0x000000FFu : 0x40000000u | static_cast<uint32_t>(x << 8 | y));
        }
    }
    TKeyedSpans groundSpans;
    groundSpans.Build(ground, 0x00FFFFFFu);
    TKeyedSpans skySpans;
    skySpans.Build(sky, 0x000000FFu);
    // Both tables must be built before this, from pictures of equal size, and both be drawn at the
    // same place: the sky's runs now have gaps that only the ground fills.
    skySpans.LeaveOut(groundSpans);
    TBT keyed = Filled(sky.Width, sky.Height, Backdrop);
    sky.DrawKeyed(keyed, 0, 0, 0x000000FFu);
    ground.DrawKeyed(keyed, 0, 0, 0x00FFFFFFu);
    TBT spanned = Filled(sky.Width, sky.Height, Backdrop);
    skySpans.Draw(sky, spanned, 0, 0);
    // Copied before the ground is drawn, since afterwards the covered pixels would no longer tell
    // whether the sky had been there.
    TBT skyOnly = spanned;
    groundSpans.Draw(ground, spanned, 0, 0);
    EXPECT_EQ(spanned.Pixels, keyed.Pixels);
    // And the sky really was left out under the ground.
    for (std::size_t i = 0; i < ground.Pixels.size(); ++i) {
        if (ground.Pixels[i] != 0x00FFFFFFu) {
            // A drawn sky pixel has red 0 while Backdrop has 0x40, so the two cannot be confused.
            ASSERT_EQ(skyOnly.Pixels[i], Backdrop) << "pixel " << i;
        }
    }
}

TEST(KeyedSpans, AnUnbuiltTableOrAnEmptyPictureDrawsNothing) {
    const TBT picture = GroundPicture();
    TBT dst = Filled(13, 10, Backdrop);
    TKeyedSpans().Draw(picture, dst, 0, 0);
    TKeyedSpans empty;
    empty.Build(TBT(), 0x00FFFFFFu);
    empty.Draw(TBT(), dst, 0, 0);
    EXPECT_EQ(dst.Pixels, Filled(13, 10, Backdrop).Pixels);
}

TEST(DrawRectKeyed, ComparesColourOnlyAndWritesAllThirtyTwoBits) {
    const uint32_t magenta = 0x00FF00FFu;
    const std::vector<uint32_t> src = {0x12FF00FFu, 0x12FF00FEu, 0xFFFF00FFu,
                                       0x00000000u, 0x7F00FF00u, 0x12FF00FEu};
    // Unlike DrawKeyed, the key's alpha plays no part: 0x12FF00FF and 0xFFFF00FF are both skipped.
    // A zero pixel is drawn and clears the destination's alpha too.
    const std::vector<uint32_t> expected = {Backdrop,    0x12FF00FEu, Backdrop,
                                            0x00000000u, 0x7F00FF00u, 0x12FF00FEu};
    TBT dst = Filled(6, 1, Backdrop);
    Row(src).DrawRectKeyed(dst, 0, 0, 0, 0, 6, 1, magenta);
    EXPECT_EQ(dst.Pixels, expected);
}

TEST(DrawRectKeyed, CopiesTheChosenRectangleToThePlace) {
    const TBT src = Numbered(10, 10);
    TBT dst = Filled(8, 8, Backdrop);
    // The 4 by 3 rectangle at source (2, 3) goes to (5, -1). Its first row falls above the
    // destination and its last column beyond the right edge, so (5, 0) shows source (2, 4).
    src.DrawRectKeyed(dst, 5, -1, 2, 3, 4, 3, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 5 && y < 2;
            const uint32_t expected = inside ? src.GetPixel(x - 5 + 2, y + 1 + 3) : Backdrop;
            EXPECT_EQ(dst.GetPixel(x, y), expected) << x << ", " << y;
        }
    }
}

TEST(DrawRectKeyed, RectangleReachingOutsideTheSourceDrawsOnlyItsInnerPart) {
    const TBT src = Numbered(4, 4);
    TBT dst = Filled(6, 6, Backdrop);
    // Source columns -2 to 3 and rows 2 to 7 are asked for, and 0 to 3 and 2 to 3 exist. The
    // missing columns keep their room: source (0, 2) lands at (2, 0), not at (0, 0).
    src.DrawRectKeyed(dst, 0, 0, -2, 2, 6, 6, 0);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 2 && y < 2;
            const uint32_t expected = inside ? src.GetPixel(x - 2, y + 2) : Backdrop;
            EXPECT_EQ(dst.GetPixel(x, y), expected) << x << ", " << y;
        }
    }
}

TEST(CopyBitmapPixels, CopiesAllFourBytesOfTheOverlap) {
    TBitmap src(3, 2, TPixelFormat::Bits32);
    for (int y = 0; y < 2; ++y) {
        for (int i = 0; i < 12; ++i) {
            // The rows hold 1 to 12 and 17 to 28. No byte is zero, so a copied pixel always
            // differs from the zeros expected elsewhere.
            src.ScanLine(y)[i] = static_cast<std::uint8_t>(16 * y + i + 1);
        }
    }
    struct TCase {
        int X, Y;
    };
    const TCase cases[] = {{0, 0}, {-1, 0}, {0, -1}, {2, 3}, {3, 1}, {4, 0}, {0, 4}, {-3, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << ", " << c.Y);
        TBitmap dst(4, 4, TPixelFormat::Bits32);
        CopyBitmapPixels(src, dst, c.X, c.Y);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const int sx = x - c.X, sy = y - c.Y;
                const bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 2;
                const std::uint8_t* got = dst.ScanLine(y) + 4 * x;
                const std::uint8_t zero[4] = {};
                // The choice comes before ScanLine, so a row outside the source is never asked
                // for.
                const std::uint8_t* want = inside ? src.ScanLine(sy) + 4 * sx : zero;
                EXPECT_EQ(std::memcmp(got, want, 4), 0) << x << ", " << y;
            }
        }
    }
}

TEST(CopyBitmapPixels, RefusesBitmapsThatAreNotThirtyTwoBit) {
    TBitmap src(2, 2, TPixelFormat::Bits24);
    TBitmap dst(2, 2, TPixelFormat::Bits32);
    // The 24-bit bitmap is tried as source and then as destination, so a check on one argument
    // alone is not enough.
    EXPECT_THROW(CopyBitmapPixels(src, dst, 0, 0), std::invalid_argument);
    EXPECT_THROW(CopyBitmapPixels(dst, src, 0, 0), std::invalid_argument);
}
