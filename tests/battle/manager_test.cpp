// manager_test.cpp: the battle manager's construction, rounds, games and the weapon progression.
#include "fixture.h"

#include "graphics/assetlayout.h"

#include <algorithm>
#include <array>
#include <numbers>

using TBattleManagerTest = BattleTest;

// The weapon table a manager is made with is replaced by every NewGame before any battle; what
// shows of it is weapon 0 in both barrels: speed 10, damage 15, blast 1.5.
TEST_F(TBattleManagerTest, CreateFillsEveryPackAndArmsBothTanksWithWeaponZero) {
    // The packs and both tanks are checked straight after construction, with no NewGame before it,
    // so the values below come from creation alone. Only a const reference is used, so nothing in
    // the test changes the state.
    auto manager = MakeManager();
    const Tmanager& m = *manager;
    EXPECT_EQ(m.Art.Resources.Count(), Asset::ResourceCount);
    EXPECT_EQ(m.Art.GrassSprites.Count(), 96);
    EXPECT_EQ(m.Art.PlantSprites.Count(), 168);
    EXPECT_EQ(m.Art.PlayerBarrels.Count(), 64);
    EXPECT_EQ(m.Art.ComputerBarrels.Count(), 64);
    EXPECT_EQ(m.Art.PlayerHulls.Count(), 64);
    EXPECT_EQ(m.Art.ComputerHulls.Count(), 64);
    EXPECT_EQ(m.Art.CloudSprites.Count(), 5);
    EXPECT_EQ(m.Art.WeaponIcons.Count(), 16);
    EXPECT_EQ(m.Art.ExplosionFrames.Count(), 6);
    EXPECT_EQ(m.Art.SmokeFrames.Count(), 16);

    for (const TTank* tank : {&m.Player, &m.Computer}) {
        EXPECT_EQ(tank->Weapon, 0);
        EXPECT_EQ(tank->ShotSpeed, 10.0);
        EXPECT_EQ(tank->ShotDamage, 15);
        EXPECT_EQ(tank->ShotBlast, 1.5);
        EXPECT_EQ(tank->Health, 100);
    }
    EXPECT_FALSE(m.Player.FacesLeft);
    EXPECT_TRUE(m.Computer.FacesLeft);
    EXPECT_EQ(m.Player.BarrelAngle, 0.0);
    // An angle of pi points left, matching FacesLeft, while the player's 0.0 points right: the
    // barrels start level, facing each other.
    EXPECT_EQ(m.Computer.BarrelAngle, std::numbers::pi);
    EXPECT_EQ(m.Wind, 0.0);
    EXPECT_EQ(m.WindTimer, 50);
}

// Both tanks stand 24 columns in from their own edge, so a width of 300 gives 24 and 300 - 24 =
// 276. NewRound places them again at its own distance, so these positions hold only until a round
// begins. A count of 300 * 200 zeros means the whole mask is air.
TEST_F(TBattleManagerTest, SetSizePlacesTanksAndClearsTheMask) {
    auto manager = MakeManager();
    manager->SetSize(300, 200);
    EXPECT_EQ(manager->Player.X, 24.0);
    EXPECT_EQ(manager->Computer.X, 276.0);
    EXPECT_EQ(manager->Player.Y, 0.0);
    EXPECT_EQ(manager->GroundMask.Width, 300);
    EXPECT_EQ(manager->GroundMask.Height, 200);
    EXPECT_EQ(std::count(manager->GroundMask.Pixels.begin(), manager->GroundMask.Pixels.end(), 0u),
              300 * 200);
}

// Every field a finished round could leave behind is given a wrong value first, so a reset that
// was forgotten shows. In the 684-wide field the tanks return 64 columns from each edge: 64 and
// 684 - 64 = 620. The player's barrel angle is the exception: it carries over from round to round.
TEST_F(TBattleManagerTest, NewRoundStartsTheIntroWithAFreshWorld) {
    auto manager = MakeManager();
    Tmanager& m = *manager;
    m.NewGame();
    SetCodes(m, PhaseOver, Code(StageFinished), Code(WinnerLeft));
    m.TurnTimer = 7;
    m.Player.Health = 0;
    m.Computer.Health = 15;
    m.Player.X = 300.0;
    m.Player.BarrelAngle = 1.25;
    m.Shells.push_back(std::make_unique<TShell>());
    m.Smoke.push_back(std::make_unique<TParticle>());
    m.Explosions.push_back(std::make_unique<TParticle>());

    m.NewRound();
    EXPECT_EQ(m.Phase, PhaseIntro);
    EXPECT_EQ(m.Stage, StageIntroBanner);
    EXPECT_EQ(m.StageTimer, 60);
    EXPECT_EQ(m.Side, SideLeft);
    EXPECT_EQ(m.TurnTimer, 360);
    EXPECT_EQ(m.Player.Health, 100);
    EXPECT_EQ(m.Computer.Health, 100);
    EXPECT_EQ(m.Player.X, 64.0);
    EXPECT_EQ(m.Computer.X, 620.0);
    EXPECT_EQ(m.Player.BarrelAngle, 1.25);
    EXPECT_TRUE(m.Shells.empty());
    EXPECT_TRUE(m.Smoke.empty());
    EXPECT_TRUE(m.Explosions.empty());
    EXPECT_EQ(m.Grass.size(), 378u);
    EXPECT_LE(m.Clouds.size(), 5u);
}

TEST_F(TBattleManagerTest, NewGameStartsFromWeaponZeroAndClearsTheLastShot) {
    auto manager = MakeManager();
    Tmanager& m = *manager;
    // The round number lives both in the profile and in the manager, so both are set to 9 and both
    // must come back to 0.
    Profile.Stats.GameRound = 9;
    m.CurrentRound = 9;
    Profile.Stats.GamePoints = 200;
    Profile.Stats.GameWins = 8;
    m.SelectWeapon(m.Computer, 3);
    m.SelectWeapon(m.Player, 2);
    m.Computer.AiAccuracy = 9;
    m.TurnOver = true;
    m.Player.HasFired = true;
    m.Computer.HasFired = true;

    m.NewGame();
    EXPECT_EQ(m.GameRound(), 0);
    EXPECT_EQ(Profile.Stats.GameRound, 0);
    EXPECT_EQ(Profile.Stats.GamePoints, 0);
    EXPECT_EQ(Profile.Stats.GameWins, 0);
    EXPECT_EQ(m.Computer.AiAccuracy, 1);
    EXPECT_EQ(m.Player.Weapon, 0);
    EXPECT_EQ(m.Computer.Weapon, 0);
    // The shot values are copied into the tank when a weapon is selected. Checking the speed as
    // well as the weapon number shows that weapon 3's values were really replaced, not just its
    // index.
    EXPECT_EQ(m.Computer.ShotSpeed, 10.0);
    EXPECT_FALSE(m.TurnOver);
    EXPECT_FALSE(m.Player.HasFired);
    EXPECT_FALSE(m.Computer.HasFired);
    const std::array<bool, 4> available{true, false, false, false};
    const std::array<std::int32_t, 4> ammo{99, 0, 0, 0};
    for (std::size_t w = 0; w < 4; ++w) {
        EXPECT_EQ(m.Weapons[w].Available, available[w]);
        EXPECT_EQ(m.Weapons[w].Ammo, ammo[w]);
    }
}

// One NextRound after NewGame, for each round number the profile may report.
TEST_F(TBattleManagerTest, NextRoundAppliesTheStepOfItsRoundThenRefills) {
    // Each case starts from a new game, so it shows one step in isolation. Accuracy starts at 1
    // and most steps raise it to 2; rounds 3, 6 and 9 give the computer weapon 1, 2 or 3 instead.
    // Rounds -1, 0 and 100 change neither. The refill follows the unlocking, so a weapon unlocked
    // this round already has ammo: weapon 0 goes from 99 to 107, and weapons 1, 2 and 3 get 8, 4
    // and 6.
    struct {
        std::int32_t round;
        std::int32_t accuracy;
        std::int32_t computerWeapon;
        std::array<std::int32_t, 4> ammo; // -1: not available
    } const cases[] = {
        {-1, 1, 0, {107, -1, -1, -1}}, {0, 1, 0, {107, -1, -1, -1}},
        {1, 2, 0, {107, 8, -1, -1}},   {2, 2, 0, {107, 8, -1, -1}},
        {3, 1, 1, {107, -1, -1, -1}},  {4, 2, 0, {107, -1, 4, -1}},
        {5, 2, 0, {107, -1, 4, -1}},   {6, 1, 2, {107, -1, -1, 6}},
        {7, 2, 0, {107, -1, -1, -1}},  {8, 2, 0, {107, -1, -1, -1}},
        {9, 1, 3, {107, -1, -1, -1}},  {10, 2, 0, {107, -1, -1, -1}},
        {99, 2, 0, {107, -1, -1, -1}}, {100, 1, 0, {107, -1, -1, -1}},
    };
    auto manager = MakeManager();
    Tmanager& m = *manager;
    for (const auto& c : cases) {
        m.NewGame();
        m.Player.HasFired = true;
        m.TurnOver = true;
        // NextRound adds one before it looks up the step, so the counter is set one short of the
        // round under test. For round -1 it starts at -2.
        m.CurrentRound = c.round - 1;
        m.NextRound();
        EXPECT_EQ(Profile.Stats.GameRound, c.round) << "the profile records the battle's round";
        EXPECT_EQ(m.Computer.AiAccuracy, c.accuracy) << "round " << c.round;
        EXPECT_EQ(m.Computer.Weapon, c.computerWeapon) << "round " << c.round;
        for (std::size_t w = 0; w < 4; ++w) {
            EXPECT_EQ(m.Weapons[w].Available, c.ammo[w] >= 0)
                << "round " << c.round << " slot " << w;
            // A locked weapon is -1 in the table but holds 0 rounds in the manager, hence the max.
            EXPECT_EQ(m.Weapons[w].Ammo, std::max(c.ammo[w], 0))
                << "round " << c.round << " slot " << w;
        }
        EXPECT_FALSE(m.Player.HasFired);
        EXPECT_FALSE(m.TurnOver);
        EXPECT_EQ(m.Phase, PhaseIntro);
        EXPECT_EQ(m.Stage, StageIntroBanner);
    }
}

// Nine of the twelve rounds raise the accuracy, from 1 to 10; rounds 3, 6 and 9 change the weapon
// instead. Weapon 3, given in round 9, must survive rounds 10 to 12, which hand out none.
TEST_F(TBattleManagerTest, TwelveWonRoundsUnlockEverythingAndKeepTheComputersWeapon) {
    auto manager = MakeManager();
    Tmanager& m = *manager;
    m.NewGame();
    for (std::int32_t round = 1; round <= 12; ++round) {
        m.NextRound();
    }
    EXPECT_EQ(Profile.Stats.GameRound, 12);
    EXPECT_EQ(m.Computer.AiAccuracy, 10);
    EXPECT_EQ(m.Computer.Weapon, 3);
    EXPECT_EQ(m.Computer.ShotSpeed, 21.0);
    EXPECT_EQ(m.Computer.ShotDamage, 13);
    EXPECT_EQ(m.Computer.ShotBlast, 3.1);
    // Each weapon is refilled in every round from its unlocking on: weapon 1 in rounds 1 to 12,
    // weapon 2 in 4 to 12 (nine times), weapon 3 in 6 to 12 (seven times).
    const std::array<std::int32_t, 4> ammo{99 + 8 * 12, 8 * 12, 4 * 9, 6 * 7};
    for (std::size_t w = 0; w < 4; ++w) {
        EXPECT_TRUE(m.Weapons[w].Available);
        EXPECT_EQ(m.Weapons[w].Ammo, ammo[w]) << "slot " << w;
    }
}

// The numbers 4 and -1 lie just beyond either end of the four-weapon table. They must leave both
// the index and the copied shot values of weapon 2 as they were.
TEST_F(TBattleManagerTest, SelectWeaponIgnoresNumbersOutsideTheTable) {
    auto manager = MakeManager();
    Tmanager& m = *manager;
    m.SelectWeapon(m.Player, 2);
    m.SelectWeapon(m.Player, 4);
    m.SelectWeapon(m.Player, -1);
    EXPECT_EQ(m.Player.Weapon, 2);
    EXPECT_EQ(m.Player.ShotSpeed, 14.0);
    EXPECT_EQ(m.Player.ShotDamage, 23);
    EXPECT_EQ(m.Player.ShotBlast, 2.4);
}

// The sky goes on first and keeps the target where it is keyed; the ground covers everything.
// Plants and clouds of this fixture are wholly transparent, so only those two layers show.
TEST_F(TBattleManagerTest, PreviewLaysTheGroundOverTheSkyWithoutClearingTheTarget) {
    // The pictures are blanked before MakeManager because construction fills the sprite packs.
    // Plants and clouds use different transparent colours, so each range gets its own.
    for (std::size_t i = 4; i <= 14; ++i) {
        std::fill(Images[i].Pixels.begin(), Images[i].Pixels.end(), Asset::RedKey);
    }
    for (std::size_t i = 20; i <= 24; ++i) {
        std::fill(Images[i].Pixels.begin(), Images[i].Pixels.end(), 0x00FFFFFFu);
    }
    auto manager = MakeManager();
    // The top byte 0x5A is there to show that drawing replaces only the low 24 bits. A ground
    // pixel 0xFF102030 must end up as 0x5A102030.
    const std::uint32_t old = 0x5A123456;
    TBT target;
    target.SetSize(684, 320);
    std::fill(target.Pixels.begin(), target.Pixels.end(), old);
    manager->DrawPreview(target);
    std::int32_t keptPixels = 0;
    // The layers are read only after DrawPreview, since it generates a new round and with it new
    // images. Ground wins unless it is air, then sky unless it is the key value 0xFF, and
    // otherwise the old pixel stays.
    for (std::size_t n = 0; n < target.Pixels.size(); ++n) {
        std::uint32_t ground = manager->GroundImage.Pixels[n];
        std::uint32_t sky = manager->SkyImage.Pixels[n];
        std::uint32_t expected = ground != 0x00FFFFFF ? ground : sky != 0xFF ? sky : old;
        keptPixels += expected == old ? 1 : 0;
        ASSERT_EQ(target.Pixels[n], (expected & 0x00FFFFFF) | (old & 0xFF000000)) << n;
    }
    // Without at least one kept pixel the see-through case would have gone untested.
    EXPECT_GT(keptPixels, 0);
}

TEST_F(TBattleManagerTest, PreviewLeavesAFreshRoundInItsIntro) {
    auto manager = MakeManager();
    Tmanager& m = *manager;
    m.NewGame();
    m.Phase = PhaseBattle;
    m.Stage = StagePlay;
    // This has to be a copy: the preview rebuilds the mask in place, and a reference would compare
    // it with itself.
    std::vector<std::uint32_t> before = m.GroundMask.Pixels;
    TBT target;
    target.SetSize(684, 320);
    m.DrawPreview(target);
    EXPECT_EQ(m.Phase, PhaseIntro);
    EXPECT_EQ(m.Stage, StageIntroBanner);
    EXPECT_NE(m.GroundMask.Pixels, before);
}
