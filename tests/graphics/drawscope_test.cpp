// drawscope_test.cpp: a scope on the destination makes every drawing operation note where it lands
// instead of drawing, or draw exactly its own pixels inside the scope's rectangles and none
// outside.
#include "graphics/drawscope.h"
#include "graphics/tbt.h"
#include "tests/support/filled.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace {

// The alpha byte is zero, while Sprite gives its other pixels alpha 0x80 or 0xFF, so a random
// colour can't equal the key by accident.
constexpr std::uint32_t Key = 0x000000FFu;

// A source with keyed pixels, half-transparent ones and opaque ones mixed, from a seeded generator.
TBT Sprite(int w, int h, std::uint32_t seed) {
    // The same seed gives the same image on every run, so a failing pixel can be found again.
    std::mt19937 random(seed);
    TBT image = Filled(w, h, 0);
    for (std::uint32_t& p : image.Pixels) {
        const std::uint32_t colour = random() & 0x00FFFFFFu;
        switch (random() % 3) {
        case 0:
            p = Key;
            break;
        case 1:
            p = colour | 0x80000000u;
            break;
        default:
            p = colour | 0xFF000000u;
            break;
        }
    }
    return image;
}

struct TOpCase {
    const char* Name;
    std::function<void(TBT& dst)> Draw;
};

// The lambdas hold sprite and spans by reference, so both must outlive the returned list. Two
// cases cross an edge on purpose: at x = -5 the 24 columns land on -5 to 18, and at y = 21 the 18
// rows run to 38 on a picture 30 high.
std::vector<TOpCase> Cases(const TBT& sprite, const TKeyedSpans& spans) {
    return {
        {"alpha off the left edge", [&](TBT& d) { sprite.DrawAlpha(d, -5, 3); }},
        {"keyed", [&](TBT& d) { sprite.DrawKeyed(d, 7, 2, Key); }},
        {"rectangle keyed", [&](TBT& d) { sprite.DrawRectKeyed(d, 20, 9, 3, 4, 12, 10, Key); }},
        {"spans off the bottom", [&](TBT& d) { spans.Draw(sprite, d, 11, 21); }},
        {"pixels",
         [&](TBT& d) {
             // One pixel per column, in scattered rows: n = 5 gives 35 % 30 = 5. The bounds match
             // the 40 x 30 backdrop of both tests, so every point lies on the picture.
             for (int n = 0; n < 40; ++n) {
                 d.PutPixel(n, (n * 7) % 30, 0x11223344u + static_cast<std::uint32_t>(n));
             }
         }},
    };
}

bool Inside(const std::vector<TRect>& rects, int x, int y) {
    for (const TRect& r : rects) {
        // Right and Bottom are excluded: a rectangle from 0 to 13 holds column 12 but not 13, so
        // two that meet at 13 share no pixel.
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST(DrawScope, ClippedDrawingIsTheWholeDrawingInsideTheRectanglesAndNothingOutside) {
    const TBT sprite = Sprite(24, 18, 5);
    TKeyedSpans spans;
    spans.Build(sprite, Key);
    const TBT backdrop = Sprite(40, 30, 9);
    TDrawScope scope;
    // The first two rectangles touch at column 13 in rows 4 to 7, and rows 12 to 19 lie in none,
    // so both a seam and a gap are tried.
    scope.Clip = {{0, 0, 13, 8}, {13, 4, 40, 12}, {2, 20, 30, 30}};
    for (const TOpCase& c : Cases(sprite, spans)) {
        SCOPED_TRACE(c.Name);
        TBT whole = backdrop;
        c.Draw(whole);
        TBT clipped = backdrop;
        // Only the pointer is set, so the one scope serves every case and has to outlive its use
        // here.
        clipped.Scope = &scope;
        c.Draw(clipped);
        clipped.Scope = nullptr;
        for (int y = 0; y < backdrop.Height; ++y) {
            for (int x = 0; x < backdrop.Width; ++x) {
                // Every pixel is checked against one of two pictures: (12, 7) must match the
                // unclipped drawing, (12, 8) the untouched backdrop.
                const TBT& expected = Inside(scope.Clip, x, y) ? whole : backdrop;
                ASSERT_EQ(clipped.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
            }
        }
    }
}

TEST(DrawScope, NotingDrawsNothingAndNotesEveryPixelTheDrawingChanges) {
    const TBT sprite = Sprite(24, 18, 6);
    TKeyedSpans spans;
    spans.Build(sprite, Key);
    const TBT backdrop = Filled(40, 30, 0x00010203u);
    for (const TOpCase& c : Cases(sprite, spans)) {
        SCOPED_TRACE(c.Name);
        // A new scope for each case keeps the notes of earlier operations from covering for this
        // one.
        TDrawScope scope;
        scope.Noting = true;
        TBT noted = backdrop;
        noted.Scope = &scope;
        c.Draw(noted);
        noted.Scope = nullptr;
        EXPECT_EQ(noted.Pixels, backdrop.Pixels);
        ASSERT_FALSE(scope.Ops.empty());
        std::vector<TRect> areas;
        for (const TDrawOp& op : scope.Ops) {
            areas.push_back(op.Area);
        }
        TBT whole = backdrop;
        c.Draw(whole);
        for (int y = 0; y < backdrop.Height; ++y) {
            for (int x = 0; x < backdrop.Width; ++x) {
                // The check runs one way only: a changed pixel must lie in a noted area, but an
                // area may also cover pixels that stay as they were, such as keyed ones.
                if (whole.GetPixel(x, y) != backdrop.GetPixel(x, y)) {
                    ASSERT_TRUE(Inside(areas, x, y)) << x << "," << y;
                }
            }
        }
    }
}
