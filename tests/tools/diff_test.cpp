// diff_test.cpp: pellmore-arena --diff names the frame and the field where two replays part, and
// which record is the odd one when only the recorded hashes part.
#include "battle/replayfiles.h"
#include "battle/replayround.h"
#include "tools/arena/diff.h"

#include "tests/support/fontlinks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TSlot = std::vector<TReplayEvent>;

// The replay's input as one slot per frame and back, so that a test can add a key to one frame.
std::vector<TSlot> Slots(const TReplay& replay) {
    std::vector<TSlot> slots;
    for (const TReplayRun& run : replay.Runs) {
        const auto first = replay.Events.begin() + run.First;
        for (std::uint32_t k = 0; k < run.Frames; ++k) {
            slots.emplace_back(first, first + run.Count);
        }
    }
    return slots;
}

void SetSlots(TReplay& replay, const std::vector<TSlot>& slots) {
    replay.Runs.clear();
    replay.Events.clear();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (i > 0 && slots[i] == slots[i - 1]) {
            ++replay.Runs.back().Frames;
            continue;
        }
        replay.Runs.push_back({1, static_cast<std::uint32_t>(replay.Events.size()),
                               static_cast<std::uint8_t>(slots[i].size())});
        replay.Events.insert(replay.Events.end(), slots[i].begin(), slots[i].end());
    }
}

// The golden match round with the game's fonts, which place the weapon panel its clicks hit.
class ArenaDiff : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(
            LoadReplay(PELLMORE_SOURCE_DIR "/tests/data/replays/match-round.pmr", Round, error))
            << error;
        ASSERT_EQ(Round.Hashes.size(), Round.Frames);
    }

    TDiffResult Diff(const TReplay& a, const TReplay& b) const {
        return DiffReplays(Art, Links, a, b);
    }

    TGameFontLinks Fonts;
    const TBattleLinks& Links = Fonts.Links;
    const std::shared_ptr<const TBattleArt>& Art = Fonts.Art;
    TReplay Round;
};

} // namespace

TEST_F(ArenaDiff, AnExtraKeyOnOneFrameIsNamedByItsFrameAndField) {
    const TDiffResult same = Diff(Round, Round);
    EXPECT_EQ(same.Verdict, DiffSame);
    EXPECT_EQ(same.Line, "no difference (" + std::to_string(Round.Frames) + " frames)");

    // The first frame after which the left side plays: a key in the slot after it turns the
    // barrel on the next frame.
    std::uint32_t played = 0;
    std::uint32_t playing = 0;
    PlayReplay(Art, Links, Round, [&](const TBattle& battle) {
        ++played;
        if (playing == 0 && battle.View().Playing(SideLeft)) {
            playing = played;
        }
    });
    ASSERT_GT(playing, 0u);
    TReplay extra = Round;
    std::vector<TSlot> slots = Slots(extra);
    slots[playing].push_back({raUp});
    SetSlots(extra, slots);
    extra.Hashes.clear();
    const TDiffResult apart = Diff(Round, extra);
    EXPECT_EQ(apart.Verdict, DiffApart);
    EXPECT_EQ(apart.Line.rfind(
                  "frame " + std::to_string(playing + 1) + ": Left.BarrelAngle differs (A ", 0),
              0u)
        << apart.Line;
}

TEST_F(ArenaDiff, RecordedHashesThatPartWhereTheReplaysAgreeNameTheOddRecord) {
    TReplay odd = Round;
    odd.Hashes[99] ^= 1;
    const TDiffResult apart = Diff(Round, odd);
    EXPECT_EQ(apart.Verdict, DiffApart);
    EXPECT_NE(apart.Line.find("frame 100: recorded hashes differ"), std::string::npos)
        << apart.Line;
    EXPECT_NE(apart.Line.find("matches A's (B computed differently)"), std::string::npos)
        << apart.Line;
}
