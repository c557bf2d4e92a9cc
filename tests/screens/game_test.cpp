// game_test.cpp: screen transitions of TGame through clicks, keys and the end of a battle, and the
// start-up failure on a bad fonts.txt.
#include "battle/battle.h"
#include "graphics/asseterror.h"
#include "graphics/fonts.h"
#include "graphics/packwriter.h"
#include "platform/appdir.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/keys.h"
#include "profile/md5.h"
#include "profile/profile.h"
#include "screens/game.h"
#include "tests/support/appdirat.h"
#include "tests/support/battlecodes.h"
#include "tests/support/endround.h"
#include "tests/support/gamescreens.h"
#include "tests/support/tempappdir.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

class GameScreens : public TGameScreensTest {
protected:
    // Every terrain and every choice of the round replays the same way, run after run.
    GameScreens() { RoundSeeds = 20240601; }

    // A new game's first round up to the player's turn, which a first round always opens.
    void ToFirstTurn() {
        Game->Click(ColumnX, GameY);
        ToPlayersTurn();
    }

    fs::path ProfileFile() const { return Temp.Dir / "profiles" / (MD5Hex("tester") + ".txt"); }

    std::uint32_t SurfaceBgr(int x, int y) {
        const std::uint8_t* p = Surface.ScanLine(y) + x * 4;
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    }
};

} // namespace

TEST_F(GameScreens, MenuButtonsLeadToBattleAndRecordsAndEscBringsBack) {
    EXPECT_EQ(Game->CurrentScreen(), gsMenu);
    Game->Click(10, 10);
    Game->KeyDown(27);
    EXPECT_EQ(Game->CurrentScreen(), gsMenu);

    Game->Click(ColumnX, GameY);
    EXPECT_EQ(Game->CurrentScreen(), gsBattle);
    Game->KeyDown(27);
    EXPECT_EQ(Game->CurrentScreen(), gsMenu);

    Game->Click(ColumnX, RecordsY);
    EXPECT_EQ(Game->CurrentScreen(), gsRecords);
    Game->Click(ColumnX, GameY); // no buttons on the records screen
    EXPECT_EQ(Game->CurrentScreen(), gsRecords);
    Game->KeyDown(27);
    EXPECT_EQ(Game->CurrentScreen(), gsMenu);

    EXPECT_FALSE(QuitRequested);
    Game->Click(ColumnX, ExitY);
    EXPECT_TRUE(QuitRequested);
    QuitRequested = false;
}

// The title picture covers the whole frame, so the white fill is left out there: nothing of a
// white screen shown before may stay behind.
TEST_F(GameScreens, TitleFrameIsTheSameAfterAWhiteScreen) {
    const auto surface = [&] {
        const std::uint8_t* bits = Surface.DibBits();
        return std::vector<std::uint8_t>(bits, bits + Surface.BytesPerLine() * Surface.Height());
    };
    Compose();
    const std::vector<std::uint8_t> title = surface();
    Game->Click(ColumnX, GameY);
    EndRound(*Game, Surface.Canvas(), WinnerRight);
    Compose();
    ASSERT_EQ(Game->CurrentScreen(), gsGameOver);
    ASSERT_NE(surface(), title);
    Game->KeyDown(27);
    Compose();
    EXPECT_EQ(surface(), title);
}

// A still screen is shown when it comes and not again while it stays the same; the battle is shown
// every frame.
TEST_F(GameScreens, AStillScreenIsShownOnceAndTheBattleEveryFrame) {
    EXPECT_TRUE(Compose());
    EXPECT_FALSE(Compose());
    Game->Click(ColumnX, GameY);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(Compose()) << frame;
    }
    Game->KeyDown(27);
    EXPECT_TRUE(Compose());
    EXPECT_FALSE(Compose());
    Game->Click(ColumnX, RecordsY);
    EXPECT_TRUE(Compose());
    EXPECT_FALSE(Compose());
}

TEST_F(GameScreens, LostRoundShowsGameOverOnTheSameFrameAndCountsTheLoss) {
    Game->Click(ColumnX, GameY);
    EndRound(*Game, Surface.Canvas(), WinnerRight);
    Compose();
    EXPECT_EQ(Game->CurrentScreen(), gsGameOver);
    EXPECT_EQ(PlayerProf->Stats.TotalLosses, 1);
    TProfileRec saved;
    ASSERT_TRUE(TPlayerProf::ReadRecord(ProfileFile().string(), saved));
    EXPECT_EQ(saved.Stats.TotalLosses, 1);
    // White screen with the one "Выход" button, nothing of the menu column.
    EXPECT_EQ(SurfaceBgr(10, 10), 0xFFFFFFu);
    EXPECT_EQ(SurfaceBgr(278, 144), 0x000000u);
    EXPECT_EQ(SurfaceBgr(278, 104), 0xFFFFFFu);

    Compose(); // the state still reads "over", but only the battle screen checks it
    EXPECT_EQ(PlayerProf->Stats.TotalLosses, 1);
    Game->KeyDown(27);
    EXPECT_EQ(Game->CurrentScreen(), gsMenu);
}

TEST_F(GameScreens, WonRoundLeadsToNextRoundOrBackToAFreshGame) {
    Game->Click(ColumnX, GameY);
    EndRound(*Game, Surface.Canvas(), WinnerLeft);
    Compose();
    ASSERT_EQ(Game->CurrentScreen(), gsRoundWon);
    EXPECT_EQ(PlayerProf->Stats.TotalLosses, 0);
    Game->KeyDown(27); // Esc does nothing here
    EXPECT_EQ(Game->CurrentScreen(), gsRoundWon);

    Game->Click(ColumnX, NextRoundY);
    EXPECT_EQ(Game->CurrentScreen(), gsBattle);
    EXPECT_EQ(PlayerProf->Stats.GameRound, 1);

    EndRound(*Game, Surface.Canvas(), WinnerLeft);
    Compose();
    Game->Click(ColumnX, RoundWonExitY);
    EXPECT_EQ(Game->CurrentScreen(), gsMenu);
    Game->Click(ColumnX, GameY);
    EXPECT_EQ(Game->CurrentScreen(), gsBattle);
    EXPECT_EQ(PlayerProf->Stats.GameRound, 0) << "a new game starts at round 1";
}

TEST_F(GameScreens, LeavingABattleOrTheRoundWonScreenSavesNothing) {
    Game->Click(ColumnX, GameY);
    Game->KeyDown(27);
    EXPECT_FALSE(fs::exists(ProfileFile())) << "a battle left with Esc";
    Game->Click(ColumnX, GameY);
    EndRound(*Game, Surface.Canvas(), WinnerLeft);
    ASSERT_EQ(Game->CurrentScreen(), gsRoundWon);
    const auto saved = fs::last_write_time(ProfileFile());
    TProfileRec won;
    ASSERT_TRUE(TPlayerProf::ReadRecord(ProfileFile().string(), won));
    Game->Click(ColumnX, RoundWonExitY);
    EXPECT_EQ(Game->CurrentScreen(), gsMenu);
    EXPECT_EQ(fs::last_write_time(ProfileFile()), saved) << "the round-won screen left";
}

// The screens leave the battle on the very frame they find its result banner run out, and not one
// frame earlier: the battle goes on through the banner.
TEST_F(GameScreens, BattleGoesOnUntilTheResultBannerHasRunOut) {
    Game->PlayRecorded(GoldenRound("quick-loss"), false);
    std::int32_t bannerFrames = 0;
    while (Game->CurrentScreen() == gsBattle) {
        const TBattleView before = Game->Battle().View();
        bannerFrames += before.Phase == PhaseOver ? 1 : 0;
        EXPECT_EQ(PlayerProf->Stats.TotalLosses, 0);
        Compose();
        EXPECT_EQ(Game->CurrentScreen() != gsBattle, before.Finished()) << bannerFrames;
    }
    EXPECT_EQ(Game->CurrentScreen(), gsGameOver);
    EXPECT_GE(bannerFrames, 100);
    EXPECT_EQ(PlayerProf->Stats.TotalLosses, 1);
}

TEST_F(GameScreens, GameOverExitButtonReturnsToMenu) {
    Game->Click(ColumnX, GameY);
    EndRound(*Game, Surface.Canvas(), WinnerRight);
    Compose();
    Game->Click(ColumnX, GameOverExitY);
    EXPECT_EQ(Game->CurrentScreen(), gsMenu);
}

// What a battle key can change of the player's tank.
struct TPlayerLook {
    double X;
    double Y;
    double BarrelAngle;
    bool HasFired;
    std::int32_t Shells;
};

static TPlayerLook PlayerLook(const TGame& game) {
    const TBattleView v = game.Battle().View();
    return {v.Left.X, v.Left.Y, v.Left.BarrelAngle, v.Left.HasFired, v.ShellsInFlight};
}

// A drive moves the tank one pixel along its hull, forward to the right.
TEST_F(GameScreens, EachBattleKeyHasItsOwnEffect) {
    const struct {
        std::uint16_t Key;
        const char* Name;
        double Drives;
        double Turned;
        bool Fires;
    } keys[] = {
        {37, "left arrow drives backward", -1.0, 0.0, false},
        {39, "right arrow drives forward", 1.0, 0.0, false},
        {38, "up arrow raises the barrel", 0.0, 0.03, false},
        {40, "down arrow lowers the barrel", 0.0, -0.03, false},
        {96, "keypad 0 fires", 0.0, 0.0, true},
        {32, "Space fires too", 0.0, 0.0, true},
        {48, "the ordinary 0 does nothing", 0.0, 0.0, false},
        {13, "Enter does nothing", 0.0, 0.0, false},
    };
    for (const auto& k : keys) {
        ToFirstTurn();
        ASSERT_TRUE(Game->Battle().View().Left.OnGround) << k.Name;
        const TPlayerLook before = PlayerLook(*Game);
        Game->KeyDown(k.Key);
        const TPlayerLook after = PlayerLook(*Game);
        const double dx = after.X - before.X;
        EXPECT_NEAR(std::hypot(dx, after.Y - before.Y), std::abs(k.Drives), 1e-9) << k.Name;
        EXPECT_EQ(dx > 0.0 ? 1.0 : dx < 0.0 ? -1.0 : 0.0, k.Drives) << k.Name;
        EXPECT_NEAR(after.BarrelAngle - before.BarrelAngle, k.Turned, 1e-12) << k.Name;
        EXPECT_EQ(after.HasFired, k.Fires) << k.Name;
        EXPECT_EQ(after.Shells, k.Fires ? 1 : 0) << k.Name;
        EXPECT_EQ(Game->CurrentScreen(), gsBattle) << k.Name;
        Game->KeyDown(27);
    }
}

TEST_F(GameScreens, BattleKeysDoNothingDuringTheIntro) {
    Game->Click(ColumnX, GameY);
    Compose();
    ASSERT_EQ(Game->Battle().View().Phase, PhaseIntro);
    for (std::uint16_t key : {37, 38, 39, 40, 96, 32}) {
        const TPlayerLook before = PlayerLook(*Game);
        Game->KeyDown(key);
        const TPlayerLook after = PlayerLook(*Game);
        EXPECT_EQ(after.X, before.X) << key;
        EXPECT_EQ(after.BarrelAngle, before.BarrelAngle) << key;
        EXPECT_FALSE(after.HasFired) << key;
        EXPECT_EQ(after.Shells, 0) << key;
    }
}

namespace {

class BadFonts : public testing::Test {
protected:
    void WriteFonts(const std::vector<std::uint8_t>& bytes) {
        std::ofstream(Temp.Path() / "fonts.txt", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    static std::vector<std::uint8_t> PackOf(int images, bool packed = false) {
        TBT tiny;
        tiny.SetSize(3, 2);
        std::vector<std::vector<std::uint8_t>> records(images, ImageRecord(tiny, false));
        return PackFile(records, packed);
    }

    // The end of the last packed entry overwritten: its zlib stream no longer checks out.
    static std::vector<std::uint8_t> DamagedPack() {
        std::vector<std::uint8_t> bytes = PackOf(4, true);
        std::fill(bytes.end() - 6, bytes.end(), 0x5A);
        return bytes;
    }

    TTempFolder Temp;
    TAppDirAt AtTemp{Temp.AsAppDir()};
};

} // namespace

TEST_F(BadFonts, StartUpRaisesAssetErrorNamingTheFileAndLeavesNoGlobals) {
    const struct {
        const char* Case;
        bool Write;
        std::vector<std::uint8_t> Bytes;
    } cases[] = {
        {"missing", false, {}},
        {"not a pack", true, {'j', 'u', 'n', 'k', 1, 2, 3, 4, 5, 6, 7, 8}},
        {"damaged entry", true, DamagedPack()},
        {"three images", true, PackOf(3)},
        {"strips without glyphs", true, PackOf(4)},
    };
    for (const auto& c : cases) {
        fs::remove(Temp.Path() / "fonts.txt");
        if (c.Write) {
            WriteFonts(c.Bytes);
        }
        try {
            TGame game;
            ADD_FAILURE() << c.Case << ": start-up went on";
        } catch (const EAssetError& e) {
            EXPECT_NE(std::string(e.what()).find("fonts.txt"), std::string::npos)
                << c.Case << ": " << e.what();
        }
        EXPECT_EQ(PlayerProf, nullptr) << c.Case;
        EXPECT_EQ(LineFont, nullptr) << c.Case;
    }
}

// The live battle reaches the surface as rectangles where it changed; across a shot, a pause with
// its note and a new battle after the menu the surface still shows the whole picture, and most
// frames hand over less than the whole surface.
TEST_F(GameScreens, TheSurfaceShowsTheWholeBattlePictureThoughOnlyChangesReachIt) {
    Game->Click(ColumnX, GameY);
    ToPlayersTurn();
    const TRect all{0, 0, Surface.Width(), Surface.Height()};
    TBitmap expected;
    std::int32_t partial = 0;
    std::int32_t compared = 0;
    const auto frames = [&](std::int32_t count) {
        for (std::int32_t frame = 0; frame < count; ++frame) {
            ASSERT_TRUE(Compose());
            if (Game->Composed().size() != 1 || !(Game->Composed()[0] == all)) {
                ++partial;
            }
            Game->Battle().Picture().CopyRectsOpaque(expected, std::span(&all, 1));
            const std::uint8_t* bits = expected.DibBits();
            ASSERT_EQ(Picture(), std::vector<std::uint8_t>(bits, bits + expected.BytesPerLine() *
                                                                            expected.Height()))
                << "frame " << frame;
            ++compared;
        }
    };
    Game->KeyDown(vkSpace);
    frames(120);
    Game->KeyDown('P');
    Compose();
    Game->KeyDown('P');
    frames(40);
    Game->KeyDown(27);
    Compose();
    Game->Click(ColumnX, GameY);
    ToPlayersTurn();
    frames(40);
    EXPECT_GT(partial, compared / 2);
}
