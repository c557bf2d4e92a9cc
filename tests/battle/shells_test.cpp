// shells_test.cpp: the closed-form flight, the impact pixel on the last step's segment, the silent
// stop, damage in the air and in the ground, and the removal of finished objects.
#include "fixture.h"

#include <limits>
#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;

// Puts a shell in mid-flight: the line from the previous to the current position is the last step
// that CheckHits examines. Muzzle, angle and speed are not set, so these shells are not meant for
// MoveShells. The list owns the shell through a pointer, so the reference outlives growth of the
// list but not the shell's removal.
TShell& AddShell(Tmanager& m, double prevX, double prevY, double x, double y, std::int32_t step) {
    auto shell = std::make_unique<TShell>();
    shell->PrevX = prevX;
    shell->PrevY = prevY;
    shell->X = x;
    shell->Y = y;
    shell->Step = step;
    shell->Alive = true;
    shell->Damage = 15;
    shell->Blast = 1.5;
    m.Shells.push_back(std::move(shell));
    return *m.Shells.back();
}

// Counts the pieces of Wreck in state 1. A ground impact sets some going and a silent stop none,
// which is how the tests tell the two apart.
std::int32_t ActiveDirt(const Tmanager& m) {
    return static_cast<std::int32_t>(
        std::count_if(m.Wreck.begin(), m.Wreck.end(), [](const auto& p) { return p->State == 1; }));
}
} // namespace

using Shells = WorldTest;

// Positions worked out by hand in the 200 x 100 field: v * t along the barrel, plus a fall of
// 9.8 (t / 5)^2 / 2, 4.9 after five steps and 19.6 after ten. A shell above the top flies on.
TEST_F(Shells, AShellFollowsTheClosedFormOneStepPerFrameStartingAtTheMuzzle) {
    // The first move only puts the shell at the muzzle, so after n moves the flight time is n - 1
    // steps. Six moves at angle 0 give 100 + 10 * 5 = 150 and 50 + 4.9 = 54.9; eleven moves
    // straight up give 50 - 100 + 19.6 = -30.4.
    const struct {
        double Angle;
        std::int32_t Moves;
        double X, Y;
    } cases[] = {
        {0.0, 1, 100.0, 50.0},     {0.0, 6, 150.0, 54.9},        {0.0, 11, 200.0, 69.6},
        {Pi / 2.0, 6, 100.0, 4.9}, {Pi / 2.0, 11, 100.0, -30.4}, {Pi, 6, 50.0, 54.9},
    };
    for (const auto& c : cases) {
        M->Shells.clear();
        auto shell = std::make_unique<TShell>();
        shell->X = shell->X0 = shell->PrevX = 100.0;
        shell->Y = shell->Y0 = shell->PrevY = 50.0;
        shell->Angle = c.Angle;
        shell->Speed = 10.0;
        shell->Alive = true;
        M->Shells.push_back(std::move(shell));
        double prevX = 0.0;
        double prevY = 0.0;
        for (std::int32_t n = 0; n < c.Moves; ++n) {
            // Taken before each move, so that after the loop these hold the position one step
            // before the last.
            prevX = M->Shells[0]->X;
            prevY = M->Shells[0]->Y;
            M->MoveShells();
        }
        const TShell& s = *M->Shells[0];
        EXPECT_EQ(s.Step, c.Moves) << c.Angle;
        EXPECT_EQ(s.PrevX, prevX) << c.Angle;
        EXPECT_EQ(s.PrevY, prevY) << c.Angle;
        EXPECT_NEAR(s.X, c.X, 1e-9) << c.Angle << " after " << c.Moves;
        EXPECT_NEAR(s.Y, c.Y, 1e-9) << c.Angle << " after " << c.Moves;
    }
}

TEST_F(Shells, TheImpactIsTheFirstGroundPixelOnTheLastStepsSegment) {
    FlatGround(60);
    // Creates the pieces that an impact throws up; the count after the loop relies on them.
    M->CreateWreck();
    const struct {
        double PrevX, PrevY, X, Y;
        double ImpactX, ImpactY;
    } cases[] = {
        {50.0, 50.0, 50.0, 70.0, 50.0, 60.0},
        {40.0, 50.0, 60.0, 70.0, 50.0, 60.0},
        // Row 59.5 rounds to the even 60: the ninth sample is the impact.
        {80.0, 55.0, 62.0, 64.0, 71.0, 60.0},
    };
    for (const auto& c : cases) {
        // Each case starts with empty lists, so the single explosion found is its own. Effect 10
        // is never reset, hence the count taken beforehand.
        M->Explosions.clear();
        M->Shells.clear();
        auto impacts = M->EffectsRequested[10];
        TShell& shell = AddShell(*M, c.PrevX, c.PrevY, c.X, c.Y, 3);
        M->CheckHits();
        EXPECT_FALSE(shell.Alive);
        ASSERT_EQ(M->Explosions.size(), 1u);
        EXPECT_EQ(M->Explosions[0]->X, c.ImpactX) << c.PrevX;
        EXPECT_EQ(M->Explosions[0]->Y, c.ImpactY) << c.PrevX;
        EXPECT_EQ(M->EffectsRequested[10], impacts + 1);
    }
    EXPECT_GT(ActiveDirt(*M), 0);
}

TEST_F(Shells, AShellThatMovedLessThanAPixelStopsWithoutATrace) {
    FlatGround(60);
    M->CreateWreck();
    M->Player.X = 50.0;
    M->Player.Y = 59.0;
    // The shell ends in ground row 60, one row below the tank's centre and at step 9, so only the
    // tiny move of 0.1 pixel each way keeps it from bursting and doing damage.
    TShell& shell = AddShell(*M, 50.3, 60.3, 50.4, 60.4, 9);
    M->CheckHits();
    EXPECT_FALSE(shell.Alive);
    EXPECT_TRUE(M->Explosions.empty());
    EXPECT_EQ(ActiveDirt(*M), 0);
    EXPECT_EQ(M->Player.Health, 100);
    EXPECT_EQ(M->EffectsRequested[10], 0);
    EXPECT_EQ(M->EffectsRequested[11], 0);
}

TEST_F(Shells, AShellLaunchedFromAMuzzleInTheGroundDiesSilentlyAtOnce) {
    FlatGround(30);
    M->Player.X = 50.0;
    M->Player.Y = 60.0; // buried: pivot and muzzle lie inside the ground
    ASSERT_TRUE(M->LaunchShell(M->Player));
    // The first move leaves the shell at its muzzle, so its last step has no length and CheckHits
    // ends it without a burst.
    M->MoveShells();
    M->CheckHits();
    EXPECT_FALSE(M->Shells[0]->Alive);
    EXPECT_TRUE(M->Explosions.empty());
    EXPECT_EQ(M->Player.Health, 100);
    EXPECT_EQ(M->EffectsRequested[10], 0);
}

TEST_F(Shells, GroundIsLookedForOnlyWhereTheStepEnds) {
    // A thin ridge between two positions in the air lets a fast shell through; a segment whose
    // samples miss the single ground pixel at its rounded end flies on as well.
    DrawGround([](std::int32_t x, std::int32_t y) { return x == 55 || (x == 12 && y == 50); });
    // Ends in the air at column 60 after crossing the ridge at 55. The next shell's end, 11.6,
    // rounds to the ground pixel in column 12, yet it must fly on too.
    TShell& through = AddShell(*M, 50.0, 50.0, 60.0, 50.0, 3);
    TShell& missed = AddShell(*M, 10.4, 50.0, 11.6, 50.0, 3);
    M->CheckHits();
    EXPECT_TRUE(through.Alive);
    EXPECT_TRUE(missed.Alive);
    EXPECT_TRUE(M->Explosions.empty());
}

TEST_F(Shells, InTheAirATankIsHitOnlyFromTheSixthStepWithinItsRadius) {
    M->CreateWreck();
    M->Player.X = 100.0;
    M->Player.Y = 50.0;
    // Far enough away that no case can reach this tank.
    M->Computer.X = 170.0;
    M->Computer.Y = 50.0;
    // The reach is not a plain circle: an offset of (11, 6), about 12.5 pixels away, hits, while
    // (12, 0), only 12 away, misses. The first two cases differ in the step alone.
    const struct {
        double Dx, Dy;
        std::int32_t Step;
        bool Hit;
    } cases[] = {
        {0.0, -2.0, 5, false}, {0.0, -2.0, 6, true},  {8.0, 7.0, 6, true},
        {11.0, 6.0, 6, true},  {11.0, 7.0, 6, false}, {12.0, 0.0, 6, false},
    };
    for (const auto& c : cases) {
        M->Player.Health = 100;
        M->Shells.clear();
        M->Explosions.clear();
        auto hits = M->EffectsRequested[11];
        TShell& shell = AddShell(*M, 90.0, 40.0, 100.0 + c.Dx, 50.0 + c.Dy, c.Step);
        M->CheckHits();
        std::string where =
            std::to_string(c.Dx) + "," + std::to_string(c.Dy) + " step " + std::to_string(c.Step);
        // AddShell gives each shell a damage of 15, so one hit leaves 85.
        EXPECT_EQ(M->Player.Health, c.Hit ? 85 : 100) << where;
        EXPECT_EQ(shell.Alive, !c.Hit) << where;
        EXPECT_EQ(M->EffectsRequested[11], hits + (c.Hit ? 1 : 0)) << where;
        if (c.Hit) {
            // The burst is at the tank's centre, not at the shell.
            ASSERT_EQ(M->Explosions.size(), 1u) << where;
            EXPECT_EQ(M->Explosions[0]->X, 100.0);
            EXPECT_EQ(M->Explosions[0]->Y, 50.0);
        }
    }
}

TEST_F(Shells, AGroundImpactDamagesATankWithin12PixelsOfTheShellItself) {
    FlatGround(60);
    M->CreateWreck();
    M->Player.X = 100.0;
    M->Player.Y = 59.0;
    // The distance is measured to where the step ended, not to the impact pixel. With (11, 7) the
    // shell bursts at row 60, just one row below the tank's centre, but ends at row 66, and the
    // tank is spared. Step 2 shows that the limit of six steps holds in the air only.
    const struct {
        double Dx, Dy;
        bool Hit;
    } cases[] = {
        {8.0, 7.0, true},   {11.0, 6.0, true},  {11.0, 7.0, false},
        {12.0, 3.0, false}, {-3.0, 11.0, true},
    };
    for (const auto& c : cases) {
        M->Player.Health = 100;
        M->Shells.clear();
        AddShell(*M, 100.0 + c.Dx, 40.0, 100.0 + c.Dx, 59.0 + c.Dy, 2);
        M->CheckHits();
        EXPECT_EQ(M->Player.Health, c.Hit ? 85 : 100) << c.Dx << "," << c.Dy;
        // The ground stops the shell whether or not a tank was in reach.
        EXPECT_FALSE(M->Shells[0]->Alive);
    }
    EXPECT_EQ(M->EffectsRequested[11], 0) << "a ground impact sounds as one";
}

TEST_F(Shells, HealthStopsAtZero) {
    M->Player.X = 100.0;
    M->Player.Y = 50.0;
    M->Player.Health = 10;
    TShell& shell = AddShell(*M, 90.0, 40.0, 100.0, 50.0, 9);
    // More than the 10 points left, so a plain subtraction would give -3.
    shell.Damage = 13;
    M->CheckHits();
    EXPECT_EQ(M->Player.Health, 0);
}

TEST_F(Shells, OneShellDamagesOneTankThePlayerFirst) {
    // Both tanks stand on the same spot, so the shell is in reach of both and only the order of
    // the checks decides.
    M->Player.X = M->Computer.X = 100.0;
    M->Player.Y = M->Computer.Y = 50.0;
    AddShell(*M, 95.0, 45.0, 101.0, 51.0, 9);
    M->CheckHits();
    EXPECT_EQ(M->Player.Health, 85);
    EXPECT_EQ(M->Computer.Health, 100);
}

TEST_F(Shells, AShellFiredStraightUpLeavesTheTopStaysAndFallsBackOnItsTank) {
    FlatGround(90);
    M->Player.X = 100.0;
    M->Player.Y = 89.0;
    M->Player.HullAngle = 0.0;
    M->Player.BarrelAngle = Pi / 2;
    ASSERT_TRUE(M->LaunchShell(M->Player));
    bool above = false;
    for (int frame = 0; frame < 200 && !M->Shells.empty() && M->Shells[0]->Alive; ++frame) {
        M->MoveShells();
        M->CheckHits();
        above = above || M->Shells[0]->Y < 0.0;
        // RemoveDead is called only while the shell is above the field. Calling it on every frame
        // would also drop the shell once it has landed, and the checks after the loop still need
        // it.
        if (M->Shells[0]->Y < 0.0) {
            M->RemoveDead();
            ASSERT_EQ(M->Shells.size(), 1u) << "a shell above the field stays";
        }
    }
    EXPECT_TRUE(above);
    ASSERT_EQ(M->Shells.size(), 1u);
    EXPECT_FALSE(M->Shells[0]->Alive);
    EXPECT_EQ(M->Player.Health, 85) << "it came down on its own tank";
    // Effect 11 is the hit in the air; damage from a ground impact would have left this at 0.
    EXPECT_EQ(M->EffectsRequested[11], 1);
    M->RemoveDead();
    EXPECT_TRUE(M->Shells.empty());
}

TEST_F(Shells, RemoveDeadFreesFinishedObjectsAndKeepsTheOrderOfTheRest) {
    // Comparisons with this value are false, so a test that asks only whether a shell is outside
    // would keep it for ever.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The side and bottom edges themselves, 200 and 100, still count as inside, and there is no
    // limit at the top. The first, second and last shells stay, in that order.
    const struct {
        double X, Y;
        bool Alive, Stays;
    } shells[] = {
        {50.0, 50.0, true, true},   {50.0, -500.0, true, true}, {-0.5, 50.0, true, false},
        {200.5, 50.0, true, false}, {50.0, 100.5, true, false}, {50.0, 50.0, false, false},
        {nan, 50.0, true, false},   {200.0, 100.0, true, true},
    };
    for (const auto& c : shells) {
        AddShell(*M, c.X, c.Y, c.X, c.Y, 1).Alive = c.Alive;
    }
    for (std::int32_t n = 0; n < 4; ++n) {
        auto puff = std::make_unique<TParticle>();
        // Gives lives of -2, -1, 0 and 1; the two negative ones go.
        puff->Count = n - 2;
        M->Smoke.push_back(std::move(puff));
        auto item = std::make_unique<TParticle>();
        // Items 0 and 2 stand and items 1 and 3 are loose. All lie below the field at row 150,
        // which removes only the loose ones.
        item->State = n % 2;
        item->Y = 150.0;
        item->Kind = n;
        M->Grass.push_back(std::move(item));
    }
    M->RemoveDead();
    ASSERT_EQ(M->Shells.size(), 3u);
    EXPECT_EQ(M->Shells[1]->Y, -500.0);
    EXPECT_EQ(M->Shells[2]->X, 200.0);
    ASSERT_EQ(M->Smoke.size(), 2u);
    EXPECT_EQ(M->Smoke[0]->Count, 0) << "life 0 still shows";
    ASSERT_EQ(M->Grass.size(), 2u) << "standing items stay wherever they are";
    EXPECT_EQ(M->Grass[0]->Kind, 0);
    EXPECT_EQ(M->Grass[1]->Kind, 2);
}

TEST_F(Shells, AShellWithABrokenAngleLeavesTheListInsteadOfHoldingTheTurn) {
    M->Player.BarrelAngle = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(M->LaunchShell(M->Player));
    // Moving and checking must cope with coordinates that are not numbers; RemoveDead then takes
    // the shell out.
    for (int frame = 0; frame < 3; ++frame) {
        M->MoveShells();
        M->CheckHits();
    }
    M->RemoveDead();
    EXPECT_TRUE(M->Shells.empty());
}

TEST_F(Shells, OnlyLiveShellsAreDrawnCentredOnTheirPosition) {
    ArtOf(*M).ShellImage = CodedImage(4, 6, 9);
    // The position rounds to (50, 31), and half of the 4 by 6 image puts its top left corner at
    // (48, 28). So target pixel (49, 29) shows image pixel (1, 1), and (51, 33) shows the last
    // one, (3, 5).
    AddShell(*M, 0, 0, 50.4, 30.6, 1);
    AddShell(*M, 0, 0, 120.0, 30.0, 1).Alive = false;
    TBT target;
    target.SetSize(M->Width, M->Height);
    M->DrawShells(target);
    // Keyed drawing keeps the target's fourth byte: compare colours only.
    EXPECT_EQ(target.GetPixel(49, 29), CodedPixel(9, 1, 1) & 0xFFFFFF);
    EXPECT_EQ(target.GetPixel(51, 33), CodedPixel(9, 3, 5) & 0xFFFFFF);
    // One column left of the image, so nothing is drawn there. The pixel checked next would lie
    // inside the dead shell's image if it were drawn.
    EXPECT_EQ(target.GetPixel(47, 29), 0u);
    EXPECT_EQ(target.GetPixel(119, 28), 0u);
}
