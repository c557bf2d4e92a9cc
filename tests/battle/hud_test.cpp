// hud_test.cpp: the centre banner and countdown of each state, and the debug overlay's switch and
// layout.
#include "battle/hud.h"
#include "fixture.h"
#include "graphics/fonts.h"
#include "platform/switches.h"
#include "tests/support/filled.h"

#include <string>
#include <vector>

namespace {

// Checks which text, font and position BannerItem gives for a state of the battle, and where the
// debug overlay paints. Banners are tested twice: on states set by hand through SetCodes, and over
// a run of frames in which the manager reaches the states itself. The overlay is tested on pixels,
// by drawing onto a plain target and looking for what changed. Each test makes its own manager,
// and the overlay tests must link a font and switches to it before drawing.
constexpr std::int32_t L = 17; // a LineFont height unlike any other number here
// Differs from the solid font's green, which is how FirstPainted tells text from background.
constexpr std::uint32_t Backdrop = 0xFF202020;

// Stage and Side hold plain codes because their meaning depends on Phase: once the round is over
// they are the result and the winner. Font and Y are ignored when Text is null.
struct TBannerCase {
    TRoundPhase Phase;
    std::int32_t Stage;
    std::int32_t StageTimer;
    std::int32_t Side;
    std::int32_t TurnTimer, GameRound;
    const char* Text; // nullptr: no banner
    THudFont Font;
    std::int32_t Y;
};

class THudTest : public BattleTest {
protected:
    // Every cell of this font is opaque, so each character paints its whole 7 x 7 cell.
    void UseSolidSystemFont(Tmanager& manager) {
        // 224 x 28 pixels make 32 x 4 cells of 7 x 7, enough for 128 characters.
        Font.CellImage = Filled(224, 28, 0xFF00FF00);
        // The manager keeps a pointer to the fixture's member, which outlives the managers local
        // to the tests.
        manager.Links.SystemFont = &Font;
    }

    TGSystemFont Font;
};

// The first painted column of row y, -1 when the row is untouched.
std::int32_t FirstPainted(const TBT& target, std::int32_t y) {
    for (std::int32_t x = 0; x < target.Width; ++x) {
        // Anything painted in exactly the Backdrop colour would count as untouched.
        if (target.GetPixel(x, y) != Backdrop) {
            return x;
        }
    }
    return -1;
}

} // namespace

TEST_F(THudTest, BannerOfEachStateShowsItsTextFontAndRow) {
    auto manager = MakeManager();
    Tmanager& m = *manager;
    Profile.Name = "Bob";
    // The countdown shows TurnTimer / 36 + 1 in whole numbers: 360 gives 11, 359 and 324 give 10,
    // 323 gives 9, and 35 down to 0 give 1. CurrentRound counts from 0, so 2 reads "round 3". A
    // banner text goes away when StageTimer is 0, and in a battle the countdown takes its place.
    const TBannerCase cases[] = {
        {PhaseIntro, Code(StageIntroBanner), 60, Code(SideLeft), 360, 0, "New game", THudFont::Line,
         160},
        {PhaseIntro, Code(StageIntroBanner), 1, Code(SideLeft), 360, 2, "round 3", THudFont::Line,
         160},
        {PhaseIntro, Code(StageIntroBanner), 0, Code(SideLeft), 360, 0, nullptr, THudFont::Line, 0},
        {PhaseBattle, Code(StageTurnBanner), 60, Code(SideLeft), 360, 0, "Bob step up",
         THudFont::Line, L + 8},
        {PhaseBattle, Code(StageTurnBanner), 1, Code(SideRight), 360, 0, "Computer step up",
         THudFont::Line, L + 8},
        {PhaseBattle, Code(StageTurnBanner), 0, Code(SideRight), 360, 0, "11", THudFont::Line2,
         L + 12},
        {PhaseBattle, Code(StagePlay), 0, Code(SideLeft), 360, 0, "11", THudFont::Line2, L + 12},
        {PhaseBattle, Code(StagePlay), 0, Code(SideLeft), 359, 0, "10", THudFont::Line2, L + 12},
        {PhaseBattle, Code(StagePlay), 0, Code(SideRight), 324, 0, "10", THudFont::Line2, L + 12},
        {PhaseBattle, Code(StagePlay), 0, Code(SideLeft), 323, 0, "9", THudFont::Line2, L + 12},
        {PhaseBattle, Code(StagePlay), 0, Code(SideLeft), 35, 0, "1", THudFont::Line2, L + 12},
        {PhaseBattle, Code(StagePlay), 0, Code(SideLeft), 0, 0, "1", THudFont::Line2, L + 12},
        {PhaseOver, Code(StageLeftWon), 100, Code(WinnerLeft), 200, 0, "Bob win!", THudFont::Line,
         L + 12},
        {PhaseOver, Code(StageRightWon), 1, Code(WinnerRight), 200, 0, "Computer Win!",
         THudFont::Line, L + 12},
        {PhaseOver, Code(StageLeftWon), 0, Code(WinnerLeft), 200, 0, nullptr, THudFont::Line, 0},
        {PhaseOver, Code(StageFinished), 0, Code(WinnerLeft), 200, 0, nullptr, THudFont::Line, 0},
        {PhaseOver, Code(StageFinished), 0, Code(WinnerRight), 200, 0, nullptr, THudFont::Line, 0},
    };
    for (const TBannerCase& c : cases) {
        SetCodes(m, c.Phase, c.Stage, c.Side);
        m.StageTimer = c.StageTimer;
        m.TurnTimer = c.TurnTimer;
        m.CurrentRound = c.GameRound;
        const std::optional<THudItem> banner = BannerItem(m, L);
        SCOPED_TRACE(std::to_string(static_cast<int>(c.Phase)) + "/" + std::to_string(c.Stage) +
                     "/" + std::to_string(c.StageTimer) + " turn " + std::to_string(c.TurnTimer));
        if (c.Text == nullptr) {
            EXPECT_FALSE(banner.has_value());
            continue;
        }
        // An assertion that stops the test, since the lines below dereference the banner.
        ASSERT_TRUE(banner.has_value());
        EXPECT_EQ(banner->Text, c.Text);
        EXPECT_EQ(banner->Font, c.Font);
        EXPECT_EQ(banner->Align, THudAlign::Centre);
        // Half of the field width of 684.
        EXPECT_EQ(banner->X, 342);
        EXPECT_EQ(banner->Y, c.Y);
    }
}

// Frame by frame from a new game, the player idle: the banner each frame shows after its step.
TEST_F(THudTest, BannersAndCountdownOverAnIntroATurnAndAResult) {
    auto manager = MakeManager();
    Tmanager& m = *manager;
    Profile.Name = "Bob";
    m.NewGame();
    // The placeholder makes the index in expected equal to the frame number.
    std::vector<std::string> expected(1, ""); // frame 0: before the first frame
    const auto add = [&](std::int32_t frames, const std::string& text) {
        expected.insert(expected.end(), static_cast<std::size_t>(frames), text);
    };
    add(59, "New game");
    add(1, "");
    add(60, "Bob step up");
    add(2, "11"); // the turn banner's timer at 0, then the turn's first frame before the clock
    add(36, "10");
    add(36, "9");
    add(10, "8");
    // The list holds 205 entries here, so 205 is the number of the first frame after the turn's
    // part.
    const std::size_t turnFrames = expected.size();
    add(99, "Bob win!");
    add(5, "");

    TBT target = Filled(684, 320, Backdrop);
    for (std::size_t frame = 1; frame < expected.size(); ++frame) {
        if (frame == turnFrames) {
            // Set before the frame is drawn, so that this frame's own step ends the round and its
            // banner is already the result.
            m.Computer.Health = 0;
        }
        // DrawFrame also advances the game, so the banner has to be read after it.
        m.DrawFrame(target);
        const std::optional<THudItem> banner = BannerItem(m, L);
        // No banner compares as an empty text, matching the blank entries.
        EXPECT_EQ(banner ? banner->Text : std::string(), expected[frame]) << "frame " << frame;
    }
    EXPECT_EQ(m.Phase, PhaseOver);
    EXPECT_EQ(m.Result, StageFinished);
}

TEST_F(THudTest, OverlayIsDrawnOnlyWhileItsSwitchIsOn) {
    auto manager = MakeManager();
    UseSolidSystemFont(*manager);
    TSwitches switches;
    switches.ShowDebug = false;
    // Having no switches at all must hide the overlay just as a switch turned off does.
    const TSwitches* off[] = {nullptr, &switches};
    for (const TSwitches* set : off) {
        manager->Links.Switches = set;
        TBT target = Filled(684, 320, Backdrop);
        manager->DrawDebugInfo(target);
        EXPECT_EQ(target.Pixels, Filled(684, 320, Backdrop).Pixels);
    }
    // The manager still points at this object from the last pass of the loop, so changing it is
    // enough.
    switches.ShowDebug = true;
    TBT target = Filled(684, 320, Backdrop);
    manager->DrawDebugInfo(target);
    EXPECT_NE(target.Pixels, Filled(684, 320, Backdrop).Pixels);
}

// Row k from the bottom starts at y = 320 - 11k; n-character columns start at 684 - 8 - 7n.
TEST_F(THudTest, OverlayLinesStandInTheirRowsAndColumns) {
    auto manager = MakeManager();
    UseSolidSystemFont(*manager);
    // ShowDebug keeps its default here, which has to be on for the rows to appear.
    TSwitches switches;
    manager->Links.Switches = &switches;
    TBT target = Filled(684, 320, Backdrop);
    manager->DrawDebugInfo(target);
    // From the bottom row up. 620 belongs to a text of 8 characters, 606 to 10 and 592 to 12: 684
    // - 8 - 7 * 12 = 592.
    const std::int32_t starts[9] = {620, 606, 606, 606, 620, 620, 620, 620, 592};
    for (std::int32_t k = 1; k <= 9; ++k) {
        const std::int32_t top = 320 - 11 * k;
        EXPECT_EQ(FirstPainted(target, top), starts[k - 1]) << "row " << k;
        EXPECT_EQ(FirstPainted(target, top + 6), starts[k - 1]) << "row " << k;
        EXPECT_EQ(FirstPainted(target, top + 7), -1) << "row " << k;
        EXPECT_EQ(FirstPainted(target, top - 1), -1) << "row " << k;
    }
}
