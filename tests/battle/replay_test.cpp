// replay_test.cpp: the replay file format: what it writes reads back the same, a damaged,
// truncated, hostile or foreign file is refused with one line, a long round stays small, and the
// replays/ folder keeps the newest files.
#include "battle/replay.h"
#include "battle/replayfiles.h"
#include "battle/replayround.h"
#include "tests/support/tempappdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// Up to and past the header: magic 8, format 2, version length 1, "1.0.0" 5, length 4, CRC 4.
constexpr std::size_t BodyAt = 24;

TReplay Sample() {
    TReplay r;
    r.GameVersion = "1.0.0";
    r.Start.Seed = 0xDEADBEEF;
    r.Start.GameRound = 5;
    r.Start.Opening = roComputer;
    r.Start.Ammo = {107, 8, 4, 0};
    r.Start.Available = {1, 1, 1, 0};
    r.Start.PlayerWeapon = 2;
    r.Start.PlayerBarrel = 0.75;
    r.Start.ComputerBarrel = 3.5;
    r.Start.AiAccuracy = 4;
    r.Start.Wind = -0.25;
    r.Start.WindTimer = 120;
    r.End = reLeft;
    r.Frames = 500;
    r.Events = {{raLeft}, {raUp}, {raRight}, {raClick, 30, 250}, {raFire}, {raEscape}};
    r.Runs = {{100, 0, 0}, {200, 0, 2}, {150, 2, 1}, {1, 3, 2}, {49, 5, 0}, {1, 5, 1}};
    return r;
}

} // namespace

TEST(ReplayFormat, WhatIsWrittenReadsBackTheSame) {
    const TReplay r = Sample();
    TReplay back;
    std::string error;
    ASSERT_TRUE(DecodeReplay(EncodeReplay(r), back, error)) << error;
    EXPECT_EQ(back.GameVersion, "1.0.0");
    EXPECT_EQ(back.Start.Seed, r.Start.Seed);
    EXPECT_EQ(back.Start.GameRound, 5);
    EXPECT_EQ(back.Start.Opening, roComputer);
    EXPECT_EQ(back.Start.Ammo, r.Start.Ammo);
    EXPECT_EQ(back.Start.PlayerWeapon, 2);
    EXPECT_EQ(back.Start.ComputerBarrel, 3.5);
    EXPECT_EQ(back.Start.Wind, -0.25);
    EXPECT_EQ(back.End, reLeft);
    EXPECT_EQ(back.Frames, 500u);
    EXPECT_EQ(back.Events, r.Events);
    ASSERT_EQ(back.Runs.size(), r.Runs.size());
    for (std::size_t i = 0; i < r.Runs.size(); ++i) {
        EXPECT_EQ(back.Runs[i].Frames, r.Runs[i].Frames);
        EXPECT_EQ(back.Runs[i].Count, r.Runs[i].Count);
    }
}

TEST(ReplayFormat, RefusesDamagedForeignAndHostileFilesWithOneLine) {
    const TBytes good = EncodeReplay(Sample());
    struct TCase {
        const char* What;
        TBytes Bytes;
    };
    std::vector<TCase> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"a PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13}});
    TBytes format = good;
    format[8] = 2;
    cases.push_back({"a later format", format});
    TBytes flipped = good;
    flipped[BodyAt + 10] ^= 0x40;
    cases.push_back({"a flipped bit", flipped});
    TBytes longer = good;
    longer.push_back(0);
    cases.push_back({"a byte too many", longer});
    TBytes huge = good;
    huge[19] = 0x7F; // body length near 2 GB
    cases.push_back({"a body length of gigabytes", huge});
    TBytes version = good;
    version[10] = 200;
    cases.push_back({"a long game version", version});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TReplay r;
        std::string error;
        EXPECT_FALSE(DecodeReplay(c.Bytes, r, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // Every cut of a good file is refused, wherever it falls.
    for (std::size_t size = 0; size < good.size(); ++size) {
        TReplay r;
        std::string error;
        EXPECT_FALSE(DecodeReplay({good.data(), size}, r, error)) << size;
    }
}

// Values that would index past a table, divide by zero or never end, under a valid checksum.
TEST(ReplayFormat, RefusesStartsAndInputNoGameMakes) {
    struct TCase {
        const char* What;
        void (*Spoil)(TReplay&);
    };
    const TCase cases[] = {
        {"weapon 9", [](TReplay& r) { r.Start.PlayerWeapon = 9; }},
        {"accuracy 0", [](TReplay& r) { r.Start.AiAccuracy = 0; }},
        {"barrel not a number", [](TReplay& r) { r.Start.ComputerBarrel = std::nan(""); }},
        {"endless wind", [](TReplay& r) { r.Start.Wind = 1e300; }},
        {"runs short of the frames", [](TReplay& r) { r.Frames = 501; }},
        {"runs past the frames", [](TReplay& r) { r.Frames = 499; }},
        {"eight days of frames", [](TReplay& r) { r.Frames = 25000000; }},
        {"an unknown input", [](TReplay& r) { r.Events[1].Action = TReplayAction(42); }},
        {"an empty run",
         [](TReplay& r) {
             r.Runs.insert(r.Runs.begin(), {0, 0, 0});
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TReplay spoilt = Sample();
        c.Spoil(spoilt);
        TReplay r;
        std::string error;
        EXPECT_FALSE(DecodeReplay(EncodeReplay(spoilt), r, error));
        EXPECT_FALSE(error.empty());
    }
}

// An hour of a player busy on every turn: every few frames another key.
TEST(ReplayFormat, AnHourOfPlayStaysWellUnderAHundredKilobytes) {
    TReplay r = Sample();
    r.Runs.clear();
    r.Events.clear();
    const std::uint32_t frames = 3600 * 36;
    const TReplayAction keys[] = {raLeft, raUp, raRight, raDown, raFire};
    for (std::uint32_t f = 0; f <= frames;) {
        const std::uint32_t held = 3 + f % 7;
        r.Runs.push_back(
            {std::min(held, frames + 1 - f), static_cast<std::uint32_t>(r.Events.size()), 1});
        r.Events.push_back({keys[f % 5]});
        f += r.Runs.back().Frames;
    }
    r.Frames = frames;
    const TBytes bytes = EncodeReplay(r);
    EXPECT_LT(bytes.size(), 100u * 1024u);
    std::printf("an hour of busy play: %zu bytes\n", bytes.size());
    TReplay back;
    std::string error;
    EXPECT_TRUE(DecodeReplay(bytes, back, error)) << error;
}

TEST(ReplayFiles, KeepsTheNewestAndNeverTouchesOtherFiles) {
    TTempAppDir temp;
    std::filesystem::create_directories(temp.Dir / "replays");
    const std::filesystem::path mine = temp.Dir / "replays" / "notes.txt";
    std::ofstream(mine) << "the player's own\n";
    TReplay r = Sample();
    std::vector<std::string> paths;
    for (std::uint32_t i = 0; i < KeptReplays + 5; ++i) {
        r.Start.Seed = i;
        paths.push_back(SaveReplay(r));
        ASSERT_FALSE(paths.back().empty());
        std::this_thread::sleep_for(std::chrono::microseconds(2));
    }
    std::size_t kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp.Dir / "replays")) {
        kept += entry.path().extension() == ".pmr" ? 1 : 0;
    }
    EXPECT_EQ(kept, KeptReplays);
    EXPECT_TRUE(std::filesystem::exists(mine));
    EXPECT_FALSE(std::filesystem::exists(paths.front())) << "the oldest went";
    TReplay back;
    std::string error;
    ASSERT_TRUE(LoadReplay(paths.back(), back, error)) << error;
    EXPECT_EQ(back.Start.Seed, KeptReplays + 4);
    EXPECT_FALSE(LoadReplay((temp.Dir / "replays" / "missing.pmr").string(), back, error));
    EXPECT_NE(error.find("missing.pmr"), std::string::npos);
}
