// keptframe_test.cpp: a battle that keeps its picture and draws only what changed shows, on every
// frame of every golden round, the surface that a battle drawn whole shows.
#include "battle/battle.h"
#include "battle/replayfiles.h"
#include "battle/replayround.h"
#include "graphics/tbt.h"
#include "platform/bitmap.h"
#include "platform/switches.h"
#include "profile/profile.h"
#include "tests/support/fontlinks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path GoldenDir = fs::path(PELLMORE_SOURCE_DIR) / "tests" / "data" / "replays";

bool SameBytes(const TBitmap& a, const TBitmap& b) {
    for (int y = 0; y < a.Height(); ++y) {
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<std::size_t>(a.Width()) * 4) !=
            0) {
            return false;
        }
    }
    return true;
}

// The first row and column where two surfaces differ, for the failure message.
std::string FirstDifference(const TBitmap& a, const TBitmap& b) {
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (std::memcmp(a.ScanLine(y) + 4 * x, b.ScanLine(y) + 4 * x, 4) != 0) {
                return "first at " + std::to_string(x) + "," + std::to_string(y);
            }
        }
    }
    return "none";
}

struct TShownBattle {
    explicit TShownBattle(const TGameFontLinks& fonts, const TBattleLinks& links,
                          const TReplay& replay)
        : Battle(fonts.Art, links, ReplayFormat::FieldWidth, ReplayFormat::FieldHeight),
          Player(replay) {
        Player.Begin(Battle);
    }
    TBattle Battle;
    TReplayPlayer Player;
    TBitmap Surface;
};

} // namespace

// With the aim and the debug overlay on and a frame rate that changes every frame, so that every
// layer and every text moves. The whole battle's surface is made from its whole picture, the kept
// one's only from the rectangles it reports, so a pixel it drew and did not report, or one it did
// not draw again, shows.
TEST(KeptFrame, EveryFrameOfEveryGoldenRoundShowsTheWholeFramesSurface) {
    TGameFontLinks fonts;
    TSwitches switches;
    switches.ShowAim = true;
    switches.ShowDebug = true;
    std::int32_t frame = 0;
    std::ifstream list(GoldenDir / "outcomes.txt");
    std::string name;
    std::string outcome;
    std::int32_t rounds = 0;
    while (list >> name && std::getline(list, outcome)) {
        SCOPED_TRACE(name);
        TReplay replay;
        std::string error;
        ASSERT_TRUE(LoadReplay((GoldenDir / (name + ".pmr")).string(), replay, error)) << error;
        TPlayerProf scratch;
        scratch.Stats.GameRound = replay.Start.GameRound;
        TBattleLinks links = fonts.Links;
        links.Player = &scratch;
        links.Switches = &switches;
        links.FrameRate = [&frame] { return 30.0 + frame % 9; };
        TShownBattle whole(fonts, links, replay);
        TShownBattle kept(fonts, links, replay);
        TBT picture;
        picture.SetSize(ReplayFormat::FieldWidth, ReplayFormat::FieldHeight);
        const TRect all{0, 0, picture.Width, picture.Height};
        std::int32_t frames = 0;
        while (whole.Player.BeforeFrame(whole.Battle)) {
            ASSERT_TRUE(kept.Player.BeforeFrame(kept.Battle));
            whole.Battle.Frame(picture);
            kept.Battle.FrameKept();
            whole.Player.AfterFrame(whole.Battle);
            kept.Player.AfterFrame(kept.Battle);
            picture.CopyRectsOpaque(whole.Surface, std::span(&all, 1));
            kept.Battle.Picture().CopyRectsOpaque(kept.Surface, kept.Battle.Changed());
            ASSERT_TRUE(SameBytes(whole.Surface, kept.Surface))
                << "frame " << frames << ", " << FirstDifference(whole.Surface, kept.Surface);
            ++frame;
            ++frames;
        }
        EXPECT_EQ(kept.Battle.Hash(), whole.Battle.Hash());
        EXPECT_GT(frames, 0);
        ++rounds;
    }
    EXPECT_GE(rounds, 5) << "the golden rounds are missing";
}

// The opaque copy gives the colours of today's copy of the whole picture, with the fourth byte
// that an RGB32 surface ignores set.
TEST(KeptFrame, OpaqueCopyHasTheColoursOfTheWholeCopy) {
    TGameFontLinks fonts;
    TBattle battle(fonts.Art, fonts.Links, ReplayFormat::FieldWidth, ReplayFormat::FieldHeight);
    battle.StartGame(7);
    for (int n = 0; n < 40; ++n) {
        battle.FrameKept();
    }
    TBitmap fast;
    TBitmap opaque;
    battle.Picture().CopyToBitmapFast(fast);
    const TRect all{0, 0, battle.Picture().Width, battle.Picture().Height};
    battle.Picture().CopyRectsOpaque(opaque, std::span(&all, 1));
    for (int y = 0; y < fast.Height(); ++y) {
        for (int x = 0; x < fast.Width(); ++x) {
            const std::uint8_t* a = fast.ScanLine(y) + 4 * x;
            const std::uint8_t* b = opaque.ScanLine(y) + 4 * x;
            ASSERT_EQ(std::memcmp(a, b, 3), 0) << x << "," << y;
            ASSERT_EQ(b[3], 0xFF) << x << "," << y;
        }
    }
}
