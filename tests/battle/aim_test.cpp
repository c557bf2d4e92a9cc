// aim_test.cpp: the aim shown to the player: the angle as the player reads it, what is drawn with
// the switch on and off and on whose turn, where the last shell is marked, and that drawing it
// never changes the battle.
#include "battle/aim.h"
#include "battle/battle.h"
#include "battle/hud.h"
#include "battle/replayfiles.h"
#include "battle/replayround.h"
#include "battle/statehash.h"
#include "fixture.h"
#include "graphics/fonts.h"
#include "graphics/gamefiles.h"
#include "graphics/gamefonts.h"
#include "graphics/packlist.h"
#include "platform/appdir.h"
#include "platform/switches.h"
#include "tests/support/filled.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr double Pi = std::numbers::pi;
constexpr std::uint32_t Backdrop = 0xFF202020;

// The pixels of a rectangle (clipped to the picture) that differ from the backdrop.
std::int32_t Painted(const TBT& target, std::int32_t left, std::int32_t top, std::int32_t right,
                     std::int32_t bottom) {
    std::int32_t painted = 0;
    for (std::int32_t y = std::max(top, 0); y < std::min(bottom, target.Height); ++y) {
        for (std::int32_t x = std::max(left, 0); x < std::min(right, target.Width); ++x) {
            painted += target.GetPixel(x, y) != Backdrop ? 1 : 0;
        }
    }
    return painted;
}

std::int32_t Painted(const TBT& target) {
    return Painted(target, 0, 0, target.Width, target.Height);
}

// A synthetic field (200 x 200, ground from row 160) with the game's own fonts.
constexpr std::int32_t Ground = 160;

class Aim : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        AppDir = PELLMORE_GAME_DIR "/";
        TPackListTBT pack;
        TBT logo;
        LoadGameFonts(pack, AppPath(FontsFile), System, Line, Line2, logo);
        M->Links.LineFont = &Line;
        M->Links.LineFont2 = &Line2;
        M->Links.Switches = &Switches;
        Resize(200, 200);
        FlatGround(Ground);
        M->Player.X = 50.0;
        M->Player.Y = Ground - 1;
        M->Player.OnGround = true;
        M->Computer.X = 170.0;
        M->Computer.Y = Ground - 1;
        PlayersTurn();
    }

    void AddShell(double x, double y) {
        auto shell = std::make_unique<TShell>();
        shell->X = shell->PrevX = x;
        shell->Y = shell->PrevY = y;
        shell->Alive = true;
        M->Shells.push_back(std::move(shell));
    }

    // One aim layer over the plain backdrop.
    TBT DrawnAim() {
        TBT target = Filled(M->Width, M->Height, Backdrop);
        M->DrawAim(target);
        return target;
    }

    // Plays frames until no shell is left; false when it takes too long.
    bool FlyOut() {
        TBT target = Filled(M->Width, M->Height, Backdrop);
        for (std::int32_t frame = 0; frame < 200; ++frame) {
            M->DrawFrame(target);
            if (M->Shells.empty()) {
                return true;
            }
        }
        return false;
    }

    TSwitches Switches;
    TGSystemFont System;
    TGLineFont Line;
    TGLineFont Line2;
};

} // namespace

TEST(AimDegrees, TheBarrelsWorldAngleAsThePlayerReadsIt) {
    const struct {
        double Hull, Barrel;
        bool FacesLeft;
        std::int32_t Degrees;
    } cases[] = {
        {0.0, 0.0, false, 0},           {0.0, Pi / 4, false, 45},
        {0.0, Pi / 2, false, 90},       {0.0, Pi, false, 180},
        {0.0, 3 * Pi / 2, false, -90},  {0.0, -0.03, false, -2},
        {0.1, 0.5, false, 34},          {-0.2, 2 * Pi + 0.2, false, 0},
        {0.0, 4 * Pi / 3, false, -120}, {0.0, Pi, true, 0},
        {0.0, Pi / 4, true, 135},       {0.0, 3 * Pi / 4, true, 45},
        {0.0, 3 * Pi / 2, true, -90},   {0.0, 0.0, true, 180},
    };
    for (const auto& c : cases) {
        TTank tank;
        tank.HullAngle = c.Hull;
        tank.BarrelAngle = c.Barrel;
        tank.FacesLeft = c.FacesLeft;
        EXPECT_EQ(AimDegrees(tank), c.Degrees) << c.Hull << " + " << c.Barrel << " " << c.FacesLeft;
    }
}

TEST_F(Aim, NothingIsDrawnWithTheSwitchOffOrWithoutSwitches) {
    M->Aim.Landing = TPointF{120.0, Ground};
    AddShell(100.0, -30.0);
    Switches.ShowAim = false;
    EXPECT_EQ(Painted(DrawnAim()), 0);
    M->Links.Switches = nullptr;
    EXPECT_EQ(Painted(DrawnAim()), 0);
}

TEST_F(Aim, AngleMarkAndArrowOverAShellAboveOnlyOnThePlayersTurnAndClearOfTheHeadUpText) {
    M->Player.BarrelAngle = Pi / 4;
    M->Aim.Landing = TPointF{120.0, Ground};
    const std::int32_t hud = HudBottom(M->Links);
    ASSERT_GT(hud, 4) << "the head-up text has its height";
    const auto angleArea = [](const TBT& t) { return Painted(t, 30, 60, 70, Ground - 24); };
    const auto markArea = [](const TBT& t) { return Painted(t, 115, Ground - 5, 126, Ground + 6); };
    const auto arrowArea = [hud](const TBT& t) { return Painted(t, 145, hud, 156, hud + 10); };

    TBT drawn = DrawnAim();
    EXPECT_GT(angleArea(drawn), 20) << "the angle above the player's tank";
    EXPECT_GT(markArea(drawn), 20) << "the mark of the last landing";
    EXPECT_EQ(arrowArea(drawn), 0) << "no shell flies above the picture";
    EXPECT_EQ(Painted(drawn), angleArea(drawn) + markArea(drawn)) << "nothing else";

    AddShell(150.0, -40.0);
    drawn = DrawnAim();
    EXPECT_GT(arrowArea(drawn), 20) << "the arrow over the shell above the picture";
    EXPECT_EQ(Painted(drawn), angleArea(drawn) + markArea(drawn) + arrowArea(drawn))
        << "the arrow stays just under the head-up text";
    EXPECT_EQ(Painted(drawn, 0, 0, drawn.Width, hud), 0) << "the head-up text is never covered";

    // The computer's turn: neither its shell's arrow nor the player's aim shows.
    M->Side = SideRight;
    EXPECT_EQ(Painted(DrawnAim()), 0);

    // A banner up: neither angle nor mark.
    M->Side = SideLeft;
    M->Shells.clear();
    M->Stage = StageTurnBanner;
    EXPECT_EQ(Painted(DrawnAim()), 0);
}

// A tank high up shows its angle below the hull rather than among the texts at the top.
TEST_F(Aim, TheAngleOfATankNearTheTopGoesBelowItsHull) {
    const std::int32_t top = HudBottom(M->Links);
    FlatGround(top + 20);
    M->Player.Y = top + 19;
    const TBT drawn = DrawnAim();
    EXPECT_EQ(Painted(drawn, 0, 0, M->Width, top + 19), 0);
    EXPECT_GT(Painted(drawn, 30, top + 19 + 18, 70, M->Height), 20);
}

TEST_F(Aim, TheLastShellIsMarkedWhereItMetTheGroundOrLeftTheField) {
    // Weapon 0 at 10 pixels a step, a little above the horizon: down well inside the field.
    M->Player.BarrelAngle = 0.3;
    M->FireTankOnTurn();
    TBT target = Filled(M->Width, M->Height, Backdrop);
    std::optional<TPointF> burst;
    for (std::int32_t frame = 0; frame < 200 && !M->Shells.empty(); ++frame) {
        M->DrawFrame(target);
        if (!burst && !M->Explosions.empty()) {
            burst = TPointF{M->Explosions.front()->X, M->Explosions.front()->Y};
        }
    }
    ASSERT_TRUE(burst.has_value());
    ASSERT_TRUE(M->Aim.Landing.has_value());
    EXPECT_EQ(M->Aim.Landing->X, burst->X);
    EXPECT_EQ(M->Aim.Landing->Y, burst->Y);
    EXPECT_EQ(M->Aim.Landing->Y, Ground) << "on the ground's surface, not inside it";

    // Straight off the right edge: marked on the edge.
    M->Side = SideLeft;
    M->Stage = StagePlay;
    M->Player.HasFired = false;
    M->Player.BarrelAngle = 0.4 - M->Player.HullAngle;
    M->Player.ShotSpeed = 40.0;
    M->FireTankOnTurn();
    ASSERT_TRUE(FlyOut());
    ASSERT_TRUE(M->Aim.Landing.has_value());
    EXPECT_EQ(M->Aim.Landing->X, M->Width - 1);

    // A new round forgets it.
    M->Phase = PhaseIntro;
    M->Stage = StageIntroBanner;
    M->StageTimer = 60;
    FlyOut();
    EXPECT_FALSE(M->Aim.Landing.has_value());
}

// The aim is drawing only: a round played frame by frame with it on and off keeps one hash.
TEST_F(Aim, ARoundPlayedWithTheAimOnKeepsEveryFramesHash) {
    auto shown = MakeManager();
    auto hidden = MakeManager();
    shown->Links.LineFont2 = &Line2;
    shown->Links.Switches = &Switches;
    shown->NewGame();
    hidden->NewGame();
    TBT a = Filled(684, 320, Backdrop);
    TBT b = Filled(684, 320, Backdrop);
    std::int32_t shots = 0;
    for (std::int32_t frame = 0; frame < 3000 && shown->Phase != PhaseOver; ++frame) {
        if (shown->PersonsTurn() && !shown->Player.HasFired && frame % 3 == 0) {
            for (Tmanager* m : {shown.get(), hidden.get()}) {
                m->TurnBarrel(frame % 2 == 0);
                m->FireTankOnTurn();
            }
            ++shots;
        }
        shown->DrawFrame(a);
        hidden->DrawFrame(b);
        ASSERT_EQ(StateHash(*shown), StateHash(*hidden)) << "frame " << frame;
    }
    EXPECT_GT(shots, 2);
}

// The golden rounds in which the player fires, drawn frame by frame with the aim on, end as
// recorded (the others show the aim no differently, and drawing them takes long).
TEST_F(Aim, GoldenRoundsDrawnWithTheAimOnEndAsRecorded) {
    const fs::path golden = fs::path(PELLMORE_SOURCE_DIR) / "tests" / "data" / "replays";
    TBattleLinks links;
    links.LineFont = &Line;
    links.LineFont2 = &Line2;
    links.Switches = &Switches;
    const auto art = LoadBattleArt(AppPath(::ResourceFile));
    std::map<std::string, std::string> outcomes;
    std::ifstream list(golden / "outcomes.txt");
    std::string name;
    std::string outcome;
    while (list >> name && std::getline(list, outcome)) {
        outcomes[name] = outcome;
    }
    for (const char* round : {"won-round", "every-weapon", "quick-loss", "computer-in-a-pit"}) {
        SCOPED_TRACE(round);
        TReplay replay;
        std::string error;
        ASSERT_TRUE(LoadReplay((golden / (std::string(round) + ".pmr")).string(), replay, error))
            << error;
        TPlayerProf scratch;
        scratch.Stats.GameRound = replay.Start.GameRound;
        links.Player = &scratch;
        TBattle battle(art, links, ReplayFormat::FieldWidth, ReplayFormat::FieldHeight);
        TBT target = Filled(ReplayFormat::FieldWidth, ReplayFormat::FieldHeight, Backdrop);
        TReplayPlayer player(replay);
        player.Begin(battle);
        while (player.BeforeFrame(battle)) {
            battle.Frame(target);
            player.AfterFrame(battle);
        }
        EXPECT_EQ(" " + FormatOutcome(player.Outcome(battle)), outcomes[round]);
    }
}
