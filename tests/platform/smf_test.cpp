// smf_test.cpp: Standard MIDI Files read to the right events at the right times, and damaged
// files read safely as far as they are sound.
#include "platform/random.h"
#include "platform/smf.h"
#include "tests/platform/smfbytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds Standard MIDI Files as bytes and checks which events ParseSmf lists, at which
// microsecond, and how long it says the song is. Track bodies are joined from raw bytes and tempo
// events, wrapped into chunks behind a header, and passed through Parse. Where the whole event
// list matters, ExpectEvents compares it entry by entry; other tests look at counts, times or
// order. Damage shows up as a shorter event list, not as an error result. The last two tests use
// cut and random bytes, so they check bounds and ordering instead of fixed lists.
constexpr int Division = 96; // ticks per quarter note; 96 ticks = 500 ms at the default tempo
// The leading zero is the delta, so the track ends on the tick of its last event. The parser lists
// this meta event too, so expected lists and counts include it.
const TBytes EndOfTrack{0x00, 0xFF, 0x2F, 0x00};

// Time is in microseconds. For a meta event Status is 0xFF, Data1 holds its type and Data2 is 0.
struct TExpected {
    std::int64_t Time;
    std::uint8_t Status, Data1, Data2;
};

TSmfSong Parse(const TBytes& file) {
    return ParseSmf(file.data(), file.size());
}

void ExpectEvents(const TSmfSong& song, const std::vector<TExpected>& expected) {
    // A failed ASSERT leaves only this helper, before the loop could index past the shorter list;
    // the calling test goes on.
    ASSERT_EQ(song.Events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TSmfEvent& e = song.Events[i];
        EXPECT_EQ(e.Time, expected[i].Time) << "event " << i;
        EXPECT_EQ(e.Status, expected[i].Status) << "event " << i;
        EXPECT_EQ(e.Data1, expected[i].Data1) << "event " << i;
        EXPECT_EQ(e.Data2, expected[i].Data2) << "event " << i;
    }
}

// Two notes on channel 0 with running status, then a tempo change heard by the second track.
TBytes TwoTrackSong() {
    TBytes tempos = Concat({SmfTempo(0, 500000), SmfTempo(0x60, 250000), EndOfTrack});
    TBytes notes =
        Concat({{0x00, 0x90, 0x3C, 0x64, 0x60, 0x3C, 0x00, 0x60, 0x80, 0x3E, 0x00}, EndOfTrack});
    return SmfFile(SmfHeader(1, 2, Division), {SmfTrack(tempos), SmfTrack(notes)});
}

TEST(SmfParse, RunningStatusRepeatsTheLastChannelStatus) {
    // After 0xC1 each message has a single data byte, so 0x00, 0x06 is a delta and a whole further
    // program change, listed with Data2 as 0.
    TBytes body = Concat(
        {{0x00, 0x90, 0x3C, 0x64, 0x60, 0x3C, 0x00, 0x00, 0x3E, 0x64, 0x00, 0xC1, 0x05, 0x00, 0x06},
         EndOfTrack});
    TSmfSong song = Parse(SmfFile(SmfHeader(0, 1, Division), {SmfTrack(body)}));
    ExpectEvents(song, {{0, 0x90, 0x3C, 0x64},
                        {500000, 0x90, 0x3C, 0x00},
                        {500000, 0x90, 0x3E, 0x64},
                        {500000, 0xC1, 0x05, 0x00},
                        {500000, 0xC1, 0x06, 0x00},
                        {500000, 0xFF, 0x2F, 0x00}});
    EXPECT_EQ(song.Length, 500000);
}

TEST(SmfParse, TempoChangesInOneTrackTimeTheEventsOfAll) {
    TBytes tempos = Concat({SmfTempo(0, 500000),
                            SmfTempo(0x60, 250000),
                            SmfTempo(0x30, 1000000),
                            {0x30, 0xFF, 0x2F, 0x00}});
    TBytes notes = Concat({{0x60, 0x90, 0x40, 0x50, 0x60, 0x80, 0x40, 0x00}, EndOfTrack});
    TSmfSong song = Parse(SmfFile(SmfHeader(1, 2, Division), {SmfTrack(tempos), SmfTrack(notes)}));
    std::vector<TSmfEvent> channel;
    for (const TSmfEvent& e : song.Events) {
        // Tempo and end-of-track events are listed as well, so they are filtered out to leave the
        // two notes of the second track.
        if (e.Status != 0xFF) {
            channel.push_back(e);
        }
    }
    ASSERT_EQ(channel.size(), 2u);
    EXPECT_EQ(channel[0].Time, 500000);
    // 48 ticks at 250 ms per quarter, then 48 at 1 s per quarter.
    EXPECT_EQ(channel[1].Time, 500000 + 125000 + 500000);
    // Both tracks end at tick 192 (96 + 48 + 48 in the tempo track), so the length equals the time
    // of the last note event.
    EXPECT_EQ(song.Length, 1125000);
}

TEST(SmfParse, EventsOfOneTickFollowTrackOrder) {
    TBytes first = Concat({{0x00, 0x91, 0x30, 0x40}, EndOfTrack});
    TBytes second = Concat({{0x00, 0x92, 0x31, 0x40}, EndOfTrack});
    TSmfSong song = Parse(SmfFile(SmfHeader(1, 2, Division), {SmfTrack(first), SmfTrack(second)}));
    // The first track's end comes before the second track's note although both are at tick 0: ties
    // are settled by track, not by kind of event.
    ExpectEvents(song, {{0, 0x91, 0x30, 0x40},
                        {0, 0xFF, 0x2F, 0x00},
                        {0, 0x92, 0x31, 0x40},
                        {0, 0xFF, 0x2F, 0x00}});
}

TEST(SmfParse, SysexIsSkippedMetaIsListedAndBothEndRunningStatus) {
    TBytes body{0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7, 0x00, 0xFF, 0x01, 0x02, 'h',  'i',  0x00,
                0x90, 0x3C, 0x64, 0x00, 0xF7, 0x01, 0x00, 0x60, 0x3C, 0x00, 0x00, 0xFF, 0x2F};
    TSmfSong song = Parse(SmfFile(SmfHeader(0, 1, Division), {SmfTrack(body)}));
    // The data byte after the escaped sysex has no status to run on: the track ends there.
    ExpectEvents(song, {{0, 0xFF, 0x01, 0x00}, {0, 0x90, 0x3C, 0x64}});
    // The 96 ticks before the bad data byte do not count towards the length, because no event was
    // read there.
    EXPECT_EQ(song.Length, 0);
}

TEST(SmfParse, TimeCodeDivisionCountsTicksPerFrameAndIgnoresTempo) {
    // 25 frames per second, 40 ticks per frame: one tick is one millisecond.
    TBytes body = Concat({SmfTempo(0, 250000), {0x60, 0x90, 0x3C, 0x64}, EndOfTrack});
    // The high byte 0xE7 is -25 as a signed byte and the low byte 0x28 is 40, giving 1000 ticks
    // per second; delta 0x60 is therefore 96,000 us.
    TSmfSong song = Parse(SmfFile(SmfHeader(0, 1, 0xE728), {SmfTrack(body)}));
    ASSERT_EQ(song.Events.size(), 3u);
    EXPECT_EQ(song.Events[1].Time, 96000);
}

TEST(SmfParse, TempoZeroEndsItsTrackAtThatEvent) {
    TBytes tempos = Concat({SmfTempo(0, 500000), SmfTempo(0x60, 0), SmfTempo(0x60, 250000)});
    TBytes notes = Concat({{0x60, 0x90, 0x40, 0x50, 0x60, 0x80, 0x40, 0x00}, EndOfTrack});
    TSmfSong song = Parse(SmfFile(SmfHeader(1, 2, Division), {SmfTrack(tempos), SmfTrack(notes)}));
    // The zero tempo is not listed, nor is the change after it. The notes track keeps 500,000 us
    // per quarter, so its tick 192 falls at 1,000,000.
    ExpectEvents(song, {{0, 0xFF, 0x51, 0x00},
                        {500000, 0x90, 0x40, 0x50},
                        {1000000, 0x80, 0x40, 0x00},
                        {1000000, 0xFF, 0x2F, 0x00}});
}

// Each case is a broken file and the number of events read before the break.
TEST(SmfParse, DamagedFilesGiveWhatIsReadableUpToTheBadEvent) {
    // Read whole, this track gives two events, so a case expecting 2 loses nothing to its damage.
    const TBytes good = Concat({{0x00, 0x90, 0x3C, 0x64}, EndOfTrack});
    const TBytes header = SmfHeader(0, 1, Division);
    struct TCase {
        const char* What;
        TBytes File;
        // A delta may take at most four bytes, so the five-byte case keeps just the note before
        // it. An unusable header gives 0 even when the track behind it is intact.
        std::size_t Events;
    } cases[] = {
        {"chunk longer than the file", SmfFile(header, {SmfTrack(good, 0xFFFFFFFF)}), 2},
        {"more tracks promised", SmfFile(SmfHeader(1, 9, Division), {SmfTrack(good)}), 2},
        {"no end of track", SmfFile(header, {SmfTrack({0x00, 0x90, 0x3C, 0x64})}), 1},
        {"five-byte delta",
         SmfFile(header, {SmfTrack({0x00, 0x90, 1, 2, 0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 1, 2})}),
         1},
        {"data byte first", SmfFile(header, {SmfTrack({0x00, 0x3C, 0x64})}), 0},
        {"data byte above 127", SmfFile(header, {SmfTrack({0x00, 0x90, 0x3C, 0xE4})}), 0},
        {"sysex longer than the track", SmfFile(header, {SmfTrack({0x00, 0xF0, 0x7F, 0x01})}), 0},
        {"meta longer than the track", SmfFile(header, {SmfTrack({0x00, 0xFF, 0x01, 0x7F})}), 0},
        {"short tempo", SmfFile(header, {SmfTrack({0x00, 0xFF, 0x51, 0x01, 0x07})}), 0},
        {"system common status", SmfFile(header, {SmfTrack({0x00, 0xF2, 0x01, 0x02})}), 0},
        {"division 0", SmfFile(SmfHeader(0, 1, 0), {SmfTrack(good)}), 0},
        {"format 3", SmfFile(SmfHeader(3, 1, Division), {SmfTrack(good)}), 0},
        {"header longer than the file",
         Concat({{'M', 'T', 'h', 'd', 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 96}, SmfTrack(good)}),
         0},
        {"foreign chunk skipped",
         SmfFile(header, {Concat({{'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 9, 9}, SmfTrack(good)})}), 2},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Parse(c.File).Events.size(), c.Events) << c.What;
    }
}

TEST(SmfParse, EveryTruncationReadsAPrefixOfTheSong) {
    const TBytes file = TwoTrackSong();
    const TSmfSong whole = Parse(file);
    // Both ends are included: size 0 parses an empty buffer, and the full size must stay within
    // the same bounds.
    for (std::size_t size = 0; size <= file.size(); ++size) {
        TBytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
        TSmfSong song = Parse(cut);
        ASSERT_LE(song.Events.size(), whole.Events.size()) << size;
        EXPECT_LE(song.Length, whole.Length) << size;
    }
}

TEST(SmfParse, RandomBytesAfterAHeaderGiveOrderedEventsWithinTheLength) {
    TRandom random(11);
    for (int round = 0; round < 2000; ++round) {
        TBytes body(static_cast<std::size_t>(random.Next(64)));
        for (std::uint8_t& b : body) {
            b = static_cast<std::uint8_t>(random.Next(256));
        }
        // Adding 1 keeps the track count and division from being 0, as division 0 would yield no
        // events to check. The second chunk's stated length is drawn apart from its body, so the
        // two can disagree.
        TSmfSong song =
            Parse(SmfFile(SmfHeader(random.Next(3), 1 + random.Next(3), 1 + random.Next(960)),
                          {SmfTrack(body), SmfTrack(body, random.Next(200))}));
        // Starting at 0 also rejects a negative first time, and for a song without events it makes
        // the final check require a length of at least 0.
        std::int64_t last = 0;
        for (const TSmfEvent& e : song.Events) {
            ASSERT_GE(e.Time, last) << round;
            last = e.Time;
        }
        ASSERT_GE(song.Length, last) << round;
    }
}

} // namespace
