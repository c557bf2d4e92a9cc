// computer_test.cpp: the computer's aim by simulation, its barrel, its drives and margins, its
// searches after a drive, and the plan it carries into a round it opens.
#include "fixture.h"

#include "battle/ballistics.h"
#include "battle/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr std::int32_t W = 684;
constexpr std::int32_t H = 320;
constexpr std::int32_t Floor = 250; // first ground row of the flat field

class TComputerTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        Manager = MakeManager();
        FlatField();
        Stand(Manager->Player, 100.0);
        Stand(Manager->Computer, 400.0);
        Manager->Phase = PhaseBattle;
        Manager->Stage = StagePlay;
        Manager->Side = SideRight;
    }

    void FlatField() {
        TBT& mask = Manager->GroundMask;
        for (std::int32_t y = 0; y < H; ++y) {
            for (std::int32_t x = 0; x < W; ++x) {
                mask.PutPixel(x, y, y >= Floor ? 1u : 0u);
            }
        }
    }

    // A wall no shell can cross: every column from left to right filled.
    void Wall(std::int32_t left, std::int32_t right) {
        for (std::int32_t y = 0; y < H; ++y) {
            for (std::int32_t x = left; x <= right; ++x) {
                Manager->GroundMask.PutPixel(x, y, 1u);
            }
        }
    }

    static void Stand(TTank& tank, double x) {
        tank.X = x;
        tank.Y = Floor - 1;
        tank.HullAngle = 0.0;
    }

    // The computer between two frames of a drive: planned, no solution.
    void Driving(std::int32_t direction, std::int32_t steps) {
        TTank& c = Manager->Computer;
        c.AiNeedsPlan = false;
        c.AiStage = 1;
        c.AiHasSolution = false;
        c.AiDriveDir = direction;
        c.AiDriveSteps = steps;
        c.AiRetry = 0;
        c.AiPit = PitNone;
    }

    // A shaft from the top down to the bottom edge, three rows of ground under it: a tank at its
    // bottom stands within the margin its drive keeps from the bottom.
    void Pit(std::int32_t left, std::int32_t right) {
        for (std::int32_t y = 0; y < H - 3; ++y) {
            for (std::int32_t x = left; x <= right; ++x) {
                Manager->GroundMask.PutPixel(x, y, 0u);
            }
        }
    }

    // Up to where the ground stops it, how near the computer's simulated shot at the world angle
    // comes to the player.
    double PathMiss(double angle) const {
        const TTank& c = Manager->Computer;
        const TTank& p = Manager->Player;
        double nearest = 1e9;
        for (std::int32_t step = 0; step < 50; ++step) {
            const TPointF s = FlightPosition(Muzzle(c), angle, c.ShotSpeed, step);
            nearest = std::min(nearest, std::hypot(s.X - p.X, s.Y - p.Y));
            if (s.Y > H || Manager->GroundMask.GetPixel(Round(s.X), Round(s.Y)) == 1) {
                break;
            }
        }
        return nearest;
    }

    std::unique_ptr<Tmanager> Manager;
};

} // namespace

// With an accuracy of a million the error is below a millionth of a radian: the found angle itself.
TEST_F(TComputerTest, SolutionOnFlatGroundHitsWithTheErrorAtZero) {
    struct TCase {
        double ComputerX, PlayerX;
        std::int32_t Weapon;
    };
    const TCase cases[] = {
        {250.0, 100.0, 0}, {330.0, 100.0, 0}, {100.0, 330.0, 0},
        {400.0, 100.0, 1}, {550.0, 100.0, 3},
    };
    Tmanager& m = *Manager;
    for (const TCase& k : cases) {
        SCOPED_TRACE(std::to_string(k.ComputerX) + " at " + std::to_string(k.PlayerX));
        m.Shells.clear();
        Stand(m.Computer, k.ComputerX);
        Stand(m.Player, k.PlayerX);
        m.SettleTanks();
        m.SelectWeapon(m.Computer, k.Weapon);
        m.Computer.AiAccuracy = 1000000;
        m.FindFiringSolution(m.Computer, m.Player);
        ASSERT_TRUE(m.Computer.AiHasSolution);

        m.Player.Health = 100;
        m.Computer.HasFired = false;
        m.Computer.BarrelAngle = m.Computer.AiTargetAngle;
        ASSERT_TRUE(m.LaunchShell(m.Computer));
        for (std::int32_t frame = 0; frame < 60 && !m.Shells.empty(); ++frame) {
            m.MoveShells();
            m.CheckHits();
        }
        EXPECT_EQ(m.Player.Health, 100 - m.Computer.ShotDamage);
    }
}

TEST_F(TComputerTest, TooCloseItDrivesAwayFirstAndNeverFires) {
    Tmanager& m = *Manager;
    TTank& c = m.Computer;
    for (double gap : {1.0, 20.0, 63.5}) {
        SCOPED_TRACE(gap);
        Stand(c, 100.0 + gap);
        c.AiNeedsPlan = true;
        c.AiStage = 0;
        c.AiAccuracy = 1000000;
        m.ComputerStep(c);
        EXPECT_FALSE(c.AiHasSolution);
        // The drive is chosen on the planning frame itself.
        ASSERT_EQ(c.AiDriveDir, 1) << "away from a player on its left is forward";
        const std::int32_t d = static_cast<std::int32_t>(gap);
        EXPECT_GE(c.AiDriveSteps, 64 - d);
        EXPECT_LE(c.AiDriveSteps, 95 - d);
        const std::int32_t steps = c.AiDriveSteps;
        for (std::int32_t frame = 0; frame < steps; ++frame) {
            m.ComputerStep(c);
            EXPECT_TRUE(m.Shells.empty());
        }
        EXPECT_DOUBLE_EQ(c.X, 100.0 + gap + steps);
        EXPECT_FALSE(c.HasFired);
        EXPECT_FALSE(m.TurnOver);
    }
}

TEST_F(TComputerTest, DriveStopsAtTheSideAndBottomMargins) {
    struct TCase {
        double X, Y, Hull;
        std::int32_t Direction;
        double StopX, StopY;
    };
    const double down = -std::numbers::pi / 2.0; // forward runs straight down the screen
    const TCase cases[] = {
        {W - 34.0, Floor - 1.0, 0.0, 1, W - 33.0, Floor - 1.0},
        {34.0, Floor - 1.0, 0.0, 2, 33.0, Floor - 1.0},
        {300.0, H - 5.5, down, 1, 300.0, H - 4.5},
    };
    TTank& c = Manager->Computer;
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.X);
        c.X = k.X;
        c.Y = k.Y;
        c.HullAngle = k.Hull;
        Driving(k.Direction, 10);
        Manager->ComputerStep(c);
        EXPECT_EQ(c.AiDriveSteps, 9);
        Manager->ComputerStep(c);
        EXPECT_EQ(c.AiDriveSteps, 0) << "the drive ends at the margin";
        EXPECT_NEAR(c.X, k.StopX, 1e-9);
        EXPECT_NEAR(c.Y, k.StopY, 1e-9);
    }
}

TEST_F(TComputerTest, BarrelTurnsOneStepPerFrameSnapsWithinTwoAndFiresTheFrameAfter) {
    TTank& c = Manager->Computer;
    for (double offset : {0.05, -0.05, 0.2, -0.2, 2.0 * std::numbers::pi - 0.1}) {
        SCOPED_TRACE(offset);
        Manager->Shells.clear();
        Manager->TurnOver = false;
        c.HasFired = false;
        c.BarrelAngle = std::numbers::pi;
        c.AiNeedsPlan = false;
        c.AiStage = 1;
        c.AiHasSolution = true;
        c.AiTargetAngle = std::numbers::pi + offset;
        const double distance =
            FoldAngle(std::abs(NormalizeAngle(c.AiTargetAngle) - NormalizeAngle(c.BarrelAngle)));
        // Whole steps while two or more remain, then the snap.
        const auto snapFrame = static_cast<std::int32_t>(std::floor((distance - 0.06) / 0.03)) + 1;
        std::int32_t frame = 0;
        while (c.BarrelAngle != c.AiTargetAngle && frame < 400) {
            const double before = c.BarrelAngle;
            Manager->ComputerStep(c);
            ++frame;
            if (c.BarrelAngle != c.AiTargetAngle) {
                EXPECT_NEAR(std::abs(c.BarrelAngle - before), 0.03, 1e-12);
            }
            EXPECT_TRUE(Manager->Shells.empty());
        }
        EXPECT_EQ(frame, std::max(snapFrame, 1));
        Manager->ComputerStep(c);
        EXPECT_EQ(Manager->Shells.size(), 1u);
        EXPECT_TRUE(Manager->TurnOver);
        Manager->ComputerStep(c);
        EXPECT_EQ(Manager->Shells.size(), 1u) << "one shell per turn";
    }
}

TEST_F(TComputerTest, AfterAFailedDriveItClosesInWhenLowerElseMovesOnceThenGivesUp) {
    Tmanager& m = *Manager;
    TTank& c = m.Computer;
    Wall(250, 260);

    // Standing lower: a third of the distance towards the player, and search again after it.
    m.Player.Y = Floor - 30.0;
    Driving(1, 0);
    m.ComputerStep(c);
    EXPECT_EQ(c.AiDriveDir, 2);
    EXPECT_EQ(c.AiDriveSteps, 100);
    EXPECT_EQ(c.AiRetry, 0);

    // An approach that moves the tank is followed by another one after the next failed search.
    m.ComputerStep(c);
    EXPECT_DOUBLE_EQ(c.X, 399.0);
    c.AiDriveSteps = 0;
    m.ComputerStep(c);
    EXPECT_EQ(c.AiDriveDir, 2);
    EXPECT_EQ(c.AiDriveSteps, 99);
    EXPECT_EQ(c.AiRetry, 0);

    // Level with the player: one random move.
    m.Player.Y = c.Y;
    Driving(1, 0);
    m.ComputerStep(c);
    EXPECT_EQ(c.AiRetry, 1);
    EXPECT_GE(c.AiDriveDir, 1);
    EXPECT_LE(c.AiDriveDir, 2);
    EXPECT_GE(c.AiDriveSteps, 0);
    EXPECT_LT(c.AiDriveSteps, 32);
    EXPECT_FALSE(m.TurnOver);

    // The search after the random move fails as well: the turn is given up without a shot.
    c.AiDriveSteps = 0;
    m.ComputerStep(c);
    EXPECT_TRUE(m.TurnOver);
    EXPECT_TRUE(m.Shells.empty());
    EXPECT_FALSE(c.HasFired);
}

TEST_F(TComputerTest, OpeningARoundItKeepsThePlanOfTheLastTurn) {
    Tmanager& m = *Manager;
    TTank& c = m.Computer;
    c.AiNeedsPlan = false;
    c.AiStage = 1;
    c.AiHasSolution = true;
    c.AiTargetAngle = 2.5;
    c.BarrelAngle = 2.0;
    m.NewRound();
    m.Phase = PhaseBattle;
    m.Stage = StagePlay;
    m.Side = SideRight;
    m.ComputerStep(c);
    EXPECT_EQ(c.AiTargetAngle, 2.5) << "no new search";
    EXPECT_DOUBLE_EQ(c.BarrelAngle, 2.03);
    EXPECT_TRUE(m.Shells.empty());
}

// A barrel left pointing into the hill by the last round's wild shot: every angle of the search
// fails at the muzzle. The computer raises the barrel out of the ground a step a frame, searches
// again and fires within the turn, where before it never fired again.
TEST_F(TComputerTest, BuriedMuzzleIsRaisedOutOfTheGroundThenItFires) {
    Tmanager& m = *Manager;
    TTank& c = m.Computer;
    c.AiAccuracy = 1000000;
    const double down = 1.5 * std::numbers::pi;
    for (double barrel : {down, down - 0.5, down + 0.5, down - 0.7}) {
        SCOPED_TRACE(barrel);
        m.Shells.clear();
        m.TurnOver = false;
        c.HasFired = false;
        c.BarrelAngle = barrel;
        c.AiNeedsPlan = true;
        c.AiStage = 0;
        c.AiHasSolution = false;
        ASSERT_EQ(m.GroundMask.GetPixel(Round(Muzzle(c).X), Round(Muzzle(c).Y)), 1u);
        std::int32_t frames = 0;
        while (m.Shells.empty() && frames < 360) {
            // Aiming may swing the barrel through the ground again; only the search digs.
            const bool buried = !c.AiHasSolution &&
                                m.GroundMask.GetPixel(Round(Muzzle(c).X), Round(Muzzle(c).Y)) == 1;
            const double before = c.BarrelAngle;
            m.ComputerStep(c);
            ++frames;
            if (buried) {
                EXPECT_NEAR(std::abs(c.BarrelAngle - before), c.BarrelStep, 1e-12);
                EXPECT_EQ(c.AiStage, 0) << "the plan waits until the muzzle is free";
            }
        }
        EXPECT_EQ(m.Shells.size(), 1u) << "fired within the turn";
        EXPECT_TRUE(m.TurnOver);
    }
}

// Sunk so deep that even an upright barrel stays in the ground, the computer stops turning it and
// manoeuvres as it always did.
TEST_F(TComputerTest, BarrelStuckEvenUprightTurnsNoFurther) {
    Tmanager& m = *Manager;
    TTank& c = m.Computer;
    c.Y = Floor + 40.0;
    c.BarrelAngle = 1.5 * std::numbers::pi;
    std::int32_t frames = 0;
    while (c.AiStage == 0 && frames < 360) {
        m.ComputerStep(c);
        ++frames;
    }
    EXPECT_EQ(c.AiStage, 1) << "the search gave way to the manoeuvre";
    EXPECT_TRUE(
        AnglesClose(NormalizeAngle(c.BarrelAngle), std::numbers::pi / 2.0, 2 * c.BarrelStep));
    EXPECT_LE(frames, static_cast<std::int32_t>(std::numbers::pi / c.BarrelStep) + 1)
        << "half a turn at most";
    const double upright = c.BarrelAngle;
    for (std::int32_t i = 0; i < 100; ++i) {
        m.ComputerStep(c);
    }
    EXPECT_EQ(c.BarrelAngle, upright);
}

// At the bottom of a pit the approach cannot move the tank at all. Instead of approaching again
// until the clock runs out, turn after turn, it makes the random move, and when the search after
// that fails too it fires the attempt of the fan that came nearest the player.
TEST_F(TComputerTest, InAPitTheStuckApproachGivesWayToTheRandomMoveThenTheNearestShot) {
    Tmanager& m = *Manager;
    TTank& c = m.Computer;
    Pit(370, 430);
    Wall(250, 260);
    c.Y = H - 4.0;
    c.AiAccuracy = 1000000;
    Driving(1, 0);
    m.ComputerStep(c);
    ASSERT_EQ(c.AiDriveDir, 2) << "standing lower, it approaches";
    ASSERT_EQ(c.AiRetry, 0);
    m.ComputerStep(c);
    EXPECT_EQ(c.AiDriveSteps, 0) << "the drive stops at once";
    EXPECT_DOUBLE_EQ(c.X, 400.0);

    m.ComputerStep(c);
    EXPECT_EQ(c.AiRetry, 1) << "the random move instead of another approach";
    while (c.AiDriveSteps > 0) {
        m.ComputerStep(c);
    }
    m.ComputerStep(c);
    ASSERT_TRUE(c.AiHasSolution) << "the last search failed, yet it keeps its turn";
    EXPECT_FALSE(m.TurnOver);
    const double fired = c.AiTargetAngle + c.HullAngle;
    for (std::int32_t i = 0; i < 24; ++i) {
        const TPointF muzzle = Muzzle(c);
        const double angle =
            WorldAngle(muzzle.X, muzzle.Y, m.Player.X, m.Player.Y) - i * std::numbers::pi / 64.0;
        EXPECT_LE(PathMiss(fired), PathMiss(angle) + 0.01) << "fan angle " << i;
    }

    for (std::int32_t frame = 0; frame < 360 && m.Shells.empty(); ++frame) {
        m.ComputerStep(c);
    }
    EXPECT_EQ(m.Shells.size(), 1u);
    EXPECT_TRUE(m.TurnOver);
}

// Under a shelf the player stands on, 1 pixel aside: every shot stops in the shelf, and the
// approach asks for no step. That is no pit: it approaches and searches again, and never fires
// blind.
TEST_F(TComputerTest, AnApproachOfNoStepIsNoPit) {
    Tmanager& m = *Manager;
    TTank& c = m.Computer;
    for (std::int32_t y = 150; y <= 200; ++y) {
        for (std::int32_t x = 0; x < W; ++x) {
            m.GroundMask.PutPixel(x, y, 1u);
        }
    }
    m.Player.X = 401.0;
    m.Player.Y = 149.0;
    c.AiAccuracy = 1000000;
    Driving(1, 0);
    for (std::int32_t frame = 0; frame < 40; ++frame) {
        m.ComputerStep(c);
        ASSERT_FALSE(c.AiHasSolution) << "frame " << frame;
        ASSERT_NE(c.AiPit, PitStuck) << "frame " << frame;
        ASSERT_EQ(c.AiRetry, 0) << "frame " << frame;
        ASSERT_EQ(c.AiDriveSteps, 0) << "frame " << frame;
    }
    EXPECT_DOUBLE_EQ(c.X, 400.0);
    EXPECT_TRUE(m.Shells.empty());
    EXPECT_FALSE(m.TurnOver);
}

// In the same pit a search that finds an angle, or a turn without a stuck approach, goes as ever.
TEST_F(TComputerTest, InAPitAFoundAngleOrAnOrdinaryRetryIsUnchanged) {
    Tmanager& m = *Manager;
    TTank& c = m.Computer;
    Pit(370, 430);
    Wall(250, 260);
    c.Y = H - 4.0;
    c.AiAccuracy = 1000000;

    // The approach is stuck, but after the random move the player stands within reach.
    Driving(1, 0);
    m.ComputerStep(c);
    m.ComputerStep(c);
    m.ComputerStep(c);
    ASSERT_EQ(c.AiRetry, 1);
    c.AiDriveSteps = 0;
    m.Player.X = 300.0;
    m.Player.Y = Floor - 1.0;
    TTank probe = c;
    m.FindFiringSolution(probe, m.Player);
    ASSERT_TRUE(probe.AiHasSolution);
    m.ComputerStep(c);
    ASSERT_TRUE(c.AiHasSolution);
    EXPECT_NEAR(c.AiTargetAngle, probe.AiTargetAngle, 1e-5) << "the found angle, not the nearest";

    // Standing level with the player it never approached: the failed retry gives up the turn.
    m.Player.X = 100.0;
    m.Player.Y = c.Y;
    Driving(1, 0);
    m.ComputerStep(c);
    ASSERT_EQ(c.AiRetry, 1);
    c.AiDriveSteps = 0;
    m.ComputerStep(c);
    EXPECT_TRUE(m.TurnOver);
    EXPECT_FALSE(c.AiHasSolution);
    EXPECT_TRUE(m.Shells.empty());
}
