// recording_test.cpp: every round played through the game screens is recorded as it is played,
// written into replays/ when it is left, and plays again headless to the very state the game left.
#include "battle/battle.h"
#include "battle/replayfiles.h"
#include "battle/replayround.h"
#include "graphics/fonts.h"
#include "graphics/gamefiles.h"
#include "platform/appdir.h"
#include "platform/bitmap.h"
#include "platform/keys.h"
#include "profile/profile.h"
#include "screens/game.h"
#include "screens/rounds.h"
#include "tests/support/endround.h"
#include "tests/support/gamescreens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Recording : public TGameScreensTest {
protected:
    std::vector<fs::path> Replays() const {
        std::vector<fs::path> found;
        if (fs::is_directory(Temp.Dir / "replays")) {
            for (const auto& entry : fs::directory_iterator(Temp.Dir / "replays")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    // Starts a game and plays frames, the script pressing keys and clicking before each.
    void Play(std::int32_t frames, const std::function<void(std::int32_t)>& script) {
        Game->Click(ColumnX, GameY);
        for (std::int32_t f = 0; f < frames; ++f) {
            script(f);
            Game->Compose(Surface.Canvas());
        }
    }
};

// Keys as a player presses them: driving, the barrel, a weapon click, shots, keys out of turn.
void Busy(TGame& game, std::int32_t f) {
    if (f % 50 < 20) {
        game.KeyDown(vkRight);
    }
    if (f % 70 == 5) {
        game.KeyDown(vkUp);
        game.KeyDown(vkUp);
    }
    if (f % 90 == 7) {
        game.Click(34, 250);
    }
    if (f % 130 == 100) {
        game.KeyDown(vkSpace);
    }
    if (f % 40 == 11) {
        game.KeyDown(vkLeft);
    }
}

} // namespace

TEST_F(Recording, LeftRoundIsWrittenAndPlaysAgainToTheSameState) {
    struct TCase {
        const char* What;
        std::int32_t Frames;
        bool Busy;
    };
    const TCase cases[] = {{"nothing pressed", 300, false}, {"a busy player", 900, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        for (const fs::path& old : Replays()) {
            fs::remove(old);
        }
        Play(c.Frames, [&](std::int32_t f) {
            if (c.Busy) {
                Busy(*Game, f);
            }
        });
        Game->KeyDown(vkRight);
        Game->KeyDown(vkEscape);
        ASSERT_EQ(Game->CurrentScreen(), gsMenu);
        const std::uint64_t left = Game->Battle().Hash();
        const std::vector<fs::path> written = Replays();
        ASSERT_EQ(written.size(), 1u);
        TReplay replay;
        std::string error;
        ASSERT_TRUE(LoadReplay(written[0].string(), replay, error)) << error;
        EXPECT_EQ(replay.End, reLeft);
        EXPECT_EQ(replay.Frames, static_cast<std::uint32_t>(c.Frames));
        const TReplayOutcome again = Replayed(replay);
        EXPECT_EQ(again.Hash, left);
        EXPECT_TRUE(again.OpeningMatches);
    }
}

TEST_F(Recording, RoundOfAClosedGameIsKeptTooAndMenusRecordNothing) {
    Game->KeyDown(vkEscape);
    Game->Compose(Surface.Canvas());
    EXPECT_TRUE(Replays().empty()) << "no round, no replay";
    Play(50, [](std::int32_t) {});
    Game.reset();
    const std::vector<fs::path> written = Replays();
    ASSERT_EQ(written.size(), 1u);
    TReplay replay;
    std::string error;
    ASSERT_TRUE(LoadReplay(written[0].string(), replay, error)) << error;
    EXPECT_EQ(replay.End, reClosed);
    EXPECT_EQ(replay.Frames, 50u);
}

// The golden won round watched from the command line: the same frames end on the round-won screen
// on the frame its banner ran out, and nothing is counted or kept; there R shows the round last
// played, and Esc or its end comes back to that screen. The game's own battle waits untouched.
TEST_F(Recording, WatchedRoundEndsOnItsResultScreenWhereRShowsTheLastRoundPlayed) {
    Play(150, [&](std::int32_t f) { Busy(*Game, f); });
    Game->KeyDown(vkEscape);
    const std::uint64_t played = Game->Battle().Hash();
    for (const fs::path& old : Replays()) {
        fs::remove(old);
    }
    TReplay replay;
    std::string error;
    const fs::path golden = fs::path(PELLMORE_SOURCE_DIR) / "tests/data/replays/won-round.pmr";
    ASSERT_TRUE(LoadReplay(golden.string(), replay, error)) << error;
    const TProfileStats before = PlayerProf->Stats;
    QuitRequested = false;
    Game->Watch(replay, true);
    std::uint32_t frames = 0;
    while (Game->CurrentScreen() == gsBattle && frames < replay.Frames + 10) {
        Game->Compose(Surface.Canvas());
        ++frames;
    }
    EXPECT_EQ(Game->CurrentScreen(), gsRoundWon);
    EXPECT_EQ(frames, replay.Frames + 1) << "the result screen comes on the frame after the last";
    EXPECT_EQ(Game->Battle().Hash(), played);
    // The frame that brought the result screen is the first of those it is held for.
    for (std::int32_t f = 1; f < ResultHoldFrames; ++f) {
        EXPECT_FALSE(QuitRequested) << "the result stays up, frame " << f;
        Game->Compose(Surface.Canvas());
    }
    EXPECT_TRUE(QuitRequested);
    EXPECT_EQ(Game->CurrentScreen(), gsRoundWon);
    EXPECT_EQ(PlayerProf->Stats.TotalWins, before.TotalWins);
    EXPECT_TRUE(Replays().empty()) << "a watched round is not recorded";
    QuitRequested = false;
    Game->KeyDown(vkR);
    EXPECT_EQ(Game->CurrentScreen(), gsBattle);
    for (std::int32_t f = 0; f < 200 && Game->CurrentScreen() == gsBattle; ++f) {
        Game->KeyDown(vkRight);
        Game->Compose(Surface.Canvas());
    }
    EXPECT_EQ(Game->CurrentScreen(), gsRoundWon);
    EXPECT_EQ(Game->Battle().Hash(), played) << "the keys pressed meanwhile changed nothing";
    Game->KeyDown(vkR);
    Game->Compose(Surface.Canvas());
    Game->KeyDown(vkEscape);
    EXPECT_EQ(Game->CurrentScreen(), gsRoundWon) << "Esc goes back to where the watching began";
    EXPECT_FALSE(QuitRequested);
}

// A golden round played again as the player: the recorded input stands in for the keys (which the
// game ignores meanwhile), the profile counts the round as the game counts one played, and the
// round is recorded again, input for input, to the same end.
TEST_F(Recording, PlayedRecordedRoundCountsInTheProfileAndIsRecordedAgain) {
    struct TCase {
        const char* Round;
        TGameScreen Screen;
        std::int32_t Wins;
        std::int32_t Losses;
    };
    const TCase cases[] = {{"won-round", gsRoundWon, 1, 0}, {"quick-loss", gsGameOver, 0, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Round);
        for (const fs::path& old : Replays()) {
            fs::remove(old);
        }
        TReplay recorded;
        std::string error;
        const fs::path golden =
            fs::path(PELLMORE_SOURCE_DIR) / "tests/data/replays" / (std::string(c.Round) + ".pmr");
        ASSERT_TRUE(LoadReplay(golden.string(), recorded, error)) << error;
        const std::uint64_t expected = Replayed(recorded).Hash;
        const TProfileStats before = PlayerProf->Stats;
        QuitRequested = false;
        Game->PlayRecorded(recorded, true);
        std::uint32_t frames = 0;
        while (Game->CurrentScreen() == gsBattle && frames < recorded.Frames + 10) {
            Game->KeyDown(vkSpace);
            Game->Click(34, 250);
            Game->Compose(Surface.Canvas());
            ++frames;
        }
        EXPECT_EQ(Game->CurrentScreen(), c.Screen);
        EXPECT_EQ(frames, recorded.Frames + 1);
        EXPECT_EQ(Game->Battle().Hash(), expected);
        EXPECT_EQ(PlayerProf->Stats.TotalWins, before.TotalWins + c.Wins);
        EXPECT_EQ(PlayerProf->Stats.TotalLosses, before.TotalLosses + c.Losses);
        const std::vector<fs::path> written = Replays();
        ASSERT_EQ(written.size(), 1u);
        TReplay again;
        ASSERT_TRUE(LoadReplay(written[0].string(), again, error)) << error;
        EXPECT_EQ(again.End, reRoundOver);
        EXPECT_EQ(again.Frames, recorded.Frames);
        EXPECT_EQ(again.Events, recorded.Events);
        EXPECT_EQ(again.Runs.size(), recorded.Runs.size());
        EXPECT_EQ(Replayed(again).Hash, expected);
        for (std::int32_t f = 1; f < ResultHoldFrames; ++f) {
            Game->Compose(Surface.Canvas());
        }
        EXPECT_TRUE(QuitRequested);
    }
    QuitRequested = false;
}

// Watching the round just won and leaving it half-way with Esc leaves the game's battle where the
// round ended: the next round starts exactly as it does without watching.
TEST_F(Recording, WatchingTheLastRoundLeavesTheNextRoundAsItWouldBe) {
    std::uint64_t next[2] = {};
    for (const bool watch : {false, true}) {
        SCOPED_TRACE(watch ? "watched" : "not watched");
        NewGame();
        Game->Click(ColumnX, GameY);
        EndRound(*Game, Surface.Canvas(), WinnerLeft);
        ASSERT_EQ(Game->CurrentScreen(), gsRoundWon);
        if (watch) {
            Game->KeyDown(vkR);
            for (int frame = 0; frame < 900; ++frame) {
                Game->Compose(Surface.Canvas());
            }
            ASSERT_EQ(Game->CurrentScreen(), gsBattle) << "half-way through the round";
            Game->KeyDown(vkEscape);
            ASSERT_EQ(Game->CurrentScreen(), gsRoundWon);
        }
        Game->Click(ColumnX, NextRoundY);
        ASSERT_EQ(Game->CurrentScreen(), gsBattle);
        next[watch ? 1 : 0] = Game->Battle().Hash();
    }
    EXPECT_EQ(next[1], next[0]);
}
