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
    // Five characters, as BodyAt assumes: a version of another length would move the body and
    // every offset taken from it.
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
    // Each run holds a frame count, the index of its first event and its number of events. The
    // indices are the running sum of the counts: 0, 0, 2, 3, 5, 5, with all six events used. The
    // frame counts add up to 501, one more than Frames, and the decoder refuses any other total.
    r.Runs = {{100, 0, 0}, {200, 0, 2}, {150, 2, 1}, {1, 3, 2}, {49, 5, 0}, {1, 5, 1}};
    return r;
}

// A match round: both tables, the names and a hash for every frame.
TReplay MatchSample() {
    TReplay r = Sample();
    r.Start.Opponent = static_cast<std::uint8_t>(OpponentPlayer);
    r.Start.RightAmmo = {99, 7, 0, 0};
    r.Start.RightAvailable = {1, 1, 0, 0};
    r.LeftName = "Mira";
    // These bytes are not valid UTF-8, so the name survives only if it is stored and read as raw
    // bytes.
    r.RightName = "\xCE\xEB\xE5\xE3"; // in Windows-1251
    // One hash per frame, 500 here, unlike the runs, which cover one frame more. Each value
    // differs, so a swapped or shifted hash would show.
    for (std::uint32_t frame = 0; frame < r.Frames; ++frame) {
        r.Hashes.push_back(0x9E3779B97F4A7C15ull * (frame + 1));
    }
    return r;
}

// The file with its body's length and checksum made right again, as a hostile file would have it.
TBytes Resealed(TBytes bytes) {
    // The input must hold at least BodyAt bytes, or this subtraction wraps round. The length goes
    // into bytes 16 to 19, lowest byte first.
    const auto length = static_cast<std::uint32_t>(bytes.size() - BodyAt);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[BodyAt - 8 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    // The common reflected CRC-32, as used by zip and PNG, worked out bit by bit here rather than
    // by the replay code. It covers the body only, so the body must have its final size and
    // contents before this is called.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = BodyAt; i < bytes.size(); ++i) {
        c ^= bytes[i];
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
    }
    c ^= 0xFFFFFFFFu;
    // The checksum fills bytes 20 to 23, right before the body, also lowest byte first.
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[BodyAt - 4 + i] = static_cast<std::uint8_t>(c >> (8 * i));
    }
    return bytes;
}

// Where the left name's length byte stands in a file of MatchSample.
std::size_t LeftNameAt(const TBytes& bytes) {
    // A string built from the whole range keeps zero bytes, so the search runs over the entire
    // file. The length byte stands directly before the text; the file must contain the name, or
    // the result is meaningless.
    const std::string text(bytes.begin(), bytes.end());
    return text.find("Mira") - 1;
}

} // namespace

TEST(ReplayFormat, AMatchRoundReadsBackWithItsTablesNamesAndHashes) {
    TReplay r = MatchSample();
    TReplay back;
    std::string error;
    ASSERT_TRUE(DecodeReplay(EncodeReplay(r), back, error)) << error;
    EXPECT_EQ(back.Start.Opponent, r.Start.Opponent);
    EXPECT_EQ(back.Start.RightAmmo, r.Start.RightAmmo);
    EXPECT_EQ(back.Start.RightAvailable, r.Start.RightAvailable);
    EXPECT_EQ(back.LeftName, r.LeftName);
    EXPECT_EQ(back.RightName, r.RightName);
    EXPECT_EQ(back.Hashes, r.Hashes);
    EXPECT_EQ(back.Events, r.Events);
    // A name longer than a profile's is cut as the profile cuts it.
    r.LeftName = std::string(300, 'x');
    ASSERT_TRUE(DecodeReplay(EncodeReplay(r), back, error)) << error;
    EXPECT_EQ(back.LeftName, std::string(255, 'x'));
}

// What is written always reads: hashes that miss a frame, or would take the body past what a
// reader takes, are left out, and the input alone still plays the round.
TEST(ReplayFormat, HashesGoInOnlyWholeAndWithinTheBodysBound) {
    TReplay partial = MatchSample();
    // This leaves 499 hashes for 500 frames. The encoder has to drop them all, since the decoder
    // refuses a count that differs from the frames.
    partial.Hashes.pop_back();
    TReplay longRound = MatchSample();
    longRound.Frames = 600000;
    // One run without events covers all 600001 frames, so the input stays valid and tiny. The
    // hashes, at 8 bytes each, would add 4.8 million bytes, and that is what goes past the bound.
    longRound.Runs = {{longRound.Frames + 1, 0, 0}};
    longRound.Hashes.assign(longRound.Frames, 7);
    for (const TReplay* r : {&partial, &longRound}) {
        TReplay back;
        std::string error;
        ASSERT_TRUE(DecodeReplay(EncodeReplay(*r), back, error)) << error;
        EXPECT_TRUE(back.Hashes.empty());
        EXPECT_EQ(back.Frames, r->Frames);
    }
}

TEST(ReplayFormat, RefusesNamesAndHashesPastTheirBounds) {
    const TBytes good = EncodeReplay(MatchSample());
    const std::size_t name = LeftNameAt(good);
    // Steps over the left name's length byte and 4 characters, then the same for the right name,
    // and lands on the 4-byte hash count.
    const std::size_t hashCount = name + 1 + 4 + 1 + 4;
    struct TCase {
        const char* What;
        TBytes Bytes;
    };
    std::vector<TCase> cases;
    TBytes longName = good;
    // The name claims 255 bytes, but only 99 follow its length byte after the cut. Resealing makes
    // length and checksum agree with the cut body, so the refusal has to come from the bounds
    // check on the name.
    longName[name] = 255;
    longName.resize(name + 100);
    cases.push_back({"a name past the body", Resealed(longName)});
    TBytes shortHashes = good;
    // Keeps the count, which still says 500, and only 16 bytes, enough for two hashes.
    shortHashes.resize(hashCount + 4 + 16);
    cases.push_back({"hashes past the body", Resealed(shortHashes)});
    TBytes fewerHashes = good;
    // The count of 500 is stored as F4 01 00 00. Both low bytes must be overwritten to get 3;
    // changing the first alone would give 259.
    fewerHashes[hashCount] = 3;
    fewerHashes[hashCount + 1] = 0;
    cases.push_back({"fewer hashes than frames", Resealed(fewerHashes)});
    TReplay opponent = MatchSample();
    // The encoder writes this value unchecked and seals the file itself, so no resealing is needed
    // here.
    opponent.Start.Opponent = 2;
    cases.push_back({"an unknown opponent", EncodeReplay(opponent)});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TReplay r;
        std::string error;
        EXPECT_FALSE(DecodeReplay(c.Bytes, r, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(r.Hashes.capacity() < 1000) << "nothing reserved beyond what the bytes hold";
    }
}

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
    // Stops the test on a different size, since the loop indexes both lists. The index of a run's
    // first event is not compared: it follows from the counts of the runs before it.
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
    // The low byte of the format number, 2 in a good file.
    format[8] = 3;
    cases.push_back({"a later format", format});
    TBytes flipped = good;
    // This bit lies in the body and the checksum is left as it was, so the two no longer match.
    flipped[BodyAt + 10] ^= 0x40;
    cases.push_back({"a flipped bit", flipped});
    TBytes longer = good;
    longer.push_back(0);
    cases.push_back({"a byte too many", longer});
    TBytes huge = good;
    // The highest byte of the body length, at 16 to 19. The claim must be turned down against the
    // real size before anything that large is reserved.
    huge[19] = 0x7F; // body length near 2 GB
    cases.push_back({"a body length of gigabytes", huge});
    TBytes version = good;
    // The length byte of the version, 5 in a good file; a reader that believed it would look for
    // the body far from where it is.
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
    // Each case spoils one thing in a good replay before encoding. The runs cover 501 frames,
    // which suits Frames of 500 only: 501 would need 502 and 499 would need 500. At 36 frames a
    // second, 25000000 frames last about eight days.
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
             // A run of no frames leaves the total at 501, so the sum still fits and the empty run
             // itself has to be refused.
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
    // The condition includes frames itself because the runs must cover one frame more than Frames.
    // Starting from 0 the lengths repeat as 3, 6, 5, so three runs take 14 frames and the hour
    // makes 27772 runs, which leaves under 3.7 bytes for each run with its event.
    for (std::uint32_t f = 0; f <= frames;) {
        const std::uint32_t held = 3 + f % 7;
        // The event index is read before the event is added, so it points at the event pushed
        // next. The minimum keeps the last run from passing the end.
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
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before the first replay is saved.
    std::ofstream(mine) << "the player's own\n";
    TReplay r = Sample();
    std::vector<std::string> paths;
    for (std::uint32_t i = 0; i < KeptReplays + 5; ++i) {
        // The seed numbers the saves, which lets the check at the end tell which one was loaded.
        r.Start.Seed = i;
        paths.push_back(SaveReplay(r));
        ASSERT_FALSE(paths.back().empty());
        // Spaces the saves out in time, so that which file is the oldest is well defined.
        std::this_thread::sleep_for(std::chrono::microseconds(2));
    }
    std::size_t kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp.Dir / "replays")) {
        kept += entry.path().extension() == ".pmr" ? 1 : 0;
    }
    // Five more were saved than are kept; notes.txt has another extension and does not count.
    EXPECT_EQ(kept, KeptReplays);
    EXPECT_TRUE(std::filesystem::exists(mine));
    EXPECT_FALSE(std::filesystem::exists(paths.front())) << "the oldest went";
    TReplay back;
    std::string error;
    ASSERT_TRUE(LoadReplay(paths.back(), back, error)) << error;
    // The last pass of the loop had this seed, so the newest file survived with its own contents.
    EXPECT_EQ(back.Start.Seed, KeptReplays + 4);
    EXPECT_FALSE(LoadReplay((temp.Dir / "replays" / "missing.pmr").string(), back, error));
    EXPECT_NE(error.find("missing.pmr"), std::string::npos);
}
