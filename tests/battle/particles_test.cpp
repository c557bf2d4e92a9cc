// particles_test.cpp: the ground normal, explosions and their smoke, the recycled dirt pool, plants
// knocked loose, drifting clouds and the wind.
#include "fixture.h"

#include "battle/geometry.h"
#include "tests/support/numberedpack.h"

#include <cmath>
#include <numbers>
#include <set>

namespace {
constexpr double Pi = std::numbers::pi;

// State 1 marks a particle in flight; idle pool records have state 0 and stay in the list.
std::int32_t Active(const TParticleList& list) {
    return static_cast<std::int32_t>(
        std::count_if(list.begin(), list.end(), [](const auto& p) { return p->State == 1; }));
}

// The returned reference is to the heap record, not to the list slot, so it survives further
// additions to the list. It ends when the record is removed, for instance by RemoveDead or clear.
TParticle& AddItem(TParticleList& list, double x, double y) {
    auto item = std::make_unique<TParticle>();
    item->X = x;
    item->Y = y;
    list.push_back(std::move(item));
    return *list.back();
}
} // namespace

using Particles = WorldTest;

TEST_F(Particles, TheGroundNormalPointsAwayFromTheSurface) {
    // The ground is flat at row 60 up to column 99 and then climbs half a row per column. At
    // column 150, 2y >= 110 gives row 55; at 155, 2y >= 105 gives row 53. Two rows over five
    // columns tilt the normal by atan(2 / 5).
    DrawGround([](std::int32_t x, std::int32_t y) { return x < 100 ? y >= 60 : 2 * y >= 260 - x; });
    const struct {
        std::int32_t X;
        double Normal;
    } cases[] = {
        {50, 3 * Pi / 2},
        // Column 150 has its surface at row 55, column 155 at row 53: leaning to the left.
        {150, 3 * Pi / 2 - std::atan(0.4)},
        {196, 0.0}, // the column five to the right lies outside the field
        {-1, 0.0},
    };
    // Rows grow downwards, so 3 pi / 2 points straight up. The value 0.0 stands for no normal,
    // when a column is outside the field or has no ground, and callers can't tell it from a normal
    // pointing right.
    for (const auto& c : cases) {
        EXPECT_NEAR(M->GroundNormal(c.X), c.Normal, 1e-12) << c.X;
    }
    FlatGround(200);
    EXPECT_EQ(M->GroundNormal(50), 0.0) << "no ground in the column";
}

TEST_F(Particles, AnExplosionFlashesSixFramesAndPuffsSmokeEveryElevenUntilItsLifeRunsOut) {
    NumberedPack(ArtOf(*M).ExplosionFrames, 6);
    M->AddExplosion(60, 50);
    TParticle& explosion = *M->Explosions[0];
    EXPECT_GE(explosion.Count, 60);
    EXPECT_LT(explosion.Count, 100);
    std::int32_t life = explosion.Count;
    // Drawing comes before updating, so pass n shows the explosion after n updates: pictures 0 to
    // 5, then nothing (-1), although the explosion lives on to make smoke.
    for (std::int32_t frame = 0; frame < 8; ++frame) {
        TBT target;
        target.SetSize(M->Width, M->Height);
        M->DrawExplosions(target);
        EXPECT_EQ(IconAt(target, 35, 24), frame < 6 ? frame : -1) << frame;
        M->UpdateExplosions();
    }
    // Three more updates bring the total to eleven, when the first puff appears at the explosion's
    // own position. The next loop brings it to 22 and the second puff. A life of at least 60
    // cannot run out in that time.
    for (std::int32_t frame = 8; frame < 11; ++frame) {
        M->UpdateExplosions();
    }
    ASSERT_EQ(M->Smoke.size(), 1u);
    EXPECT_EQ(M->Smoke[0]->X, 60.0);
    EXPECT_EQ(M->Smoke[0]->Y, 50.0);
    EXPECT_EQ(M->Smoke[0]->Param, 64);
    EXPECT_EQ(M->Smoke[0]->Kind, 1);
    EXPECT_EQ(M->Smoke[0]->State, 1);
    for (std::int32_t frame = 11; frame < 22; ++frame) {
        M->UpdateExplosions();
    }
    EXPECT_EQ(M->Smoke.size(), 2u);
    EXPECT_EQ(explosion.Count, life - 22);
}

// The sideways drift is exactly the wind each frame, so ten frames at 0.4 move a puff from 80 to
// 84. The rise is random, between 0 and 1.2 pixels a frame, so only its bounds can be checked.
TEST_F(Particles, SmokeRisesAndDriftsWithTheWindAndFadesThroughItsGreyFrames) {
    for (double wind : {0.0, 0.4, -0.25}) {
        M->Smoke.clear();
        M->Wind = wind;
        M->AddSmoke(80, 50, 1, 1);
        TParticle& puff = *M->Smoke[0];
        std::int32_t life = puff.Count;
        for (int frame = 0; frame < 10; ++frame) {
            double y = puff.Y;
            M->UpdateSmoke();
            ASSERT_LE(puff.Y, y);
            ASSERT_GE(puff.Y, y - 1.2 - 1e-12);
        }
        EXPECT_NEAR(puff.X, 80.0 + 10 * wind, 1e-9) << wind;
        EXPECT_EQ(puff.Count, life - 10);
    }
    NumberedPack(ArtOf(*M).SmokeFrames, 16);
    // The picture is 8 + life / 8: 63 and 56 give 15, 55 gives 14, and 7 gives 8. Integer division
    // rounds towards zero, so a life of -1 still gives 8; rounding down would give 7.
    const struct {
        std::int32_t Life, Frame;
    } frames[] = {{63, 15}, {56, 15}, {55, 14}, {8, 9}, {7, 8}, {0, 8}, {-1, 8}};
    for (const auto& f : frames) {
        M->Smoke[0]->Count = f.Life;
        M->Smoke[0]->X = 80.0;
        M->Smoke[0]->Y = 50.0;
        TBT target;
        target.SetSize(M->Width, M->Height);
        M->DrawSmoke(target);
        EXPECT_EQ(IconAt(target, 70, 40), f.Frame) << f.Life;
    }
}

TEST_F(Particles, TheDirtPoolIsMadeOnceAndRecycledWithoutAllocating) {
    Resize(200, 100);
    M->CreateWreck();
    ASSERT_EQ(M->Wreck.size(), 255u);
    const std::set<std::uint32_t> colours{0x0007356A, 0x000E3973, 0x00001428, 0x00082850,
                                          0x00062244};
    // The addresses are kept so that the end of the test can prove that later throws reuse these
    // records instead of allocating new ones.
    std::set<const TParticle*> records;
    for (const auto& dirt : M->Wreck) {
        EXPECT_EQ(dirt->State, 0);
        EXPECT_EQ(dirt->Speed, 3.0);
        EXPECT_TRUE(colours.count(static_cast<std::uint32_t>(dirt->Kind))) << dirt->Kind;
        records.insert(dirt.get());
    }

    // The count is inclusive: asking for 250 throws 251. That leaves four idle records, so the
    // second throw can add only those and the pool stops at 255. Start columns run from 100 - 8 to
    // 100 + 7.
    M->ThrowDirt(100, 50, 3 * Pi / 2, 2.0, 8, 250);
    EXPECT_EQ(Active(M->Wreck), 251);
    for (const auto& dirt : M->Wreck) {
        if (dirt->State == 1) {
            ASSERT_GE(dirt->X, 92.0);
            ASSERT_LE(dirt->X, 107.0);
            ASSERT_LE(std::abs(dirt->Angle - 3 * Pi / 2), 0.5 + 1e-12);
            ASSERT_GE(dirt->Speed, -3.0);
            ASSERT_LE(dirt->Speed, 6.5);
        }
    }
    M->ThrowDirt(100, 50, 3 * Pi / 2, 2.0, 8, 250);
    EXPECT_EQ(Active(M->Wreck), 255) << "a busy pool throws only what is idle";
    // The limit of 400 frames keeps the test from hanging should a particle never leave the field.
    for (int frame = 0; frame < 400 && Active(M->Wreck) > 0; ++frame) {
        M->UpdateWreck();
    }
    EXPECT_EQ(Active(M->Wreck), 0) << "every particle falls out of the field";
    M->ThrowDirt(100, 50, 3 * Pi / 2, 2.0, 8, 250);
    EXPECT_EQ(Active(M->Wreck), 251);
    ASSERT_EQ(M->Wreck.size(), 255u);
    for (const auto& dirt : M->Wreck) {
        EXPECT_TRUE(records.count(dirt.get())) << "the same records, recycled";
    }
}

TEST_F(Particles, AnImpactWithTheWholePoolInFlightStillExplodesAndSmokes) {
    FlatGround(60);
    M->CreateWreck();
    // With every record in flight there is no idle one to throw. Row -100 serves as a marker,
    // since a particle thrown again would start near the impact.
    for (const auto& dirt : M->Wreck) {
        dirt->State = 1;
        dirt->Y = -100.0;
    }
    auto shell = std::make_unique<TShell>();
    // The shell drops straight down column 50, from row 50 to row 65, so its last step crosses the
    // surface at row 60.
    shell->PrevX = shell->X = 50.0;
    shell->PrevY = 50.0;
    shell->Y = 65.0;
    shell->Alive = true;
    M->Shells.push_back(std::move(shell));
    M->CheckHits();
    EXPECT_EQ(M->Explosions.size(), 1u);
    for (const auto& dirt : M->Wreck) {
        EXPECT_EQ(dirt->Y, -100.0) << "no particle was thrown again";
    }
}

TEST_F(Particles, DirtFliesOnBallisticPathsAndIsDrawnAsSinglePixels) {
    M->CreateWreck();
    TParticle& dirt = *M->Wreck[0];
    dirt.State = 1;
    dirt.X = 10.0;
    dirt.Y = 50.0;
    dirt.Angle = 0.0;
    dirt.Speed = 2.0;
    for (std::int32_t step = 0; step < 3; ++step) {
        M->UpdateWreck();
    }
    // Three steps of 2 pixels to the right; the fall adds 9.81 (c / 20)^2 / 2 for c = 0, 1, 2.
    EXPECT_DOUBLE_EQ(dirt.X, 16.0);
    // The fall comes to 9.81 * 5 / 800, about 0.06, so the particle is still in row 50, where its
    // pixel is looked for below.
    EXPECT_NEAR(dirt.Y, 50.0 + 9.81 * (1.0 + 4.0) / 400.0 / 2.0, 1e-12);
    EXPECT_EQ(dirt.Count, 3);
    TParticle& outside = *M->Wreck[1];
    outside.State = 1;
    outside.X = -40.0;
    outside.Y = 20.0;
    TBT target;
    target.SetSize(M->Width, M->Height);
    M->DrawWreck(target);
    EXPECT_EQ(target.GetPixel(16, 50), static_cast<std::uint32_t>(dirt.Kind));
    // All pixels but one must stay 0, so neither the idle records nor the active particle at
    // column -40 may draw anything.
    EXPECT_EQ(std::count(target.Pixels.begin(), target.Pixels.end(), 0u),
              static_cast<std::ptrdiff_t>(target.Pixels.size()) - 1);
}

// The reach is not a plain distance below 24: a plant 24 columns away stays put, while one 17
// columns and 17 rows away, about 24.04, is knocked loose. At 18 and 18, about 25.5, it stays.
TEST_F(Particles, AnImpactKnocksLooseOnlyUnanchoredPlantsWithin24Pixels) {
    const struct {
        double X, Y;
        bool Anchored;
        bool Kicked;
    } plants[] = {
        {100.0, 50.0, false, true},  {124.0, 50.0, false, false}, {123.0, 50.0, false, true},
        {117.0, 67.0, false, true},  {118.0, 68.0, false, false}, {100.0, 50.0, true, false},
        {100.0, -1.0, false, false},
    };
    for (const auto& p : plants) {
        TParticle& item = AddItem(M->Grass, p.X, p.Y);
        item.Anchored = p.Anchored;
        item.Speed = 4.0;
        item.Spin = 0.25;
    }
    M->KickGrass(100, 50, 3 * Pi / 2, 2.0, 24);
    for (std::size_t n = 0; n < M->Grass.size(); ++n) {
        const TParticle& item = *M->Grass[n];
        EXPECT_EQ(item.State, plants[n].Kicked ? 1 : 0) << n;
        // A kick turns the heading by at most 0.5 from the given direction, changes the speed by
        // -0.5 to +0.4, and may reverse the spin but keeps its size.
        if (plants[n].Kicked) {
            EXPECT_LE(std::abs(item.Heading - 3 * Pi / 2), 0.5 + 1e-12);
            EXPECT_NEAR(std::abs(item.Spin), 0.25, 1e-12);
            EXPECT_GE(item.Speed, 4.0 - 0.5 - 1e-12);
            EXPECT_LE(item.Speed, 4.0 + 0.4 + 1e-12);
        }
    }
    // A plant in flight is kicked again where it now is; its flight step goes on.
    TParticle& flying = *M->Grass[0];
    for (int step = 0; step < 5; ++step) {
        M->UpdateGrass();
    }
    EXPECT_EQ(flying.Count, 5);
    EXPECT_EQ(M->Grass[5]->Count, 0) << "the anchored plant never moves";
    EXPECT_EQ(M->Grass[5]->X, 100.0);
    // The second kick points right instead of up, so a heading near 0.0 proves that it took
    // effect. Count stays at 5 because a kick does not restart the flight step.
    M->KickGrass(Round(flying.X), Round(flying.Y), 0.0, 2.0, 24);
    EXPECT_EQ(flying.Count, 5);
    EXPECT_LE(std::abs(flying.Heading), 0.5 + 1e-12);
}

TEST_F(Particles, FlyingPlantsSpinAndFallUntilTheyLeaveTheField) {
    TParticle& item = AddItem(M->Grass, 50.0, 50.0);
    item.State = 1;
    item.Heading = 3 * Pi / 2;
    item.Speed = 3.0;
    item.Spin = 0.25;
    M->UpdateGrass();
    // The first step has no fall yet, so a speed of 3 straight up takes the plant from row 50 to
    // exactly 47.
    EXPECT_NEAR(item.X, 50.0, 1e-12);
    EXPECT_NEAR(item.Y, 47.0, 1e-12);
    EXPECT_EQ(item.Angle, 0.25);
    // UpdateGrass alone does not shorten the list; RemoveDead takes out the plant once it has left
    // the field. From then on the reference item is dangling and must not be used.
    for (int frame = 0; frame < 300 && !M->Grass.empty(); ++frame) {
        M->UpdateGrass();
        M->RemoveDead();
    }
    EXPECT_TRUE(M->Grass.empty());
}

TEST_F(Particles, ARoundPlantsThreeHundredAndSeventyEightItems) {
    Resize(684, 320);
    M->NewRound();
    EXPECT_EQ(M->Grass.size(), 378u);
    EXPECT_EQ(M->Wreck.size(), 255u);
    EXPECT_LE(M->Clouds.size(), 5u);
}

TEST_F(Particles, CloudsDriftWithTheWindAndWrapAroundBeyondTheEdges) {
    const struct {
        double Wind, X;
        double Low, High;
    } cases[] = {
        {0.0, 150.0, 150.0, 150.0},     {0.0, -150.0, -150.0, -150.0},
        {0.3, 150.0, 150.3, 150.3},     {0.3, 200.5, -131.0 + 0.3, -100.0 + 0.3},
        {-0.3, -100.0, -100.3, -100.3}, {-0.3, -100.5, 200.0 - 0.3, 231.0 - 0.3},
    };
    // A cloud wraps only when the wind carries it outwards past the edge: at -150 without wind it
    // stays. Past column 200 it re-enters between -131 and -100, and the drift is added after
    // that, hence the + 0.3 in the bounds.
    for (const auto& c : cases) {
        M->Wind = c.Wind;
        M->Clouds.clear();
        AddItem(M->Clouds, c.X, 5.0);
        M->UpdateClouds();
        EXPECT_GE(M->Clouds[0]->X, c.Low - 1e-9) << c.Wind << " " << c.X;
        EXPECT_LE(M->Clouds[0]->X, c.High + 1e-9) << c.Wind << " " << c.X;
        // Differing bounds mark the wrapped cases, whose new column is random. Wrapping also draws
        // a new row from -5 up to 15; otherwise the row is unchanged.
        bool wrapped = c.Low != c.High;
        if (wrapped) {
            EXPECT_GE(M->Clouds[0]->Y, -5.0);
            EXPECT_LT(M->Clouds[0]->Y, 15.0);
        } else {
            EXPECT_EQ(M->Clouds[0]->Y, 5.0);
        }
    }
}

TEST_F(Particles, TheWindChangesByAGustEveryFewSecondsWithinPointFour) {
    M->Wind = 0.0;
    M->WindTimer = 50;
    // A timer of 50 lets 51 updates pass without a change, and the 52nd brings the first gust and
    // a new random timer.
    for (int frame = 0; frame < 51; ++frame) {
        M->UpdateWind();
        ASSERT_EQ(M->Wind, 0.0) << frame;
    }
    M->UpdateWind();
    EXPECT_GE(std::abs(M->Wind), 0.08 - 1e-12);
    EXPECT_LE(std::abs(M->Wind), 0.17 + 1e-12);
    EXPECT_GE(M->WindTimer, 249);
    EXPECT_LE(M->WindTimer, 398);
    double lastWind = M->Wind;
    int changes = 0;
    for (int frame = 0; frame < 40000; ++frame) {
        M->UpdateWind();
        ASSERT_LE(std::abs(M->Wind), 0.4) << frame;
        if (M->Wind != lastWind) {
            double gust = std::abs(M->Wind - lastWind);
            // The limit is stored exactly, so comparing with == is sound here. A change cut off at
            // 0.4 may be smaller than the least gust of 0.08.
            bool clamped = std::abs(M->Wind) == 0.4;
            ASSERT_TRUE(clamped || (gust >= 0.08 - 1e-12 && gust <= 0.17 + 1e-12)) << gust;
            lastWind = M->Wind;
            ++changes;
        }
    }
    // With at most about 400 frames between gusts, 40000 frames bring about 100 or more. The bound
    // is lower because a gust pushing outwards at the limit leaves the wind as it was and is not
    // counted.
    EXPECT_GT(changes, 80);
}
