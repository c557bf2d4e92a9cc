// landscape_test.cpp: the terrain generator: replay, the ground mask, air, the shading band, the
// skies and the Bezier curve.
#include "fixture.h"

#include "battle/landscape.h"

#include <utility>

namespace {

constexpr std::int32_t W = 684;
constexpr std::int32_t H = 320;

// First ground row of column x, or H when the column is air throughout.
std::int32_t Surface(const TBT& mask, std::int32_t x) {
    std::int32_t y = 0;
    while (y < mask.Height && mask.GetPixel(x, y) != 1) {
        ++y;
    }
    return y;
}

} // namespace

using TLandscapeTest = BattleTest;

TEST_F(TLandscapeTest, SameReplaySeedGivesTheSameRoundBitForBit) {
    auto manager = MakeManager();
    manager->NewGame();
    TBT mask = manager->GroundMask;
    TBT ground = manager->GroundImage;
    TBT sky = manager->SkyImage;
    std::vector<double> grass;
    for (const auto& item : manager->Grass) {
        grass.push_back(item->Y);
    }

    auto again = MakeManager();
    again->NewGame();
    EXPECT_EQ(again->GroundMask.Pixels, mask.Pixels);
    EXPECT_EQ(again->GroundImage.Pixels, ground.Pixels);
    EXPECT_EQ(again->SkyImage.Pixels, sky.Pixels);
    ASSERT_EQ(again->Grass.size(), grass.size());
    for (std::size_t n = 0; n < grass.size(); ++n) {
        EXPECT_EQ(again->Grass[n]->Y, grass[n]);
    }

    again->Rng.Seed(7);
    again->NewGame();
    EXPECT_NE(again->GroundMask.Pixels, mask.Pixels);
}

// Over several rounds: every column is air down to its surface and ground below it, air is exactly
// 0x00FFFFFF, and the 42 pixels under the surface brighten from 1/42 of the texture to all of it.
TEST_F(TLandscapeTest, GroundFillsBelowTheSurfaceWithTheShadingBand) {
    auto manager = MakeManager();
    const TBT& texture = Images[0];
    std::int32_t bandsSeen = 0;
    for (std::int32_t round = 0; round < 4; ++round) {
        manager->BuildLandscape();
        const TBT& mask = manager->GroundMask;
        const TBT& ground = manager->GroundImage;
        ASSERT_EQ(ground.Width, W);
        ASSERT_EQ(ground.Height, H);
        EXPECT_EQ(Surface(mask, 0), Surface(mask, 1));
        for (std::int32_t x = 0; x < W; ++x) {
            std::int32_t surface = Surface(mask, x);
            bandsSeen += surface + 41 < H ? 1 : 0;
            for (std::int32_t y = 0; y < H; ++y) {
                std::uint32_t pixel = ground.GetPixel(x, y);
                if (y < surface) {
                    ASSERT_EQ(mask.GetPixel(x, y), 0u);
                    ASSERT_EQ(pixel, 0x00FFFFFFu) << x << ", " << y;
                    continue;
                }
                ASSERT_EQ(mask.GetPixel(x, y), 1u) << x << ", " << y;
                std::uint32_t tex = texture.GetPixel(x % texture.Width, y % texture.Height);
                std::int32_t depth = y - surface + 1;
                if (depth > 42) {
                    ASSERT_EQ(pixel & 0x00FFFFFF, tex & 0x00FFFFFF);
                    ASSERT_TRUE(pixel >> 24 == 200 || pixel >> 24 == 0) << x << ", " << y;
                    continue;
                }
                std::uint32_t shaded = 0xFF000000;
                for (std::uint32_t shift = 0; shift < 24; shift += 8) {
                    shaded |= ((tex >> shift & 0xFF) * depth / 42) << shift;
                }
                ASSERT_EQ(pixel, shaded) << x << ", " << y << " depth " << depth;
            }
        }
    }
    EXPECT_GT(bandsSeen, 0);
}

TEST_F(TLandscapeTest, ColumnsRightOfTheCurveAreAir) {
    auto manager = MakeManager();
    manager->SetSize(100, 60); // the curve ends at x = 12 * 8 = 96
    manager->NewRound();
    for (std::int32_t x = 97; x < 100; ++x) {
        EXPECT_EQ(Surface(manager->GroundMask, x), 60) << x;
        EXPECT_EQ(manager->GroundImage.GetPixel(x, 59), 0x00FFFFFFu) << x;
    }
}

// Each round's sky is the tile repeated from the origin or one of the two pictures stretched, and
// over enough rounds all three turn up.
TEST_F(TLandscapeTest, SkyIsTheTileOrAStretchedPicture) {
    auto manager = MakeManager();
    std::array<std::int32_t, 4> seen{};
    for (std::int32_t round = 0; round < 12; ++round) {
        manager->BuildLandscape();
        const TBT& sky = manager->SkyImage;
        ASSERT_EQ(sky.Width, W);
        ASSERT_EQ(sky.Height, H);
        EXPECT_EQ(manager->SkyBitmap.Width(), 0);
        std::int32_t source = static_cast<std::int32_t>(sky.GetPixel(W - 1, H - 1) >> 24);
        if (source == 0) {
            // A red key pixel there: find the picture from its neighbour.
            source = static_cast<std::int32_t>(sky.GetPixel(W - 2, H - 1) >> 24);
        }
        ASSERT_TRUE(source >= 1 && source <= 3) << source;
        ++seen[source];
        const TBT& picture = Images[source];
        if (source == 3) {
            for (std::size_t n = 0; n < sky.Pixels.size(); ++n) {
                std::int32_t x = static_cast<std::int32_t>(n) % W;
                std::int32_t y = static_cast<std::int32_t>(n) / W;
                ASSERT_EQ(sky.Pixels[n], picture.GetPixel(x % 16, y % 16)) << x << ", " << y;
            }
        } else {
            EXPECT_EQ(sky.GetPixel(0, 0), picture.GetPixel(0, 0));
            EXPECT_EQ(sky.GetPixel(W - 1, H - 1),
                      picture.GetPixel(picture.Width - 1, picture.Height - 1));
        }
    }
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
}

TEST(BezierPoints, RunFromTheLastControlPointToTheFirst) {
    TControlPoints points;
    for (std::int32_t i = 0; i <= 12; ++i) {
        points[i] = {57 * i, (i * 37) % 200};
    }
    std::vector<TPoint> curve = BezierPoints(points, 48);
    ASSERT_EQ(curve.size(), 49u);
    EXPECT_EQ(curve.front().X, 684);
    EXPECT_EQ(curve.front().Y, points[12].Y);
    EXPECT_EQ(curve.back().X, 0);
    EXPECT_EQ(curve.back().Y, 0);
    // Evenly spread control points give x = 684 (1 - t), away from rounding ties.
    EXPECT_EQ(curve[1].X, 670);
    EXPECT_EQ(curve[16].X, 456);
    // Every fourth point from 2 on lies on a tie (x + 0.5) in exact arithmetic. Single-precision
    // running sums land on it exactly (ties to even) or just below it (34 and 42: 199.5 and
    // 85.5 become 199.49999 and 85.49999).
    const std::pair<std::int32_t, std::int32_t> ties[] = {
        {2, 656},  {6, 598},  {10, 542}, {14, 484}, {18, 428}, {22, 370},
        {26, 314}, {30, 256}, {34, 199}, {38, 142}, {42, 85},  {46, 28}};
    for (auto [i, x] : ties) {
        EXPECT_EQ(curve[i].X, x) << "point " << i;
    }

    TControlPoints flat;
    flat.fill({100, 150});
    for (const TPoint& point : BezierPoints(flat, 48)) {
        EXPECT_EQ(point.X, 100);
        EXPECT_EQ(point.Y, 150);
    }
}

TEST(TileBitmap, AnchorsAtTheOriginAndCoversTheArea) {
    TBitmap picture(3, 2, TPixelFormat::Bits32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            picture.ScanLine(y)[4 * x] = static_cast<std::uint8_t>(10 * y + x + 1);
        }
    }
    TBitmap canvas(8, 5, TPixelFormat::Bits32);
    TileBitmap(canvas.Canvas(), picture, {4, 1, 8, 5});
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Copies that meet the area are whole: the tile at x = 3 reaches into it.
            bool covered = x >= 3;
            int expected = covered ? 10 * (y % 2) + x % 3 + 1 : 0;
            EXPECT_EQ(canvas.ScanLine(y)[4 * x], expected) << x << ", " << y;
        }
    }
    TBitmap empty;
    TileBitmap(canvas.Canvas(), empty, {0, 0, 8, 5});
}
