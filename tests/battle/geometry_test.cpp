// geometry_test.cpp: exact values of the battle's shared geometry routines.
#include "battle/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {
// Pins the results of the angle, distance, hit test and rounding routines at the inputs where they
// are easiest to break: axes, full turns, edges, halves and values outside the integer range. The
// tests share nothing but these two constants and can run in any order. Angles are in radians, and
// exact comparison is used where a result must not be off by even the last bit.
constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2.0 * std::numbers::pi;
} // namespace

// Positive dy points down the screen, so (0, 5) is a quarter turn. Two equal points give 0, and
// the result stays below a full turn.
TEST(ScreenAngle, AxesAreExactAndQuadrantsRunClockwise) {
    struct {
        double dx, dy, angle;
    } const cases[] = {
        {0, 0, 0.0},         {5, 0, 0.0},          {0, 5, Pi / 2},
        {-5, 0, Pi},         {0, -5, 3 * Pi / 2},  {2, 2, Pi / 4},
        {-2, 2, 3 * Pi / 4}, {-2, -2, 5 * Pi / 4}, {2, -2, 7 * Pi / 4},
    };
    for (const auto& c : cases) {
        double a = ScreenAngle(10.0, 20.0, 10.0 + c.dx, 20.0 + c.dy);
        EXPECT_DOUBLE_EQ(a, c.angle) << c.dx << ", " << c.dy;
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, TwoPi);
    }
    EXPECT_EQ(ScreenAngle(1, 1, 1, 9), Pi / 2);
    EXPECT_EQ(ScreenAngle(1, 1, -3, 1), Pi);
}

// Both 0 and a full turn are kept as they are, so the range is closed at both ends; -2pi comes out
// as 2pi, not 0.
TEST(NormalizeAngle, BringsAnglesIntoOneTurnKeepingTwoPi) {
    struct {
        double in, out;
    } const cases[] = {
        {0.0, 0.0},    {TwoPi, TwoPi}, {-Pi / 2, 3 * Pi / 2}, {5 * Pi, Pi},
        {-5 * Pi, Pi}, {1.0, 1.0},     {-TwoPi, TwoPi},       {TwoPi + 0.5, 0.5},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(NormalizeAngle(c.in), c.out, 1e-12) << c.in;
    }
    EXPECT_EQ(NormalizeAngle(TwoPi), TwoPi);
}

TEST(FoldAngle, GivesTheSmallerWayRoundAndSameDirectionAsZero) {
    EXPECT_EQ(FoldAngle(0.5), 0.5);
    EXPECT_EQ(FoldAngle(Pi), Pi);
    EXPECT_NEAR(FoldAngle(1.5 * Pi), 0.5 * Pi, 1e-12);
    EXPECT_NEAR(FoldAngle(TwoPi - 0.1), 0.1, 1e-12);
    // 0 and 2pi are one direction: a full turn apart is no difference at all.
    EXPECT_EQ(FoldAngle(TwoPi), 0.0);
    EXPECT_TRUE(AnglesClose(0.0, TwoPi, 0.01));
    // The raw difference is 2pi - 0.1, which folds to 0.1: inside a tolerance of 0.11, outside
    // 0.09.
    EXPECT_TRUE(AnglesClose(0.05, TwoPi - 0.05, 0.11));
    EXPECT_FALSE(AnglesClose(0.05, TwoPi - 0.05, 0.09));
}

TEST(TurnDirection, PicksTheShorterWayWithinTolerance) {
    struct {
        double target, current;
        std::int32_t direction;
    } const cases[] = {
        {1.0, 0.5, 1}, {0.5, 1.0, 2}, {1.0, 0.95, 0}, {0.95, 1.0, 0},
        {1.0, 1.0, 0}, {6.0, 0.5, 2}, {0.5, 6.0, 1},  {1.1, 1.0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TurnDirection(c.target, c.current, 0.1), c.direction)
            << c.target << " from " << c.current;
    }
}

TEST(RotationFrame, WrapsAtAFullTurn) {
    double belowTwoPi = std::nextafter(TwoPi, 0.0);
    EXPECT_EQ(RotationFrame64(0.0), 0);
    EXPECT_EQ(RotationFrame64(Pi / 2), 16);
    EXPECT_EQ(RotationFrame64(Pi), 32);
    EXPECT_EQ(RotationFrame64(-Pi / 2), 48);
    // The frame is cut down, not rounded; rounding would reach 64 and wrap to 0.
    EXPECT_EQ(RotationFrame64(belowTwoPi), 63);
    EXPECT_EQ(RotationFrame64(TwoPi), 0);
    EXPECT_EQ(RotationFrame64(TwoPi + Pi), 32);
    EXPECT_EQ(RotationFrame64(std::nan("")), 0);
    // The first argument selects a block of 24 frames: 2 * 24 + 6 = 54 for a quarter turn.
    EXPECT_EQ(RotationFrame24(2, Pi / 2), 54);
    EXPECT_EQ(RotationFrame24(1, belowTwoPi), 47);
    EXPECT_EQ(RotationFrame24(1, TwoPi), 24);
}

TEST(PointInRect, IsStrictOnEveryEdge) {
    EXPECT_TRUE(PointInRect(5, 5, 0, 0, 10, 10));
    EXPECT_FALSE(PointInRect(0, 5, 0, 0, 10, 10));
    EXPECT_FALSE(PointInRect(10, 5, 0, 0, 10, 10));
    EXPECT_FALSE(PointInRect(5, 0, 0, 0, 10, 10));
    EXPECT_FALSE(PointInRect(5, 10, 0, 0, 10, 10));
}

TEST(TruncDistance, DropsTheFraction) {
    EXPECT_EQ(TruncDistance(1.0, 2.0, 13.9, 2.0), 12.0);
    // A root even slightly under 5 would be cut to 4.
    EXPECT_EQ(TruncDistance(0.0, 0.0, 3.0, 4.0), 5.0);
    EXPECT_EQ(TruncDistance(0.0, 0.0, -0.9, 0.0), 0.0);
}

TEST(Round, SendsHalvesToEven) {
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(3.5), 4);
    EXPECT_EQ(Round(-2.5), -2);
    EXPECT_EQ(Round(-2.6), -3);
}

// Converting a NaN or an out of range double to an integer is undefined in C++, so Round has to
// catch these values first.
TEST(Round, KeepsPositionsThatRanAwayInsideTheIntegerRange) {
    EXPECT_EQ(Round(std::nan("")), 0);
    EXPECT_EQ(Round(1e300), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Round(-HUGE_VAL), std::numeric_limits<std::int32_t>::min());
}
