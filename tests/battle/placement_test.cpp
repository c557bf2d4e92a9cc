// placement_test.cpp: tanks put on the ground at the start of a round and kept on it by the
// two-point contact model: resting, climbing, lifted, tipping and falling.
#include "fixture.h"

#include "battle/geometry.h"

#include <cmath>
#include <limits>

namespace {
// A level hull may hold 0 or 2pi: both are the unrotated sprite and the same direction.
void ExpectLevel(const TTank& tank) {
    // The sine check alone would also pass for pi, an upside-down hull; the cosine check rules
    // that out. The sprite frame must be 0 as well.
    EXPECT_EQ(RotationFrame64(tank.HullAngle), 0) << tank.HullAngle;
    EXPECT_NEAR(std::sin(tank.HullAngle), 0.0, 1e-12) << tank.HullAngle;
    EXPECT_GT(std::cos(tank.HullAngle), 0.0) << tank.HullAngle;
}

// Last air row of the slope 2y >= 160 - x in column x.
double SlopeRest(std::int32_t x) {
    // The first ground row is (160 - x) / 2 rounded up, since odd columns put the boundary between
    // two rows. Column 130 gives 15 and a rest at 14; column 131 gives 14.5, so ground again
    // starts at 15 and the rest is 14.
    return std::ceil((160.0 - x) / 2.0) - 1.0;
}
} // namespace

using Placement = WorldTest;

TEST_F(Placement, OnFlatGroundATankRestsLevelOnTheLastAirRowAndStaysThere) {
    FlatGround(60);
    TTank& tank = M->Player;
    tank.X = 50.0;
    M->PlaceTank(tank);
    EXPECT_EQ(tank.Y, 59.0);
    ExpectLevel(tank);
    // Repeated passes with exact comparisons catch a slow drift in X or Y that a single call would
    // hide.
    for (int frame = 0; frame < 20; ++frame) {
        M->FollowGround(tank);
        ASSERT_TRUE(tank.OnGround);
        ASSERT_EQ(tank.Y, 59.0);
        ASSERT_EQ(tank.X, 50.0);
    }
    ExpectLevel(tank);
}

TEST_F(Placement, PlacingStandsOnTheTopmostSurfaceTiltedTowardsTheSurfaceBehind) {
    // A slope rising to the right, with a shelf floating over the tank's column only.
    DrawGround([](std::int32_t x, std::int32_t y) {
        // Column 88, twelve to the left of the tank at 100, lies just outside the shelf. So the
        // centre stands at row 9 on the shelf while the surface behind is the slope at row 35,
        // which gives the 26 rows of the expected angle.
        return 2 * y >= 160 - x || (x >= 90 && x <= 110 && y >= 10 && y <= 12);
    });
    TTank& tank = M->Player;
    tank.X = 100.0;
    M->PlaceTank(tank);
    EXPECT_EQ(tank.Y, 9.0);
    // The surface 12 columns behind is the slope's, at row 35: a steep counter-clockwise tilt.
    EXPECT_NEAR(tank.HullAngle, std::atan2(26.0, 12.0), 1e-12);

    tank.X = 130.0;
    M->PlaceTank(tank);
    EXPECT_EQ(tank.Y, SlopeRest(130));
    // The slope rests at row 14 in column 130 and at row 20 in column 118, twelve behind, hence 6
    // over 12.
    EXPECT_NEAR(tank.HullAngle, std::atan2(6.0, 12.0), 1e-12) << "rising to the right: positive";
}

TEST_F(Placement, PlacingInAColumnWithoutGroundOnlyLevelsTheHull) {
    TTank& tank = M->Player;
    tank.X = 50.0;
    tank.Y = 7.0;
    // The angle starts away from zero so that the levelling shows; the height must stay as it was.
    tank.HullAngle = 1.0;
    M->PlaceTank(tank);
    EXPECT_EQ(tank.Y, 7.0);
    EXPECT_EQ(tank.HullAngle, 0.0);
}

TEST_F(Placement, ARestingTankFollowsARiseOfUpTo24RowsInOneFrame) {
    const struct {
        std::int32_t Rise;
        double Y;
    } cases[] = {{0, 59.0}, {20, 39.0}, {24, 35.0}, {25, 59.0}};
    // The ground is raised under a tank already placed at 59. A rise of 24 puts the surface at 36
    // and the tank at 35 in one call; at 25 it is not lifted, keeps 59 and still counts as on the
    // ground.
    for (const auto& c : cases) {
        FlatGround(60);
        TTank& tank = M->Player;
        tank.X = 50.0;
        M->PlaceTank(tank);
        FlatGround(60 - c.Rise);
        M->FollowGround(tank);
        EXPECT_EQ(tank.Y, c.Y) << "rise " << c.Rise;
        EXPECT_TRUE(tank.OnGround) << "rise " << c.Rise;
    }
}

TEST_F(Placement, DrivingUpASlopeClimbsAlongTheSurface) {
    DrawGround([](std::int32_t x, std::int32_t y) { return 2 * y >= 160 - x; });
    TTank& tank = M->Player;
    tank.X = 100.0;
    M->PlaceTank(tank);
    M->FollowGround(tank);
    // DriveTank moves the tank along and FollowGround then brings it back to the surface, so they
    // alternate; contact must hold after every frame.
    for (int frame = 0; frame < 30; ++frame) {
        M->DriveTank(tank, false);
        M->FollowGround(tank);
        ASSERT_TRUE(tank.OnGround) << frame;
    }
    EXPECT_GT(tank.X, 120.0);
    EXPECT_NEAR(tank.Y, SlopeRest(Round(tank.X)), 1.0);
    // The slope climbs one row in two columns, an angle of atan(0.5), about 0.46, which these
    // bounds enclose.
    EXPECT_GT(tank.HullAngle, 0.3);
    EXPECT_LT(tank.HullAngle, 0.6);
}

TEST_F(Placement, ACentreSunkInGroundOverAGapIsLiftedByUpTo64Rows) {
    // The taller field keeps the centres at rows 123 and 124 inside it.
    Resize(200, 160);
    // A ledge whose left edge lies between the centre and the contact point.
    DrawGround([](std::int32_t x, std::int32_t y) { return x >= 45 && y >= 60; });
    // From 123 up to the rest row 59 is exactly 64 rows; from 124 it is 65, so the tank stays put.
    // The contact point, 12 columns behind at 38, has no ledge under it, so OnGround is false even
    // after a lift.
    const struct {
        double Y;
        double Lifted;
    } cases[] = {{100.0, 59.0}, {123.0, 59.0}, {124.0, 124.0}};
    for (const auto& c : cases) {
        TTank& tank = M->Player;
        tank.X = 50.0;
        tank.Y = c.Y;
        tank.HullAngle = 0.0;
        M->FollowGround(tank);
        EXPECT_EQ(tank.Y, c.Lifted) << c.Y;
        EXPECT_FALSE(tank.OnGround) << c.Y;
    }
}

TEST_F(Placement, ATankOverAnEdgeTipsFrameByFrameUntilItsContactPointCatches) {
    Resize(200, 140);
    DrawGround([](std::int32_t x, std::int32_t y) { return (x >= 45 && y >= 60) || y >= 90; });
    TTank& tank = M->Player;
    tank.X = 50.0;
    tank.Y = 59.0;
    tank.HullAngle = 0.0;
    double angle = 0.0;
    int tipping = 0;
    // The counter outlives the loop because its value is checked afterwards: reaching 40 would
    // mean that the contact point never caught.
    for (; tipping < 40; ++tipping) {
        M->FollowGround(tank);
        if (tank.OnGround) {
            break;
        }
        ASSERT_GT(tank.HullAngle, angle) << tipping;
        ASSERT_EQ(tank.Y, 59.0);
        angle = tank.HullAngle;
    }
    EXPECT_GT(tipping, 5);
    EXPECT_LT(tipping, 40);
    // Leaning on the corner of the ledge it rests and may drive again.
    for (int frame = 0; frame < 10; ++frame) {
        M->FollowGround(tank);
        ASSERT_TRUE(tank.OnGround);
        ASSERT_EQ(tank.Y, 59.0);
    }
    // The contact point is 12 pixels from the centre and the ledge begins 5 columns behind it, so
    // they meet near the angle whose cosine is 5 / 12, a little over 1.1.
    EXPECT_GT(tank.HullAngle, 0.5);
    EXPECT_LT(tank.HullAngle, 1.5);
}

TEST_F(Placement, ATankInTheAirFallsOnePixelPerFrameKeepingItsAngleThenLands) {
    FlatGround(60);
    TTank& tank = M->Player;
    tank.X = 50.0;
    tank.Y = 20.0;
    tank.HullAngle = 0.3;
    for (int frame = 0; frame < 10; ++frame) {
        M->FollowGround(tank);
    }
    EXPECT_EQ(tank.Y, 30.0);
    EXPECT_EQ(tank.HullAngle, 0.3);
    EXPECT_FALSE(tank.OnGround);
    // About 29 rows remain from row 30, so the cap of 60 frames only ends the loop if the tank
    // never lands.
    for (int frame = 0; frame < 60 && !tank.OnGround; ++frame) {
        M->FollowGround(tank);
    }
    EXPECT_TRUE(tank.OnGround);
    EXPECT_NEAR(tank.Y, 59.0, 1.0);
}

TEST_F(Placement, ATankOffTheFieldSinksForEverAndNothingBreaks) {
    TTank& tank = M->Player;
    tank.X = 50.0;
    tank.Y = 95.0;
    for (int frame = 0; frame < 50; ++frame) {
        M->FollowGround(tank);
    }
    EXPECT_EQ(tank.Y, 145.0);
    FlatGround(60);
    const double odd[] = {-1e300, 1e300, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
    // All sixteen pairs of huge, infinite and not-a-number coordinates go through both calls.
    // Nothing is compared: the calls only have to return.
    for (double x : odd) {
        for (double y : odd) {
            tank.X = x;
            tank.Y = y;
            M->FollowGround(tank);
            M->PlaceTank(tank);
        }
    }
}

TEST_F(Placement, AContactPointMoreThanOnePixelOutsideTheFieldLosesTheGround) {
    FlatGround(60);
    // The contact point of a level hull is 12 columns behind the centre: X of 12, 11 and 10 put it
    // at columns 0, -1 and -2, and only the last is too far out.
    const struct {
        double X;
        bool OnGround;
    } cases[] = {{12.0, true}, {11.0, true}, {10.0, false}};
    for (const auto& c : cases) {
        TTank& tank = M->Player;
        tank.X = c.X;
        tank.Y = 59.0;
        tank.HullAngle = 0.0;
        M->FollowGround(tank);
        EXPECT_EQ(tank.OnGround, c.OnGround) << c.X;
    }
}

TEST_F(Placement, SettleTanksMovesBothTanksWhateverTheirHealth) {
    FlatGround(60);
    M->Player.X = 50.0;
    M->Player.Y = 20.0;
    M->Computer.X = 150.0;
    M->Computer.Y = 30.0;
    // A tank with no health still has to fall like the other one, by one row in this single call.
    M->Computer.Health = 0;
    M->SettleTanks();
    EXPECT_EQ(M->Player.Y, 21.0);
    EXPECT_EQ(M->Computer.Y, 31.0);
}
