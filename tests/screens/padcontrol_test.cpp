// padcontrol_test.cpp: a pad works the menus through their focus and plays the battle with the
// game's own keys; the screens look as ever until a pad is used.
#include "battle/battle.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/gamepad.h"
#include "platform/keys.h"
#include "profile/profile.h"
#include "screens/buttons.h"
#include "screens/game.h"
#include "screens/matchpage.h"
#include "screens/padcontrol.h"
#include "tests/support/endround.h"
#include "tests/support/gamescreens.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

TPadInput Pressed(std::vector<TPadButton> buttons) {
    TPadInput input;
    input.Presses = std::move(buttons);
    return input;
}

class PadControl : public TGameScreensTest {
protected:
    PadControl() { RoundSeeds = 20240601; }

    void Press(std::vector<TPadButton> buttons) { PadToGame(*Game, Pressed(std::move(buttons))); }

    std::vector<std::uint8_t> Frame() {
        Compose();
        return Picture();
    }
};

} // namespace

TEST_F(PadControl, TitleButtonsAreWalkedAndPressedAndTheFocusShowsOnlyOnceUsed) {
    const std::vector<std::uint8_t> untouched = Frame();
    // Keys and clicks do not show the focus.
    Game->KeyDown(vkDown);
    Game->Click(10, 10);
    EXPECT_EQ(Frame(), untouched);

    // Past "Two players" and "Network game" beside "Game".
    Press({pbDown, pbDown, pbDown});
    const std::vector<std::uint8_t> focused = Frame();
    EXPECT_NE(focused, untouched);
    Press({pbA});
    EXPECT_EQ(Game->CurrentScreen(), gsRecords);
    Press({pbB});
    EXPECT_EQ(Game->CurrentScreen(), gsMenu);
    EXPECT_EQ(Frame(), focused) << "the focus stays where it was on the title";

    // Past "Online" beside "Records".
    Press({pbDown, pbDown, pbStart});
    EXPECT_TRUE(QuitRequested);
    QuitRequested = false;
    Press({pbUp, pbUp, pbUp, pbUp, pbUp, pbUp, pbA});
    EXPECT_EQ(Game->CurrentScreen(), gsBattle);
}

TEST_F(PadControl, BattleButtonsAreTheGamesKeys) {
    Press({pbA});
    ASSERT_EQ(Game->CurrentScreen(), gsBattle);
    for (int frame = 0; frame < 400 && !Game->Battle().View().Playing(SideLeft); ++frame) {
        Frame();
    }
    ASSERT_TRUE(Game->Battle().View().Playing(SideLeft));
    const TTankView before = Game->Battle().View().Left;
    Press({pbUp, pbRight});
    const TTankView moved = Game->Battle().View().Left;
    EXPECT_GT(moved.BarrelAngle, before.BarrelAngle);
    EXPECT_GT(moved.X, before.X);
    // B is no Esc in battle: a stray press must not throw the round away.
    Press({pbB, pbA});
    EXPECT_EQ(Game->CurrentScreen(), gsBattle);
    EXPECT_TRUE(Game->Battle().View().Left.HasFired);
    Press({pbBack});
    EXPECT_EQ(Game->CurrentScreen(), gsMenu);
}

// The shoulders step the weapon of the tank on turn, the right one too, to the next one it can
// choose: in round 1 of a match weapons 0 and 1, the others still locked.
TEST_F(PadControl, ShouldersStepTheWeaponOfTheTankOnTurnToTheNextChoosable) {
    const TReplay round = GoldenRound("match-round");
    Game->PlayRecorded(round, false);
    for (int frame = 0; frame < 3000 && Game->CurrentScreen() != gsMatch; ++frame) {
        Frame();
    }
    ASSERT_EQ(Game->CurrentScreen(), gsMatch);
    for (int frame = 0; frame <= TMatchPageScreen::PageFrames && Game->CurrentScreen() == gsMatch;
         ++frame) {
        Frame();
    }
    ASSERT_EQ(Game->CurrentScreen(), gsBattle);
    ASSERT_GE(Game->Battle().View().Round, 1);
    for (int frame = 0; frame < 800 && !Game->Battle().View().Playing(SideRight); ++frame) {
        if (Game->Battle().View().Playing(SideLeft) && !Game->Battle().View().Left.HasFired) {
            Game->KeyDown(vkSpace);
        }
        Frame();
    }
    ASSERT_TRUE(Game->Battle().View().Playing(SideRight));
    const TTankView left = Game->Battle().View().Left;
    ASSERT_EQ(Game->Battle().View().Right.Choosable,
              (std::array<bool, 4>{true, true, false, false}));
    // The right tank holds the weapon it ended the recorded round with: 0 or 1.
    const std::int32_t held = Game->Battle().View().Right.Weapon;
    ASSERT_LE(held, 1);
    const std::int32_t other = 1 - held;

    const struct {
        TPadButton Button;
        std::int32_t Weapon;
    } steps[] = {{pbRightShoulder, other},
                 {pbRightShoulder, held},
                 {pbLeftShoulder, other},
                 {pbLeftShoulder, held}};
    for (const auto& step : steps) {
        Press({step.Button});
        EXPECT_EQ(Game->Battle().View().Right.Weapon, step.Weapon);
    }
    EXPECT_EQ(Game->Battle().View().Left.Weapon, left.Weapon) << "the waiting tank keeps its own";
}

TEST_F(PadControl, ResultScreensAreWorkedWithThePad) {
    Press({pbA});
    EndRound(*Game, Surface.Canvas(), WinnerLeft);
    Frame();
    ASSERT_EQ(Game->CurrentScreen(), gsRoundWon);
    Press({pbDown, pbA}); // "Back"
    EXPECT_EQ(Game->CurrentScreen(), gsMenu);

    Press({pbA});
    EndRound(*Game, Surface.Canvas(), WinnerRight);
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
