// music_test.cpp: songs started by the screens, looping with All Sound Off, never the same battle
// song twice, what reaches the MIDI device, and songs played from their recordings.
#include "platform/midifile.h"
#include "platform/midisynth.h"
#include "platform/songcache.h"
#include "tests/audio/soundfixture.h"

#include <filesystem>
#include <iterator>
#include <set>

namespace {

constexpr std::uint8_t AllSoundOff = 120;

bool IsAllSoundOff(const TMidiMessage& m, int channel) {
    return m == TMidiMessage{static_cast<std::uint8_t>(0xB0 + channel), AllSoundOff, 0};
}

// The 16 messages from position from on are All Sound Off on channels 0 to 15.
void ExpectSoundOff(const std::vector<TMidiMessage>& log, std::size_t from) {
    ASSERT_GE(log.size(), from + 16);
    for (int channel = 0; channel < 16; ++channel) {
        EXPECT_TRUE(IsAllSoundOff(log[from + static_cast<std::size_t>(channel)], channel))
            << channel;
    }
}

TEST_F(SoundManagerTest, TheRecorderIsListedSelectedAndOpened) {
    auto manager = Make();
    EXPECT_EQ(manager->MidiDevices(), std::vector<std::string>{TMidiOutput::RecorderName});
    EXPECT_TRUE(manager->MidiOpen);
}

TEST_F(SoundManagerTest, ASongStartsWithAllSoundOffThenPlaysItsNotes) {
    auto manager = Make();
    manager->PlayRecordsSong();
    ExpectSoundOff(Log, 0);
    manager->MidiPlayer().Tick();
    ASSERT_EQ(Log.size(), 17u);
    EXPECT_EQ(Log[16], (TMidiMessage{0x90, SongKey(2), 0x64}));
}

TEST_F(SoundManagerTest, ASongThatEndsStartsAgainAfterAllSoundOffAndNoMetaEventIsSent) {
    auto manager = Make();
    manager->PlayRecordsSong();
    std::int64_t start = Now;
    manager->MidiPlayer().Tick();
    Now = start + SongLength;
    manager->MidiPlayer().Tick();
    // Note on, note off, then the loop: 16 channels silenced, and the song from its beginning.
    ASSERT_EQ(Log.size(), 16u + 2u + 16u);
    EXPECT_EQ(Log[17], (TMidiMessage{0x80, SongKey(2), 0}));
    ExpectSoundOff(Log, 18);
    manager->MidiPlayer().Tick();
    EXPECT_EQ(FirstKeyFrom(34), SongKey(2));
    for (const TMidiMessage& m : Log) {
        EXPECT_NE(m.Status, 0xFF);
    }
}

TEST_F(SoundManagerTest, MenuSongIsOneOfTheFirstTwoAndTheRecordsSongIsTheThird) {
    auto manager = Make();
    std::set<std::uint8_t> menuKeys;
    manager->SongChoice.Seed(3);
    for (int i = 0; i < 40; ++i) {
        std::size_t from = Log.size();
        manager->PlayMenuSong();
        manager->MidiPlayer().Tick();
        menuKeys.insert(FirstKeyFrom(from));
    }
    EXPECT_EQ(menuKeys, (std::set<std::uint8_t>{SongKey(0), SongKey(1)}));
    std::size_t from = Log.size();
    manager->PlayRecordsSong();
    manager->MidiPlayer().Tick();
    EXPECT_EQ(FirstKeyFrom(from), SongKey(2));
}

TEST_F(SoundManagerTest, BattleSongsNeverRepeatBackToBackAndAllEightArePlayed) {
    auto manager = Make();
    manager->SongChoice.Seed(7);
    std::set<std::int32_t> played;
    std::int32_t previous = manager->LastSong;
    EXPECT_EQ(previous, 0);
    for (int i = 0; i < 400; ++i) {
        std::size_t from = Log.size();
        manager->PlayBattleSong();
        manager->MidiPlayer().Tick();
        std::int32_t song = manager->LastSong;
        ASSERT_NE(song, previous) << i;
        ASSERT_GE(song, 3);
        ASSERT_LE(song, 10);
        EXPECT_EQ(FirstKeyFrom(from), SongKey(song));
        played.insert(song);
        previous = song;
    }
    EXPECT_EQ(played.size(), 8u);
}

TEST_F(SoundManagerTest, WithMusicOffNoSongStartsAndThePlayingOneGoesOn) {
    auto manager = Make();
    manager->PlayBattleSong();
    std::int32_t last = manager->LastSong;
    std::size_t logged = Log.size();
    Switches.UseMusic = false;
    manager->PlayMenuSong();
    manager->PlayBattleSong();
    manager->PlayRecordsSong();
    EXPECT_EQ(manager->LastSong, last);
    EXPECT_EQ(Log.size(), logged);
    manager->MidiPlayer().Tick();
    EXPECT_EQ(FirstKeyFrom(logged), SongKey(last));
}

TEST_F(SoundManagerTest, AClosedDeviceGetsNothingAndReopensByItsName) {
    auto manager = Make();
    manager->CloseMidiDevice();
    EXPECT_FALSE(manager->MidiOpen);
    manager->PlayRecordsSong();
    manager->MidiPlayer().Tick();
    EXPECT_TRUE(Log.empty());
    manager->OpenMidiDevice();
    EXPECT_TRUE(manager->MidiOpen);
    // The song went on while the device was closed; it is heard again from the next event.
    Now += SongLength;
    manager->MidiPlayer().Tick();
    ExpectSoundOff(Log, 1);
}

TEST_F(SoundManagerTest, WithNoDeviceChosenNothingOpens) {
    auto manager = Make();
    manager->CloseMidiDevice();
    for (std::int32_t index : {-1, 1, 7}) {
        manager->SelectMidiDevice(index);
        manager->OpenMidiDevice();
        EXPECT_FALSE(manager->MidiOpen) << index;
    }
    manager->PlayBattleSong();
    manager->MidiPlayer().Tick();
    EXPECT_TRUE(Log.empty());
}

} // namespace

namespace {

// On the built-in synthesizer: the first play of a song sounds through the synthesizer while the
// cache renders it, every later play comes from the recording, a song not yet rendered goes back to
// the synthesizer, and a device opened again plays as it always did.
TEST_F(SoundManagerTest, ASongPlaysFromItsRecordingOnceTheCacheHasRenderedIt) {
    if (GeneralMidiSoundFont().empty()) {
        GTEST_SKIP() << "no General MIDI soundfont installed";
    }
    Switches.UseMusic = true;
    TSoundManager manager(Switches);
    ASSERT_TRUE(manager.MidiOpen);
    ASSERT_NE(manager.SongCache(), nullptr);
    manager.SongCache()->WaitIdle();
    manager.PlaySong(0);
    EXPECT_FALSE(manager.SongFromRecording());
    manager.SongCache()->WaitIdle();
    std::filesystem::path folder = Folder.Path() / "cache" / "pellmore";
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    manager.PlaySong(0);
    EXPECT_TRUE(manager.SongFromRecording());
    manager.PlaySong(1);
    EXPECT_FALSE(manager.SongFromRecording());
    manager.SongCache()->WaitIdle();
    manager.PlaySong(0);
    EXPECT_TRUE(manager.SongFromRecording());
    manager.CloseMidiDevice();
    EXPECT_FALSE(manager.SongFromRecording());
    manager.OpenMidiDevice();
    EXPECT_FALSE(manager.SongFromRecording()) << "the song goes on through the synthesizer";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

} // namespace
