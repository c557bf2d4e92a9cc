// buttons_test.cpp: menu button placement, captions in the player's language, hit-test edges,
// visibility and drawing.
#include "platform/bitmap.h"
#include "platform/cp1251.h"
#include "platform/guiapp.h"
#include "platform/translation.h"
#include "screens/buttons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Checks the button table of TGButtons against fixed pixel numbers: where the buttons stand, what
// they say, which point hits which button, and what is drawn. The frame is 684 by 320 and a table
// button 128 by 32, so a centred one starts at (684 - 128) / 2 = 278. Each test makes its own
// TGButtons, so visibility and focus don't carry over from one to the next. The chosen language
// lies outside that object, and the test that changes it sets it back.
constexpr int FrameW = 684;
constexpr int FrameH = 320;

// Left comes last and has a default, so rows of the centre column can leave it out. The flanking
// buttons give 142 or 414, which is 278 minus or plus 136: a button's width and a gap of 8.
struct TPlaced {
    TGameScreen Screen;
    TButtonCode Code;
    int Top;
    int Left = 278; // the column's
};

// Keeps the order of Items, because the result is compared position by position. Hidden buttons
// are left out, yet i stays the index in the full table, which is what ButtonRect is given.
std::vector<TPlaced> VisiblePlacement(const TGButtons& buttons) {
    std::vector<TPlaced> placed;
    for (std::size_t i = 0; i < buttons.Items.size(); ++i) {
        const TButtons& b = buttons.Items[i];
        if (b.Visible) {
            const TRect r = buttons.ButtonRect(i, FrameW, FrameH);
            EXPECT_EQ(r.Width(), 128);
            EXPECT_EQ(r.Height(), 32);
            placed.push_back({b.Screen, b.Code, r.Top, r.Left});
        }
    }
    return placed;
}

} // namespace

// Rows are 40 apart, and a column is centred in the height of 320. Three menu rows take 3 * 32 + 2
// * 8 = 112, so the first top is (320 - 112) / 2 = 104; two rows take 72 and start at 124; a
// single one starts at 144. Help must not count as a row, or the menu would start at 84.
TEST(ButtonPlacement, ColumnsAreCentredWithHiddenContinueTakingNoRoomAndHelpBelowTheTitles) {
    const TGButtons buttons;
    const std::vector<TPlaced> expected = {
        {gsMenu, bcGame, 104},
        {gsMenu, bcTwoPlayers, 104, 142}, // flanking "Game"
        {gsMenu, bcNetwork, 104, 414},
        {gsMenu, bcRecords, 144},
        {gsMenu, bcOnline, 144, 414}, // under "Network game"
        {gsMenu, bcExit, 184},
        {gsMenu, bcHelp, 224}, // below the column, which keeps its place
        {gsGameOver, bcGameOverExit, 144},
        {gsRoundWon, bcNextRound, 124},
        {gsRoundWon, bcRoundWonExit, 164},
        {gsMatch, bcMatchBack, 144},
    };
    const std::vector<TPlaced> placed = VisiblePlacement(buttons);
    // A different count ends the test here, before placed[i] could read past the end.
    ASSERT_EQ(placed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(placed[i].Screen, expected[i].Screen) << i;
        EXPECT_EQ(placed[i].Code, expected[i].Code) << i;
        EXPECT_EQ(placed[i].Top, expected[i].Top) << "code " << static_cast<int>(expected[i].Code);
        EXPECT_EQ(placed[i].Left, expected[i].Left)
            << "code " << static_cast<int>(expected[i].Code);
    }
}

// The lists hold twelve captions, one more than the visible buttons, since the hidden "Continue"
// has its caption too. "Game" and "Exit" read the same in Russian.
TEST(ButtonPlacement, CaptionsAreWindows1251InThePlayersLanguage) {
    struct TCase {
        const char* Locale;
        std::vector<const char*> Captions; // UTF-8, in table order
    };
    const TCase cases[] = {
        {"ru_RU",
         {"Game", "Продолжить", "Два игрока", "Игра по сети", "Рекорды", "Онлайн", "Exit",
          "Справка", "Выход", "Следующий раунд", "Выход", "Выход"}},
        {"en_US",
         {"Game", "Continue", "Two players", "Network game", "Records", "Online", "Exit", "Help",
          "Back", "Next round", "Back", "Back"}},
        {"de_DE",
         {"Game", "Continue", "Two players", "Network game", "Records", "Online", "Exit", "Help",
          "Back", "Next round", "Back", "Back"}},
    };
    MakeGuiApplicationIfMissing();
    const std::string folder = std::string(PELLMORE_GAME_DIR) + "/translations/";
    for (const TCase& c : cases) {
        // Only ru_RU reports true. For en_US and de_DE the call returns false and the English
        // captions are expected, so a language without a translation still gives usable buttons.
        EXPECT_EQ(SelectLanguage(folder, c.Locale), std::string(c.Locale) == "ru_RU");
        // Made anew after the language is chosen, so no caption of the case before can remain.
        const TGButtons buttons;
        ASSERT_EQ(buttons.Items.size(), c.Captions.size());
        for (std::size_t i = 0; i < c.Captions.size(); ++i) {
            EXPECT_EQ(buttons.Items[i].Caption, Utf8ToCp1251(c.Captions[i])) << c.Locale << i;
        }
    }
    // The choice outlasts this test, so English is put back for tests that run later in the same
    // process.
    SelectLanguage(folder, "en_US");
    EXPECT_EQ(Utf8ToCp1251("Рекорды"), "\xD0\xE5\xEA\xEE\xF0\xE4\xFB"); // one byte a letter
}

// "Game" spans 278 to 406 across and 104 to 136 down, and a hit lies strictly between: x from 279
// to 405, y from 105 to 135. Other rows try the gaps between buttons, and a point where only
// another screen has a button.
TEST(ButtonHitTest, StrictOnEveryEdge) {
    const TGButtons buttons;
    const struct {
        int X, Y;
        TGameScreen Screen;
        TButtonCode Expected;
    } cases[] = {
        {279, 105, gsMenu, bcGame},
        {278, 105, gsMenu, bcNone},
        {279, 104, gsMenu, bcNone},
        {405, 135, gsMenu, bcGame},
        {406, 120, gsMenu, bcNone},
        {300, 136, gsMenu, bcNone},
        {279, 136, gsMenu, bcNone},
        {279, 144, gsMenu, bcNone},
        {279, 145, gsMenu, bcRecords},
        {342, 200, gsMenu, bcExit},
        {342, 216, gsMenu, bcNone},
        {10, 10, gsMenu, bcNone},
        {342, 160, gsGameOver, bcGameOverExit},
        {279, 105, gsGameOver, bcNone},
        {342, 140, gsRoundWon, bcNextRound},
        {342, 180, gsRoundWon, bcRoundWonExit},
        {342, 160, gsRoundWon, bcNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(buttons.HitTest(c.X, c.Y, c.Screen, FrameW, FrameH), c.Expected)
            << "(" << c.X << ", " << c.Y << ") on screen " << int(c.Screen);
    }
}

TEST(ButtonHitTest, ScreensWithoutButtonsNeverHit) {
    const TGButtons buttons;
    for (TGameScreen screen : {gsBattle, gsRecords}) {
        // Steps of 4 are much finer than a button of 128 by 32, so one standing within the frame
        // could not slip through the grid.
        for (int y = 0; y < FrameH; y += 4) {
            for (int x = 0; x < FrameW; x += 4) {
                ASSERT_EQ(buttons.HitTest(x, y, screen, FrameW, FrameH), bcNone)
                    << x << ", " << y << " on screen " << int(screen);
            }
        }
    }
}

// Items[1] is the hidden "Continue". If it appeared, the centred column would be a row longer and
// "Records" would no longer start at 144, which the hit at y = 145 would show.
TEST(ButtonVisibility, UnknownCodeChangesNothing) {
    TGButtons buttons;
    buttons.SetVisible(static_cast<TButtonCode>(42), true);
    buttons.SetVisible(bcNone, false);
    EXPECT_FALSE(buttons.Items[1].Visible);
    EXPECT_EQ(buttons.HitTest(279, 145, gsMenu, FrameW, FrameH), bcRecords);
}

TEST(ButtonHitTest, ExplicitButtonIsTestedAtItsOwnRectangle) {
    TGButtons buttons;
    const auto extra = static_cast<TButtonCode>(7);
    // Left 10, top 20, width 30 and height 40 give the edges 40 and 60, so hits run from 11 to 39
    // across and 21 to 59 down. The battle screen has no buttons of its own that could answer
    // instead.
    buttons.AddButton(gsBattle, extra, 10, 20, 30, 40, "x");
    EXPECT_EQ(buttons.HitTest(11, 21, gsBattle, FrameW, FrameH), extra);
    EXPECT_EQ(buttons.HitTest(39, 59, gsBattle, FrameW, FrameH), extra);
    EXPECT_EQ(buttons.HitTest(40, 30, gsBattle, FrameW, FrameH), bcNone);
    EXPECT_EQ(buttons.HitTest(10, 30, gsBattle, FrameW, FrameH), bcNone);
}

TEST(ButtonDrawing, WhiteFaceBlackOutlineCaptionInside) {
    TGButtons buttons;
    TBitmap bitmap(FrameW, FrameH, TPixelFormat::Bits32);
    TCanvas& canvas = bitmap.Canvas();
    canvas.BrushColor = 0xFFFFFF;
    canvas.FillRect(canvas.ClipRect());
    buttons.DrawButtons(bitmap, gsGameOver);

    // Puts the first byte of a pixel in the lowest bits and leaves out the fourth, so colours
    // compare whatever that byte holds.
    const auto bgr = [&](int x, int y) {
        const std::uint8_t* p = bitmap.ScanLine(y) + x * 4;
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    };
    for (auto [x, y] : {std::pair{278, 144}, {405, 144}, {278, 175}, {405, 175}, {342, 144}}) {
        EXPECT_EQ(bgr(x, y), 0x000000u) << "outline at " << x << ", " << y;
    }
    // The first two points are opposite corners of the face, clear of the caption; the other three
    // lie one pixel outside the outline.
    for (auto [x, y] : {std::pair{279, 145}, {404, 174}, {277, 160}, {406, 160}, {342, 176}}) {
        EXPECT_EQ(bgr(x, y), 0xFFFFFFu) << "face or outside at " << x << ", " << y;
    }
    int inkInside = 0;
    // Stays one pixel within the face on each side, so no outline pixel is counted as caption.
    for (int y = 146; y < 174; ++y) {
        for (int x = 280; x < 404; ++x) {
            inkInside += bgr(x, y) != 0xFFFFFFu ? 1 : 0;
        }
    }
    EXPECT_GT(inkInside, 20) << "the caption should be drawn inside the face";
    // Nothing of the menu column lands on the game-over screen.
    EXPECT_EQ(bgr(278, 104), 0xFFFFFFu);
}

TEST(ButtonFocus, WalksTheColumnStopsAtItsEndsAndStartsAtTheTopOfAnotherScreen) {
    TGButtons buttons;
    // Focused gives an index into Items, or nothing, so this may be asked only for a screen that
    // has a visible button.
    const auto focusedCode = [&](TGameScreen screen) {
        return buttons.Items[*buttons.Focused(screen)].Code;
    };
    EXPECT_FALSE(buttons.FocusVisible());
    EXPECT_EQ(focusedCode(gsMenu), bcGame);
    // The hidden "Continue" is skipped; the two-player games beside "Game" come next, and "Help",
    // placed below the column, comes last.
    const TButtonCode down[] = {bcTwoPlayers, bcNetwork, bcRecords, bcOnline,
                                bcExit,       bcHelp,    bcHelp};
    // Seven steps for the six buttons after "Game": the last one must stay on "Help" and not wrap
    // round.
    for (TButtonCode expected : down) {
        buttons.MoveFocus(gsMenu, 1);
        EXPECT_EQ(focusedCode(gsMenu), expected);
    }
    EXPECT_TRUE(buttons.FocusVisible());
    buttons.MoveFocus(gsMenu, -6);
    EXPECT_EQ(focusedCode(gsMenu), bcGame);
    // Moves the menu's focus off its first button, so the next check shows that this step isn't
    // carried over to the round-won screen.
    buttons.MoveFocus(gsMenu, 1);
    EXPECT_EQ(focusedCode(gsRoundWon), bcNextRound);
    buttons.MoveFocus(gsRoundWon, 1);
    EXPECT_EQ(focusedCode(gsRoundWon), bcRoundWonExit);
    EXPECT_EQ(buttons.Focused(gsBattle), std::nullopt);
    buttons.MoveFocus(gsBattle, 1); // nothing to move on
}

// The ring lies outside the outline: the button is drawn as ever, only once the focus shows.
TEST(ButtonFocus, RingAroundTheFocusedButtonOnlyOnceShown) {
    TGButtons buttons;
    TBitmap plain(FrameW, FrameH, TPixelFormat::Bits32);
    TBitmap focused(FrameW, FrameH, TPixelFormat::Bits32);
    for (TBitmap* bitmap : {&plain, &focused}) {
        TCanvas& canvas = bitmap->Canvas();
        canvas.BrushColor = 0xFFFFFF;
        canvas.FillRect(canvas.ClipRect());
    }
    buttons.DrawButtons(focused, gsRoundWon);
    buttons.DrawButtons(plain, gsRoundWon);
    // Must come before MoveFocus: the focus isn't shown yet, so both pictures have to be the same.
    EXPECT_TRUE(plain.Canvas().Holds(0, 0, focused));

    buttons.MoveFocus(gsRoundWon, 1); // "Back", at top 164
    // Drawn over the earlier picture without a new white fill, so the buttons must cover their old
    // pixels exactly.
    buttons.DrawButtons(focused, gsRoundWon);
    const auto bgr = [&](int x, int y) {
        const std::uint8_t* p = focused.ScanLine(y) + x * 4;
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    };
    // The button covers 278 to 405 and 164 to 195. One pixel of gap and two of ring put the ring's
    // outer edge at 275 and 408 across, 161 and 198 down.
    for (auto [x, y] : {std::pair{275, 161}, {276, 180}, {408, 197}, {342, 198}}) {
        EXPECT_EQ(bgr(x, y), 0xFF8C00u) << "ring at " << x << ", " << y;
    }
    for (auto [x, y] : {std::pair{277, 180}, {274, 180}, {342, 163}, {342, 200}, {342, 158}}) {
        EXPECT_EQ(bgr(x, y), 0xFFFFFFu) << "gap or outside at " << x << ", " << y;
    }
    EXPECT_EQ(bgr(278, 164), 0x000000u);
    // Nothing but the ring changed.
    for (int y = 0; y < FrameH; ++y) {
        for (int x = 0; x < FrameW; ++x) {
            // The outer rectangle without the inner one, which holds the gap and the button; both
            // exclude their right and bottom limits.
            const bool ring = x >= 275 && x < 409 && y >= 161 && y < 199 &&
                              !(x >= 277 && x < 407 && y >= 163 && y < 197);
            if (!ring) {
                const std::uint8_t* a = focused.ScanLine(y) + x * 4;
                const std::uint8_t* b = plain.ScanLine(y) + x * 4;
                ASSERT_TRUE(std::equal(a, a + 3, b)) << x << ", " << y;
            }
        }
    }
}
