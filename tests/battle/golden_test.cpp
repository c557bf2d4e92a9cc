// golden_test.cpp: the recorded rounds of tests/data/replays play again to the outcome and the
// final battle state they were recorded with, and a recording made through the game screens plays
// again headless to the state the game left.
#include "battle/manager.h"
#include "battle/replayfiles.h"
#include "battle/replayround.h"

#include "tests/support/fontlinks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path GoldenDir = fs::path(PELLMORE_SOURCE_DIR) / "tests" / "data" / "replays";

// The game's fonts: where the weapon panel lies, and so what a click selects, follows them.
class GoldenRounds : public testing::Test {
protected:
    TReplayOutcome Play(const TReplay& replay) const { return PlayReplay(Art, Links, replay); }

    TGameFontLinks Fonts;
    const TBattleLinks& Links = Fonts.Links;
    const std::shared_ptr<const TBattleArt>& Art = Fonts.Art;
};

} // namespace

TEST_F(GoldenRounds, EachPlaysToItsStoredOutcomeAndHash) {
    std::ifstream list(GoldenDir / "outcomes.txt");
    std::string name;
    std::string outcome;
    std::int32_t rounds = 0;
    while (list >> name && std::getline(list, outcome)) {
        SCOPED_TRACE(name);
        TReplay replay;
        std::string error;
        ASSERT_TRUE(LoadReplay((GoldenDir / (name + ".pmr")).string(), replay, error)) << error;
        const TReplayOutcome played = Play(replay);
        EXPECT_EQ(" " + FormatOutcome(played), outcome);
        EXPECT_TRUE(played.OpeningMatches);
        ++rounds;
    }
    EXPECT_GE(rounds, 5) << "the golden rounds are missing";
}

// Played again after another, whatever the first left behind: the round is its recording alone.
TEST_F(GoldenRounds, ARoundPlaysTheSameAfterAnyOther) {
    TReplay won;
    TReplay lost;
    std::string error;
    ASSERT_TRUE(LoadReplay((GoldenDir / "won-round.pmr").string(), won, error)) << error;
    ASSERT_TRUE(LoadReplay((GoldenDir / "every-weapon.pmr").string(), lost, error)) << error;
    const std::uint64_t first = Play(won).Hash;
    Play(lost);
    EXPECT_EQ(Play(won).Hash, first);
}
