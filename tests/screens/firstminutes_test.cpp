// firstminutes_test.cpp: what a new player meets: the help that holds the battle, the pause that
// leaves a round as it would have been, weapon keys that are the panel's clicks, result pages
// that say what happened, a watched round at four times the speed, and records that are current.
#include "battle/battle.h"
#include "battle/replayfiles.h"
#include "battle/replayround.h"
#include "graphics/fonts.h"
#include "graphics/gamefiles.h"
#include "platform/appdir.h"
#include "platform/bitmap.h"
#include "platform/cp1251.h"
#include "platform/guiapp.h"
#include "platform/keys.h"
#include "platform/translation.h"
#include "profile/profile.h"
#include "screens/game.h"
#include "screens/results.h"
#include "tests/support/endround.h"
#include "tests/support/gamescreens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Plays rounds through TGame with keys, clicks and composed frames, then compares battle hashes,
// pictures and replay files. The fixture adds a busy player whose input depends on the frame
// number alone, a pause that tries to disturb the battle, and a reader for the round last
// recorded. Battles advance as frames are composed, so the tests count time in Compose calls. A
// replay is read after Esc has left its battle. The last test needs no game and checks the wording
// of a result page.
class FirstMinutes : public TGameScreensTest {
protected:
    // The newest file of replays/.
    TReplay LastReplay() const {
        // The folder is listed in no fixed order, so the greatest path is taken. That is the
        // newest file as long as the names sort in the order they were written.
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(Temp.Dir / "replays")) {
            files.push_back(entry.path());
        }
        EXPECT_FALSE(files.empty());
        TReplay replay;
        std::string error;
        EXPECT_TRUE(
            LoadReplay(std::max_element(files.begin(), files.end())->string(), replay, error))
            << error;
        return replay;
    }

    // 300 battle frames of a new game with a busy player. With a pause, P before battle frame 100
    // holds the battle for 80 composed frames while keys and clicks go on; they must change
    // nothing, and nothing may step.
    std::uint64_t PlayBusy(bool pause) {
        // Both runs have to start from the same state, or their hashes could not be compared.
        NewGame();
        Game->Click(ColumnX, GameY);
        for (int f = 0; f < 300; ++f) {
            // Held before the keys of frame 100 are pressed, so the arrow and the shot due on that
            // frame reach the battle after the pause, just as in the run without one.
            if (pause && f == 100) {
                HoldPaused();
            }
            // The right arrow goes down on the first 20 of every 50 frames, Up at 5, 75, 145, 215
            // and 285, and Space at 100 and 230. Since f counts battle frames and not paused ones,
            // both runs press the same keys at the same moments.
            if (f % 50 < 20) {
                Game->KeyDown(vkRight);
            }
            if (f % 70 == 5) {
                Game->KeyDown(vkUp);
            }
            if (f % 130 == 100) {
                Game->KeyDown(vkSpace);
            }
            Compose();
        }
        // Leaves the battle, after which its replay file can be read; the battle itself still
        // gives its hash.
        Game->KeyDown(vkEscape);
        return Game->Battle().Hash();
    }

    // Returns nothing because ASSERT needs a void function. A failed one leaves this helper only,
    // and PlayBusy goes on.
    void HoldPaused() {
        Game->KeyDown(vkP);
        // One frame is composed before the picture is kept, so that it already shows the paused
        // screen the later frames are compared with.
        Compose();
        const std::uint64_t held = Game->Battle().Hash();
        const std::vector<std::uint8_t> picture = Picture();
        for (int i = 0; i < 80; ++i) {
            Game->KeyDown(i % 2 == 0 ? vkRight : vkSpace);
            Game->KeyDown(vk0 + 2);
            Game->Click(34, 250);
            Compose();
            ASSERT_EQ(Game->Battle().Hash(), held) << "paused frame " << i;
            ASSERT_EQ(Picture(), picture) << "paused frame " << i;
        }
        EXPECT_TRUE(Game->Paused());
        // The Pause key ends what P began, so both keys are tried.
        Game->KeyDown(vkPause);
        EXPECT_FALSE(Game->Paused());
    }
};

} // namespace

TEST_F(FirstMinutes, PausedRoundPlaysAndReplaysAsWithoutThePause) {
    const std::uint64_t paused = PlayBusy(true);
    // Read before the second PlayBusy, which leaves a newer replay behind.
    const TReplay replay = LastReplay();
    EXPECT_EQ(replay.Frames, 300u) << "the paused frames are not recorded";
    EXPECT_EQ(Replayed(replay).Hash, paused);
    EXPECT_EQ(PlayBusy(false), paused);
}

TEST_F(FirstMinutes, LeavingTheWindowPausesOnlyABattle) {
    Game->FocusLost();
    EXPECT_FALSE(Game->Paused());
    Game->Click(ColumnX, GameY);
    Game->FocusLost();
    EXPECT_TRUE(Game->Paused());
    Game->KeyDown(vkP);
    EXPECT_FALSE(Game->Paused());
    // Paused once more, so that Esc meets a paused battle and the next battle could inherit the
    // pause if it were kept.
    Game->KeyDown(vkP);
    Game->KeyDown(vkEscape);
    EXPECT_EQ(Game->CurrentScreen(), gsMenu) << "Esc leaves a paused battle";
    Game->Click(ColumnX, GameY);
    EXPECT_FALSE(Game->Paused()) << "a new battle starts running";
}

TEST_F(FirstMinutes, HelpComesOverTheTitleAndLeavesItAsItWas) {
    Compose();
    const std::vector<std::uint8_t> title = Picture();
    Game->Click(ColumnX, HelpY);
    ASSERT_TRUE(Game->HelpOpen());
    Compose();
    EXPECT_NE(Picture(), title);
    // The click lands where the menu has "Game", so a click that passed through the help would
    // start a battle.
    Game->Click(ColumnX, GameY);
    EXPECT_FALSE(Game->HelpOpen()) << "a click closes the help";
    EXPECT_EQ(Game->CurrentScreen(), gsMenu) << "and does nothing else";
    Compose();
    EXPECT_EQ(Picture(), title);
    Game->KeyDown(vkF1);
    EXPECT_TRUE(Game->HelpOpen());
    Game->KeyDown(vkF1);
    EXPECT_FALSE(Game->HelpOpen());
}

TEST_F(FirstMinutes, BattleWaitsWhileTheHelpIsOpenAndEscClosesOnlyTheHelp) {
    Game->Click(ColumnX, GameY);
    // On the player's turn the arrow and Space would drive and fire, so an unchanged hash proves
    // that the help holds them back.
    ToPlayersTurn();
    Game->KeyDown(vkF1);
    const TBattleView before = Game->Battle().View();
    const std::uint64_t held = Game->Battle().Hash();
    for (int f = 0; f < 400; ++f) {
        Game->KeyDown(vkRight);
        Game->KeyDown(vkSpace);
        Compose();
    }
    EXPECT_EQ(Game->Battle().Hash(), held);
    EXPECT_EQ(Game->Battle().View().TurnTimer, before.TurnTimer);
    Game->KeyDown(vkEscape);
    EXPECT_FALSE(Game->HelpOpen());
    EXPECT_EQ(Game->CurrentScreen(), gsBattle);
    // One frame after the help closes the hash must differ, which shows the battle was only
    // waiting.
    Compose();
    EXPECT_NE(Game->Battle().Hash(), held);
}

// The layers hear a key in the order they lie: the help over a paused battle takes every key, the
// pause below it then lets only Esc through to the battle.
TEST_F(FirstMinutes, KeysGoDownTheLayersInTheOrderTheyLie) {
    Game->Click(ColumnX, GameY);
    ToPlayersTurn();
    Game->KeyDown(vkP);
    Game->KeyDown(vkF1);
    ASSERT_TRUE(Game->Paused());
    ASSERT_TRUE(Game->HelpOpen());
    Game->KeyDown(vkP);
    EXPECT_TRUE(Game->Paused()) << "the help took P";
    // Taken with both layers up, then compared after the help has closed, so it covers the Esc as
    // well as the arrow and the frame that follow.
    const TBattleView before = Game->Battle().View();
    Game->KeyDown(vkEscape);
    EXPECT_FALSE(Game->HelpOpen());
    EXPECT_TRUE(Game->Paused()) << "Esc closed only the help";
    Game->KeyDown(vkUp);
    Compose();
    EXPECT_EQ(Game->Battle().View().Left.BarrelAngle, before.Left.BarrelAngle)
        << "the pause took the arrow and held the battle";
    EXPECT_EQ(Game->Battle().View().TurnTimer, before.TurnTimer);
    Game->KeyDown(vkEscape);
    EXPECT_EQ(Game->CurrentScreen(), gsMenu) << "Esc went through the pause to the battle";
    EXPECT_FALSE(Game->Paused()) << "the pause went with its battle";
}

TEST_F(FirstMinutes, WeaponKeysAreTheClicksOnThePanelAndAreRecordedSo) {
    Game->Click(ColumnX, GameY);
    EndRound(*Game, Surface.Canvas(), WinnerLeft);
    ASSERT_EQ(Game->CurrentScreen(), gsRoundWon);
    Game->Click(ColumnX, NextRoundY); // round 2: keys 1 and 2 have weapons, 3 and 4 not yet
    Game->KeyDown(vk0 + 2);
    // The press changes no weapon, yet it is recorded: it is the first of the five expected
    // clicks.
    EXPECT_EQ(Game->Battle().View().Left.Weapon, 0) << "out of turn, as a click";
    ToPlayersTurn();
    // Key 4 comes while weapon 1 is chosen and puts the choice back to 0, which a key that was
    // ignored would not do. Key 5 leaves it at 0.
    const struct {
        int Key;
        int Weapon;
    } presses[] = {{2, 1}, {1, 0}, {2, 1}, {4, 0}, {5, 0}};
    for (const auto& press : presses) {
        Game->KeyDown(static_cast<std::uint16_t>(vk0 + press.Key));
        EXPECT_EQ(Game->Battle().View().Left.Weapon, press.Weapon) << "key " << press.Key;
    }
    // Read while the battle is on, because the height of the expected clicks depends on it.
    const std::int32_t panelTop = Game->Battle().View().PanelTop;
    Game->KeyDown(vkEscape);
    const TReplay replay = LastReplay();
    std::vector<TReplayEvent> clicks;
    std::copy_if(replay.Events.begin(), replay.Events.end(), std::back_inserter(clicks),
                 [](const TReplayEvent& e) { return e.Action == raClick; });
    const auto y = static_cast<std::int16_t>(panelTop + 25);
    // A key's click falls at x = 26 + 50 * (key - 1): 26 for key 1, 76 for key 2, 176 for key 4.
    // The first 76 is the press out of turn, and key 5 has no entry, so it makes no click.
    const std::vector<TReplayEvent> expected = {
        {raClick, 76, y}, {raClick, 76, y}, {raClick, 26, y}, {raClick, 76, y}, {raClick, 176, y}};
    EXPECT_EQ(clicks, expected);
    EXPECT_EQ(Replayed(replay).Hash, Game->Battle().Hash());
}

TEST_F(FirstMinutes, WatchedRoundRunsFourTimesAsFastOnF) {
    Game->Click(ColumnX, GameY);
    EndRound(*Game, Surface.Canvas(), WinnerRight);
    ASSERT_EQ(Game->CurrentScreen(), gsGameOver);
    // R on the game-over screen plays the lost round again and ends on that same screen, so the
    // second watch can start where the first stopped. F is pressed before the first frame, so the
    // whole round runs fast.
    const auto watch = [&](bool fast) {
        Game->KeyDown(vkR);
        if (fast) {
            Game->KeyDown(vkF);
        }
        int composed = 0;
        // The limit of 5000 frames keeps a round that never ends from hanging the test; the screen
        // check below then fails.
        for (; composed < 5000 && Game->CurrentScreen() == gsBattle; ++composed) {
            Compose();
        }
        EXPECT_EQ(Game->CurrentScreen(), gsGameOver);
        return composed;
    };
    const int normal = watch(false);
    const int fast = watch(true);
    // A round of 1000 frames may take 250 to 252 when fast: the division rounds down, and the ends
    // of the round may cost a frame or two more.
    EXPECT_GE(fast, normal / 4);
    EXPECT_LE(fast, normal / 4 + 2);
}

TEST_F(FirstMinutes, RecordsAreComposedAgainWhenTheirScreenOpens) {
    // Opens the records from the menu and returns there with Esc, so each call is a fresh opening
    // of the screen.
    const auto records = [&] {
        Game->Click(ColumnX, RecordsY);
        Compose();
        std::vector<std::uint8_t> picture = Picture();
        Game->KeyDown(vkEscape);
        return picture;
    };
    const auto loseAGame = [&] {
        Game->Click(ColumnX, GameY);
        EndRound(*Game, Surface.Canvas(), WinnerRight);
        ASSERT_EQ(Game->CurrentScreen(), gsGameOver);
        Game->KeyDown(vkEscape);
    };
    // Opened before any loss, so a picture kept from this visit would be shown again later and
    // fail the comparisons.
    const std::vector<std::uint8_t> empty = records();
    loseAGame();
    const std::vector<std::uint8_t> oneLoss = records();
    EXPECT_NE(oneLoss, empty) << "the new player's row is missing";
    loseAGame();
    EXPECT_NE(records(), oneLoss) << "the second lost game is missing";
    EXPECT_EQ(PlayerProf->Stats.TotalLosses, 2);
}

TEST_F(FirstMinutes, ResultScreensSayWhatHappenedAboveTheButtons) {
    // Counts pixels that aren't white in rows 30 to 109, which end above the first button of
    // either result screen (124 and 144). The mask drops the top byte, which isn't part of the
    // colour.
    const auto inkAbove = [&] {
        int ink = 0;
        for (int y = 30; y < 110; ++y) {
            for (int x = 0; x < 684; ++x) {
                ink += (Surface.PixelRow(y)[x] & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
            }
        }
        return ink;
    };
    Game->Click(ColumnX, GameY);
    EndRound(*Game, Surface.Canvas(), WinnerLeft);
    Compose();
    ASSERT_EQ(Game->CurrentScreen(), gsRoundWon);
    EXPECT_GT(inkAbove(), 200);
    // Goes by way of the next round and Esc to the menu, because the round-won screen itself
    // doesn't lead to a lost game.
    Game->Click(ColumnX, NextRoundY);
    Game->KeyDown(vkEscape);
    Game->Click(ColumnX, GameY);
    EndRound(*Game, Surface.Canvas(), WinnerRight);
    Compose();
    ASSERT_EQ(Game->CurrentScreen(), gsGameOver);
    EXPECT_GT(inkAbove(), 200);
}

TEST(ResultPage, TellsTheRoundThePointsAndTheKeysInThePlayersLanguage) {
    MakeGuiApplicationIfMissing();
    const std::string folder = std::string(PELLMORE_GAME_DIR) + "/translations/";
    TRoundResult won;
    won.Won = true;
    won.Round = 3;
    won.Points = 25;
    won.GameWins = 3;
    won.GamePoints = 75;
    won.TotalPoints = 300;
    // Copied from the won round, so the totals stay at 3 wins, 75 and 300 points, and only the
    // outcome and the round number differ.
    TRoundResult lost = won;
    lost.Won = false;
    lost.Round = 4;
    TRoundResult watched = won;
    // Still marked as won: the closing line about watching must follow from Counted alone.
    watched.Counted = false;

    // The result isn't checked, as choosing English returns false; for Russian below, true is
    // required before its texts are compared.
    SelectLanguage(folder, "en_US");
    const TResultPage wonPage = ResultPage(won);
    EXPECT_EQ(wonPage.Above, (std::vector<std::string>{
                                 "Round 3 won!", "+25 points: 75 in this game, 300 in all."}));
    EXPECT_EQ(wonPage.Below, std::vector<std::string>{"R: watch this round again"});
    EXPECT_EQ(ResultPage(lost).Above,
              (std::vector<std::string>{
                  "Game over: the computer won round 4.", "One lost round ends the game.",
                  "This game: 3 rounds won, 75 points. In all: 300 points."}));
    EXPECT_EQ(ResultPage(lost).Below.back(), "Esc: back to the menu");
    EXPECT_EQ(ResultPage(watched).Above.back(), "Watching a round counts nothing.");

    ASSERT_TRUE(SelectLanguage(folder, "ru_RU"));
    // The page holds Windows-1251 text, so the UTF-8 literals are converted before comparing.
    EXPECT_EQ(ResultPage(won).Above.front(), Utf8ToCp1251("Раунд 3 выигран!"));
    EXPECT_EQ(ResultPage(lost).Above.back(),
              Utf8ToCp1251("За эту игру: выиграно раундов: 3, очков: 75. Всего очков: 300."));
    SelectLanguage(folder, "en_US");
}
