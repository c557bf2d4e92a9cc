// midifile_test.cpp: the song player hands out each event when it falls due and knows when the
// song is over.
#include "platform/memstream.h"
#include "platform/midifile.h"
#include "tests/platform/smfbytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MidiFilePlayer : public ::testing::Test {
protected:
    TMidiFile Player;
    std::int64_t Now = 1000000;
    std::vector<TSmfEvent> Heard;
    int Updates = 0;

    void SetUp() override {
        Player.Clock = [this] { return Now; };
        Player.OnMidiEvent = [this](const TSmfEvent& e) { Heard.push_back(e); };
        Player.OnUpdateEvent = [this] { ++Updates; };
    }

    void Load(const TBytes& file) {
        TMemoryStream stream;
        stream.Write(file.data(), file.size());
        Player.LoadFromStream(stream);
    }

    // A note of half a second; the track ends a quarter later, 750 ms in.
    void LoadNote() {
        Load(SmfFile(SmfHeader(0, 1, 96), {SmfTrack({0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00,
                                                     0x30, 0xFF, 0x2F, 0x00})}));
    }

    void TickAt(std::int64_t songTime, std::int64_t start = 1000000) {
        Now = start + songTime;
        Player.Tick();
    }
};

TEST_F(MidiFilePlayer, EventsArriveWhenDueAndNotBefore) {
    LoadNote();
    Player.StartPlaying();
    TickAt(0);
    ASSERT_EQ(Heard.size(), 1u);
    TickAt(499999);
    EXPECT_EQ(Heard.size(), 1u);
    TickAt(500000);
    ASSERT_EQ(Heard.size(), 2u);
    EXPECT_EQ(Heard[1].Status, 0x80);
    EXPECT_EQ(Updates, 3);
}

TEST_F(MidiFilePlayer, EndedOnlyOnceEveryTrackHasPlayedToItsEnd) {
    LoadNote();
    Player.StartPlaying();
    TickAt(749999);
    EXPECT_FALSE(Player.Ended());
    TickAt(750000);
    EXPECT_TRUE(Player.Ended());
    EXPECT_EQ(Heard.size(), 3u);
}

TEST_F(MidiFilePlayer, StartingAgainBeginsTheSongAtTheNewMoment) {
    LoadNote();
    Player.StartPlaying();
    TickAt(800000);
    Player.StartPlaying();
    Heard.clear();
    TickAt(800000 + 499999);
    EXPECT_EQ(Heard.size(), 1u);
    EXPECT_FALSE(Player.Ended());
}

TEST_F(MidiFilePlayer, StoppedPlayerHandsOutNothing) {
    LoadNote();
    Player.StartPlaying();
    Player.StopPlaying();
    TickAt(1000000);
    EXPECT_TRUE(Heard.empty());
    EXPECT_EQ(Updates, 0);
    EXPECT_FALSE(Player.Ended());
}

TEST_F(MidiFilePlayer, SongWithoutLengthNeverStarts) {
    for (const TBytes& file :
         {TBytes{}, TBytes{'n', 'o', 'i', 's', 'e'},
          SmfFile(SmfHeader(0, 1, 96), {SmfTrack({0x00, 0xFF, 0x2F, 0x00})})}) {
        Load(file);
        Player.StartPlaying();
        EXPECT_FALSE(Player.Playing());
        TickAt(0);
        EXPECT_EQ(Updates, 0);
    }
}

TEST_F(MidiFilePlayer, HandlerMayLoadAnotherSongInTheMiddleOfATick) {
    LoadNote();
    Player.OnMidiEvent = [this](const TSmfEvent&) {
        Heard.emplace_back();
        LoadNote();
        Player.StartPlaying();
    };
    Player.StartPlaying();
    TickAt(600000);
    EXPECT_EQ(Heard.size(), 1u);
    EXPECT_TRUE(Player.Playing());
}

// With a lookahead each event goes out that much early, and its handler learns its own time; the
// end comes early too, with the end's own time, and a song started again there joins seamlessly.
TEST_F(MidiFilePlayer, AheadOfTimeEveryHandlerLearnsTheMomentItsEventBelongsTo) {
    LoadNote();
    Player.Lookahead = 400000;
    std::vector<std::int64_t> moments;
    std::vector<std::int64_t> restarts;
    Player.OnMidiEvent = [&](const TSmfEvent& e) {
        Heard.push_back(e);
        moments.push_back(Player.Moment() - 1000000);
    };
    Player.OnUpdateEvent = [&] {
        if (Player.Ended()) {
            restarts.push_back(Player.Moment() - 1000000);
            Player.StopPlaying();
            Player.StartPlaying();
        }
    };
    Player.StartPlaying();
    TickAt(100000);
    EXPECT_EQ(moments, (std::vector<std::int64_t>{0, 500000}));
    EXPECT_TRUE(restarts.empty());
    TickAt(350000);
    EXPECT_EQ(moments, (std::vector<std::int64_t>{0, 500000, 750000}));
    EXPECT_EQ(restarts, std::vector<std::int64_t>{750000});
    // The second round of the song, counted from the first one's end.
    TickAt(360000);
    EXPECT_EQ(moments.back(), 750000);
    TickAt(900000);
    EXPECT_EQ(moments.back(), 750000 + 500000);
    EXPECT_EQ(Player.Moment(), Now);
}

// A new device brings a new clock: the song goes on from its position, and what the old device
// had been handed ahead of that position is handed again.
TEST_F(MidiFilePlayer, SeekKeepsThePositionOnANewClockAndHandsAheadEventsAgain) {
    LoadNote();
    Player.Lookahead = 600000;
    Player.StartPlaying();
    TickAt(0);
    ASSERT_EQ(Heard.size(), 2u);
    std::int64_t position = Player.Position();
    Now = 77000000;
    Player.Lookahead = 0;
    Player.Seek(position);
    EXPECT_EQ(Player.Position(), 0);
    Heard.clear();
    Player.Tick();
    EXPECT_TRUE(Heard.empty());
    Now += 500000;
    Player.Tick();
    ASSERT_EQ(Heard.size(), 1u);
    EXPECT_EQ(Heard[0].Status, 0x80);
}

} // namespace
