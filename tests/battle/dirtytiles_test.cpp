// dirtytiles_test.cpp: the tiles a kept frame draws again: what two frames' operations differ in,
// and the rectangles the marked tiles come out as.
#include "battle/keptframe.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TDrawOp At(int x, int y, std::uint32_t value = 1) {
    return {TDrawKind::PutOp, nullptr, 0, 0, value, {x, y, x + 1, y + 1}};
}

std::vector<TRect> RectsOf(const TDirtyTiles& tiles) {
    std::vector<TRect> rects;
    tiles.Rects(rects);
    return rects;
}

bool Covered(const std::vector<TRect>& rects, int x, int y) {
    for (const TRect& r : rects) {
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) {
            return true;
        }
    }
    return false;
}

} // namespace

// Each case: last frame's operations, this frame's, and the points that must be marked and those
// that must not.
TEST(DirtyTiles, MarksWhatIsNewGoneOrOutOfOrderAndNothingElse) {
    struct TCase {
        const char* Name;
        std::vector<TDrawOp> Was;
        std::vector<TDrawOp> Now;
        std::vector<TDrawOp> Marked;
        std::vector<TDrawOp> Clean;
    };
    const TDrawOp a = At(5, 5);
    const TDrawOp b = At(40, 5);
    const TDrawOp c = At(80, 5);
    const TDrawOp d = At(120, 40);
    const std::vector<TCase> cases = {
        {"the same", {a, b, c}, {a, b, c}, {}, {a, b, c}},
        {"one gone from the middle", {a, b, c}, {a, c}, {b}, {a, c}},
        {"one new at the end", {a, b}, {a, b, d}, {d}, {a, b}},
        {"one moved", {a, b}, {a, At(41, 5)}, {b}, {a}},
        {"the same place, another value", {a, b}, {a, At(40, 5, 2)}, {b}, {a}},
        {"two swapped", {a, b, c}, {a, c, b}, {b}, {a}},
        {"all gone", {a, b}, {}, {a, b}, {d}},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        TDirtyTiles tiles;
        tiles.SetSize(160, 64);
        tiles.MarkChanges(t.Was, t.Now);
        const std::vector<TRect> rects = RectsOf(tiles);
        for (const TDrawOp& op : t.Marked) {
            EXPECT_TRUE(Covered(rects, op.Area.Left, op.Area.Top)) << op.Area.Left;
        }
        for (const TDrawOp& op : t.Clean) {
            EXPECT_FALSE(Covered(rects, op.Area.Left, op.Area.Top)) << op.Area.Left;
        }
    }
}

// Random marks on a field whose size is no whole number of tiles: the rectangles lie inside the
// field, never overlap, and cover exactly the pixels of the marked tiles.
TEST(DirtyTiles, RectanglesCoverTheMarkedTilesOnceEach) {
    std::mt19937 random(3);
    for (int round = 0; round < 20; ++round) {
        TDirtyTiles tiles;
        tiles.SetSize(100, 70);
        std::vector<bool> marked(7 * 5, false);
        for (int n = 0; n < 12; ++n) {
            const int column = static_cast<int>(random() % 7);
            const int row = static_cast<int>(random() % 5);
            marked[static_cast<std::size_t>(row * 7 + column)] = true;
            tiles.Mark(TRect{column * 16 + 3, row * 16 + 3, column * 16 + 4, row * 16 + 4});
        }
        const std::vector<TRect> rects = RectsOf(tiles);
        for (int y = 0; y < 70; ++y) {
            for (int x = 0; x < 100; ++x) {
                int count = 0;
                for (const TRect& r : rects) {
                    count += x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom ? 1 : 0;
                }
                const bool want = marked[static_cast<std::size_t>((y / 16) * 7 + x / 16)];
                ASSERT_EQ(count, want ? 1 : 0) << x << "," << y << " round " << round;
            }
        }
        for (const TRect& r : rects) {
            EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= 100 && r.Bottom <= 70);
        }
    }
}
