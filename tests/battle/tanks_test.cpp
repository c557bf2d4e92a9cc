// tanks_test.cpp: the barrel geometry, the player's controls and their turn gate, firing and
// ammunition, the weapon panel's clicks and icons.
#include "fixture.h"

#include "battle/ballistics.h"
#include "battle/geometry.h"
#include "tests/support/numberedpack.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace {
constexpr double Pi = std::numbers::pi;

// Gives each of the 16 icons a picture that IconAt can read back as its index, so the panel tests
// can tell which icon was drawn where.
void NumberedIcons(TBattleArt& art) {
    NumberedPack(art.WeaponIcons, 16);
}

} // namespace

using Tanks = WorldTest;

TEST_F(Tanks, PivotAndMuzzleOnLevelGroundSitAboveTheHullTowardsTheRear) {
    // The pivot lies 8 pixels above the tank's position and 2 towards its rear, and the muzzle 12
    // further along the barrel: -2 + 12 = 10 facing right, 2 - 12 = -10 facing left. A hull angle
    // of 2 Pi has to give the same points as 0.
    const struct {
        bool FacesLeft;
        double Hull;
        double Barrel;
        double PivotX, MuzzleX;
    } cases[] = {
        {false, 0.0, 0.0, -2.0, 10.0},
        {false, 2 * Pi, 0.0, -2.0, 10.0},
        {true, 0.0, Pi, 2.0, -10.0},
        {true, 2 * Pi, Pi, 2.0, -10.0},
    };
    for (const auto& c : cases) {
        TTank tank;
        tank.X = 100.0;
        tank.Y = 50.0;
        tank.FacesLeft = c.FacesLeft;
        tank.HullAngle = c.Hull;
        tank.BarrelAngle = c.Barrel;
        TPointF pivot = BarrelPivot(tank);
        TPointF muzzle = Muzzle(tank);
        EXPECT_NEAR(pivot.X, 100.0 + c.PivotX, 1e-9) << c.FacesLeft << " " << c.Hull;
        EXPECT_NEAR(pivot.Y, 42.0, 1e-9);
        EXPECT_NEAR(muzzle.X, 100.0 + c.MuzzleX, 1e-9) << c.FacesLeft << " " << c.Hull;
        EXPECT_NEAR(muzzle.Y, 42.0, 1e-9);
    }
    // Straight up, the barrel stands 12 pixels over its pivot.
    TTank tank;
    tank.BarrelAngle = Pi / 2;
    // The tank keeps its default position at the origin, so the muzzle is at y = -8 - 12 = -20; up
    // is negative.
    EXPECT_NEAR(Muzzle(tank).X, -2.0, 1e-9);
    EXPECT_NEAR(Muzzle(tank).Y, -20.0, 1e-9);
}

TEST_F(Tanks, ControlsActOnlyOnThePlayersRunningTurn) {
    FlatGround(60);
    // Only the first row lets the controls act. The others change the side, the stage or the
    // phase; the intro row with StagePlay shows that the stage alone does not open the gate.
    const struct {
        TRoundPhase Phase;
        std::int32_t Stage;
        std::int32_t Side;
        bool Acts;
    } cases[] = {
        {PhaseBattle, Code(StagePlay), Code(SideLeft), true},
        {PhaseBattle, Code(StagePlay), Code(SideRight), false},
        {PhaseBattle, Code(StageTurnBanner), Code(SideLeft), false},
        {PhaseIntro, Code(StageIntroBanner), Code(SideLeft), false},
        {PhaseIntro, Code(StagePlay), Code(SideLeft), false},
        {PhaseOver, Code(StageFinished), Code(WinnerRight), false},
    };
    for (const auto& c : cases) {
        // A row that acts moves the tank, turns the barrel, fires and ends the turn, so all of
        // that is set back before each row.
        M->Player.X = 50.0;
        M->PlaceTank(M->Player);
        M->FollowGround(M->Player);
        M->Player.BarrelAngle = 0.0;
        M->Player.HasFired = false;
        M->Player.Weapon = 0;
        M->Shells.clear();
        M->TurnOver = false;
        SetCodes(*M, c.Phase, c.Stage, c.Side);
        M->DriveTankOnTurn(false);
        M->TurnBarrel(true);
        M->ClickBattle(60, 60); // weapon 1, within its button
        M->FireTankOnTurn();
        std::ostringstream where;
        where << c.Phase << "/" << c.Stage << "/" << c.Side;
        // Exact comparison works because the ground is level: one step is a whole pixel, from 50
        // to 51, and one press turns the barrel by 0.03 from 0. The shell count and TurnOver both
        // come from the fire command at the end.
        EXPECT_EQ(M->Player.X, c.Acts ? 51.0 : 50.0) << where.str();
        EXPECT_EQ(M->Player.BarrelAngle, c.Acts ? 0.03 : 0.0) << where.str();
        EXPECT_EQ(M->Shells.size(), c.Acts ? 1u : 0u) << where.str();
        EXPECT_EQ(M->TurnOver, c.Acts) << where.str();
    }
}

TEST_F(Tanks, DrivingNeedsGroundAndFollowsTheHull) {
    PlayersTurn();
    M->Player.X = 50.0;
    M->Player.Y = 40.0;
    M->Player.HullAngle = Pi / 6;
    M->Player.OnGround = false;
    M->DriveTankOnTurn(false);
    EXPECT_EQ(M->Player.X, 50.0);
    M->Player.OnGround = true;
    M->DriveTankOnTurn(false);
    // A step has length 1 along the hull: cos(Pi / 6) across and sin(Pi / 6) = 0.5 up, which
    // lowers Y.
    EXPECT_NEAR(M->Player.X, 50.0 + std::cos(Pi / 6), 1e-12);
    EXPECT_NEAR(M->Player.Y, 40.0 - 0.5, 1e-12) << "forward up a slope rising to the right";
    M->DriveTankOnTurn(true);
    M->DriveTankOnTurn(true);
    // One step forward and two back leave the tank one step behind its start.
    EXPECT_NEAR(M->Player.X, 50.0 - std::cos(Pi / 6), 1e-12);
}

TEST_F(Tanks, TheBarrelTurnsRoundWithoutLimit) {
    PlayersTurn();
    for (int press = 0; press < 300; ++press) {
        M->TurnBarrel(true);
        // The angle itself is not wrapped: 300 presses of 0.03 add up to 9 radians, well over one
        // full turn of about 6.28. The frame number still has to stay within 0 to 63, because it
        // picks one of 64 pictures.
        std::int32_t frame = RotationFrame64(M->Player.HullAngle + M->Player.BarrelAngle);
        ASSERT_GE(frame, 0);
        ASSERT_LT(frame, 64);
    }
    EXPECT_NEAR(M->Player.BarrelAngle, 9.0, 1e-9);
}

TEST_F(Tanks, ALaunchedShellStartsAtTheMuzzleAlongTheBarrelWithTheWeaponsValues) {
    M->Weapons[3].Available = true;
    M->SelectWeapon(M->Computer, 3);
    M->Computer.X = 150.0;
    M->Computer.Y = 50.0;
    M->Computer.HullAngle = 0.2;
    M->Computer.BarrelAngle = 2.5;
    ASSERT_TRUE(M->LaunchShell(M->Computer));
    ASSERT_EQ(M->Shells.size(), 1u);
    const TShell& shell = *M->Shells[0];
    TPointF muzzle = Muzzle(M->Computer);
    // The current, starting and previous positions must all equal the muzzle exactly, so no
    // tolerance is used.
    EXPECT_EQ(shell.X, muzzle.X);
    EXPECT_EQ(shell.X0, muzzle.X);
    EXPECT_EQ(shell.PrevX, muzzle.X);
    EXPECT_EQ(shell.Y, muzzle.Y);
    EXPECT_EQ(shell.Y0, muzzle.Y);
    EXPECT_EQ(shell.PrevY, muzzle.Y);
    // The barrel angle is relative to the hull, so the flight angle is the sum of the two.
    EXPECT_EQ(shell.Angle, 0.2 + 2.5);
    EXPECT_EQ(shell.Speed, 21.0);
    EXPECT_EQ(shell.Damage, 13);
    EXPECT_EQ(shell.Blast, 3.1);
    EXPECT_EQ(shell.Step, 0);
    EXPECT_TRUE(shell.Alive);
    EXPECT_EQ(M->EffectsRequested[3], 1);
    // The refused second launch must leave both the shell list and the effect count as they were.
    EXPECT_FALSE(M->LaunchShell(M->Computer)) << "one shell per tank and turn";
    EXPECT_EQ(M->Shells.size(), 1u);
    EXPECT_EQ(M->EffectsRequested[3], 1);
}

TEST_F(Tanks, FiringSpendsAmmunitionAndFallsBackToWeaponZero) {
    // Weapon 0 is never refused for want of rounds, and its count may go below zero, here from 0
    // to -1. Another weapon falls back to weapon 0 when its last round leaves, but if it is
    // already empty when fired, it stays selected and the turn continues.
    const struct {
        const char* Case;
        std::int32_t Weapon, Ammo;
        bool Launches;
        std::int32_t AmmoAfter, WeaponAfter;
        bool TurnOver;
    } cases[] = {
        {"weapon 0 fires on an empty count", 0, 0, true, -1, 0, true},
        {"the last round of weapon 2", 2, 1, true, 0, 0, true},
        {"weapon 1 with rounds left", 1, 5, true, 4, 1, true},
        {"an empty weapon 3 is refused and the turn goes on", 3, 0, false, 0, 3, false},
    };
    for (const auto& c : cases) {
        // The table is restored and unlocked for every row, since the row before has spent rounds.
        // The count is set before the weapon is selected.
        M->Weapons = NewGameWeapons;
        for (auto& slot : M->Weapons) {
            slot.Available = true;
        }
        M->Weapons[static_cast<std::size_t>(c.Weapon)].Ammo = c.Ammo;
        M->SelectWeapon(M->Player, c.Weapon);
        M->Player.HasFired = false;
        M->Shells.clear();
        M->TurnOver = false;
        PlayersTurn();
        // The effect counters keep adding up over the rows, so each row compares against this
        // copy. A weapon's index is also the index of its firing effect.
        auto effects = M->EffectsRequested;
        M->FireTankOnTurn();
        EXPECT_EQ(M->Shells.size(), c.Launches ? 1u : 0u) << c.Case;
        EXPECT_EQ(M->Weapons[static_cast<std::size_t>(c.Weapon)].Ammo, c.AmmoAfter) << c.Case;
        EXPECT_EQ(M->Player.Weapon, c.WeaponAfter) << c.Case;
        EXPECT_EQ(M->TurnOver, c.TurnOver) << c.Case;
        auto effect = static_cast<std::size_t>(c.Weapon);
        EXPECT_EQ(M->EffectsRequested[effect] - effects[effect], c.Launches ? 1 : 0) << c.Case;
    }
}

TEST_F(Tanks, ASecondFireInTheSameTurnLaunchesNothingButEndsTheTurn) {
    PlayersTurn();
    M->FireTankOnTurn();
    // Clearing the flag shows that the second command sets it again although the tank has already
    // fired. An empty weapon is different: its refusal leaves the turn running.
    M->TurnOver = false;
    M->FireTankOnTurn();
    EXPECT_EQ(M->Shells.size(), 1u);
    EXPECT_EQ(M->Weapons[0].Ammo, 98);
    EXPECT_TRUE(M->TurnOver);
}

TEST_F(Tanks, ClicksInsideAWeaponButtonSelectItAndItsBorderSelectsNothing) {
    PlayersTurn();
    M->Weapons[1] = {12.0, 3, 20, true};
    M->Weapons[2] = {14.0, 0, 23, true};
    // Buttons run from 50i + 8 to 50i + 45 across and from base + 6 to base + 44 down, with
    // base = Height - 59 when no font is loaded.
    const std::int32_t base = M->Height - 59;
    // The edges themselves do not count. For weapon 1 they are at x = 58 and 95, so 59 and 94 are
    // the outermost hits, and downwards base + 7 and base + 43.
    const struct {
        std::int32_t X, Y, Weapon;
    } cases[] = {
        {58, base + 20, 0},  {59, base + 20, 1}, {94, base + 20, 1}, {95, base + 20, 0},
        {70, base + 6, 0},   {70, base + 7, 1},  {70, base + 43, 1}, {70, base + 44, 0},
        {120, base + 20, 0}, // weapon 2 is empty: selected, then straight back to weapon 0
    };
    for (const auto& c : cases) {
        // Starting from weapon 0 makes a click that selects nothing read as 0 in the table.
        M->SelectWeapon(M->Player, 0);
        M->ClickBattle(c.X, c.Y);
        EXPECT_EQ(M->Player.Weapon, c.Weapon) << c.X << "," << c.Y;
    }
}

TEST_F(Tanks, ThePanelShowsLockedSelectedStockedAndEmptyIcons) {
    NumberedIcons(ArtOf(*M));
    TBT target;
    target.SetSize(M->Width, M->Height);
    const std::int32_t base = M->Height - 59;
    PlayersTurn();
    // The four slots are, in order, empty, empty, stocked with 2 rounds, and locked.
    M->Weapons = {
        {{10.0, 0, 15, true}, {12.0, 0, 20, true}, {14.0, 2, 23, true}, {21.0, 0, 13, false}}};
    // Weapon i owns icons 4i to 4i + 3: locked, empty, stocked, selected. Weapon 2 with rounds
    // shows 4 * 2 + 2 = 10, or 11 once selected. Being selected goes before being empty, so weapon
    // 0 shows 3 in the first row with no rounds, and 1 in the second.
    const struct {
        std::int32_t Selected;
        std::int32_t Icons[4];
    } cases[] = {
        {0, {3, 5, 10, 12}},
        {2, {1, 5, 11, 12}},
    };
    for (const auto& c : cases) {
        M->SelectWeapon(M->Player, c.Selected);
        M->DrawWeaponPanel(target);
        for (std::int32_t i = 0; i < 4; ++i) {
            EXPECT_EQ(IconAt(target, 50 * i + 1, base), c.Icons[i]) << c.Selected << " " << i;
        }
    }
    // A fresh picture is needed, because the first target already holds a panel. Every pixel must
    // still be 0 after the call.
    TBT clean;
    clean.SetSize(M->Width, M->Height);
    M->Side = SideRight;
    M->DrawWeaponPanel(clean);
    EXPECT_EQ(std::count(clean.Pixels.begin(), clean.Pixels.end(), 0u),
              static_cast<std::ptrdiff_t>(clean.Pixels.size()))
        << "no panel outside the player's turn";
}

TEST_F(Tanks, AfterTheLastRoundOfWeaponTwoThePanelShowsItEmpty) {
    NumberedIcons(ArtOf(*M));
    PlayersTurn();
    M->Weapons[2] = {14.0, 1, 23, true};
    M->SelectWeapon(M->Player, 2);
    M->FireTankOnTurn();
    EXPECT_EQ(M->Player.Weapon, 0);
    // Puts the player back into a running turn, as the panel is drawn only then.
    M->Player.HasFired = false;
    M->TurnOver = false;
    TBT target;
    target.SetSize(M->Width, M->Height);
    M->DrawWeaponPanel(target);
    // Weapon 2's icon starts at 50 * 2, and 4 * 2 + 1 = 9 is its empty icon.
    EXPECT_EQ(IconAt(target, 101, M->Height - 59), 9);
}

TEST_F(Tanks, BarrelAndHullAreDrawnAtTheirRotationsAroundPivotAndCentre) {
    for (TPackListTBT* pack : {&ArtOf(*M).PlayerHulls, &ArtOf(*M).PlayerBarrels,
                               &ArtOf(*M).ComputerHulls, &ArtOf(*M).ComputerBarrels}) {
        NumberedPack(*pack, 64);
    }
    M->Player.X = 50.0;
    M->Player.Y = 59.0;
    // A full turn has to pick hull frame 0, not a frame 64 that the pack does not have.
    M->Player.HullAngle = 2 * Pi;
    M->Player.BarrelAngle = 0.5;
    M->Computer.X = 150.0;
    M->Computer.Y = 59.0;
    M->Computer.HullAngle = 0.2;
    M->Computer.BarrelAngle = Pi;
    TBT target;
    target.SetSize(M->Width, M->Height);
    M->DrawTanks(target);
    // Barrel at the pivot (X -+ 2, Y - 8) less 14, hull at the centre less 16.
    EXPECT_EQ(IconAt(target, 34, 37), RotationFrame64(0.5));
    EXPECT_EQ(IconAt(target, 34, 43), 0);
    EXPECT_EQ(IconAt(target, 33, 43), -1);
    // The computer's hull is tilted, which moves the pivot off its level place, so the expected
    // corner is taken from BarrelPivot and rounded. The barrel's frame uses hull and barrel angle
    // together, the hull's frame the hull angle alone.
    TPointF pivot = BarrelPivot(M->Computer);
    EXPECT_EQ(IconAt(target, Round(pivot.X) - 14, Round(pivot.Y) - 14), RotationFrame64(Pi + 0.2));
    EXPECT_EQ(IconAt(target, 134, 43), RotationFrame64(0.2));
}
