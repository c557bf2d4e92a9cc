// padcontrol_test.cpp: a pad works the menus through their focus and plays the battle with the
// game's own keys; the screens look as ever until a pad is used.
#include "battle/battle.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/gamepad.h"
#include "platform/keys.h"
#include "profile/profile.h"
#include "screens/_tgame.h"
#include "screens/buttons.h"
#include "screens/padcontrol.h"
#include "tests/support/endround.h"
#include "tests/support/tempappdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

TPadInput Pressed(std::vector<TPadButton> buttons) {
    TPadInput input;
    input.Presses = std::move(buttons);
    return input;
}

class PadControl : public testing::Test {
protected:
    void SetUp() override {
        const fs::path dir = PELLMORE_GAME_DIR;
        ASSERT_TRUE(fs::exists(dir / "fonts.txt") && fs::exists(dir / "resource.txt")) << dir;
        Temp.LinkAssets(dir);
        fs::create_directory(Temp.Dir / "profiles");
        QuitRequested = false;
        Game = std::make_unique<TGame>(std::function<double()>{}, 20240601);
        PlayerProf->Load("Tester");
    }

    void Press(std::vector<TPadButton> buttons) { PadToGame(*Game, Pressed(std::move(buttons))); }

    std::vector<std::uint8_t> Frame() {
        Game->Compose(Surface.Canvas());
        const std::uint8_t* bits = Surface.DibBits();
        return {bits, bits + Surface.BytesPerLine() * Surface.Height()};
    }

    TTempAppDir Temp;
    std::unique_ptr<TGame> Game;
    TBitmap Surface{684, 320, TPixelFormat::Bits32};
};

} // namespace

TEST_F(PadControl, TitleButtonsAreWalkedAndPressedAndTheFocusShowsOnlyOnceUsed) {
    const std::vector<std::uint8_t> untouched = Frame();
    // Keys and clicks do not show the focus.
    Game->KeyDown(vkDown);
    Game->Click(10, 10);
    EXPECT_EQ(Frame(), untouched);

    Press({pbDown});
    const std::vector<std::uint8_t> focused = Frame();
    EXPECT_NE(focused, untouched);
    Press({pbA});
    EXPECT_EQ(Game->CurrentScreen(), gsRecords);
    Press({pbB});
    EXPECT_EQ(Game->CurrentScreen(), gsMenu);
    EXPECT_EQ(Frame(), focused) << "the focus stays where it was on the title";

    Press({pbDown, pbStart});
    EXPECT_TRUE(QuitRequested);
    QuitRequested = false;
    Press({pbUp, pbUp, pbUp, pbA});
    EXPECT_EQ(Game->CurrentScreen(), gsBattle);
}

TEST_F(PadControl, BattleButtonsAreTheGamesKeys) {
    Press({pbA});
    ASSERT_EQ(Game->CurrentScreen(), gsBattle);
    for (int frame = 0; frame < 400 && !Game->Battle().View().Playing(SidePlayer); ++frame) {
        Frame();
    }
    ASSERT_TRUE(Game->Battle().View().Playing(SidePlayer));
    const TTankView before = Game->Battle().View().Player;
    Press({pbUp, pbRight});
    const TTankView moved = Game->Battle().View().Player;
    EXPECT_GT(moved.BarrelAngle, before.BarrelAngle);
    EXPECT_GT(moved.X, before.X);
    // B is no Esc in battle: a stray press must not throw the round away.
    Press({pbB, pbA});
    EXPECT_EQ(Game->CurrentScreen(), gsBattle);
    EXPECT_TRUE(Game->Battle().View().Player.HasFired);
    Press({pbBack});
    EXPECT_EQ(Game->CurrentScreen(), gsMenu);
}

TEST_F(PadControl, ResultScreensAreWorkedWithThePad) {
    Press({pbA});
    EndRound(*Game, Surface.Canvas(), WinnerPlayer);
    Frame();
    ASSERT_EQ(Game->CurrentScreen(), gsRoundWon);
    Press({pbDown, pbA}); // "Back"
    EXPECT_EQ(Game->CurrentScreen(), gsMenu);

    Press({pbA});
    EndRound(*Game, Surface.Canvas(), WinnerComputer);
    Frame();
    ASSERT_EQ(Game->CurrentScreen(), gsGameOver);
    Press({pbX}); // watch the round again
    EXPECT_TRUE(Game->Watching());
    Press({pbBack});
    EXPECT_FALSE(Game->Watching());
}

TEST(PadHoldsArrow, AHeldDirectionIsItsArrowKey) {
    TPadInput input;
    input.Held = {false, true, true, false}; // down and left
    EXPECT_TRUE(PadHoldsArrow(input, vkDown));
    EXPECT_TRUE(PadHoldsArrow(input, vkLeft));
    EXPECT_FALSE(PadHoldsArrow(input, vkUp));
    EXPECT_FALSE(PadHoldsArrow(input, vkRight));
    EXPECT_FALSE(PadHoldsArrow(input, vkSpace));
}

// The whole road from a pad to the screens, as the window polls it.
TEST_F(PadControl, AVirtualPadStartsAGame) {
    TGamepad pads;
    TVirtualPad pad;
    pads.Poll();
    pad.SetButton(pbA, true);
    PadToGame(*Game, pads.Poll());
    EXPECT_EQ(Game->CurrentScreen(), gsBattle);
}
