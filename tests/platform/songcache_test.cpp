// songcache_test.cpp: a song's recording sounds as the synthesizer plays it live, seam included;
// a damaged or foreign file is never taken; the cache renders once, renders a damaged file again,
// names files by what decides their sound and keeps its folder within its bound.
#include "platform/memstream.h"
#include "platform/midifile.h"
#include "platform/midioutput.h"
#include "platform/midisynth.h"
#include "platform/musicstream.h"
#include "platform/songcache.h"
#include "platform/songrecording.h"
#include "tests/platform/smfbytes.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Strings held to the very end and a second note in the middle: the song still sounds, and its
// reverb rings, where it loops. 44,032 frames long, whole control periods, so that every pass of
// the live song meets the synthesizer's periods alike and only the reverb's and chorus's state
// tells one pass from the next.
TBytes SeamSong() {
    return SmfFile(SmfHeader(0, 1, 96),
                   {SmfTrack(Concat(
                       {SmfTempo(0, 499229), {0x00, 0xC0, 0x30,                         // strings
                                              0x00, 0x90, 0x3C, 0x7F,                   // tick 0
                                              0x60, 0x90, 0x43, 0x7F,                   // tick 96
                                              0x60, 0x80, 0x3C, 0x00, 0x00, 0x80, 0x43, // tick 192
                                              0x00, 0x00, 0xFF, 0x2F, 0x00}}))});
}

TMemoryStream StreamOf(const TBytes& bytes) {
    TMemoryStream stream;
    stream.Write(bytes.data(), bytes.size());
    return stream;
}

// Today's path, as the sound manager drives the synthesizer: All Sound Off where the song starts
// and at each end, the player a lookahead early on the synthesizer's clock, blocks of the stream's
// size.
std::vector<std::int16_t> PlayLive(TMidiSynth& synth, const TBytes& bytes, std::int64_t frames) {
    TMidiFile player;
    player.Clock = [&synth] { return TMidiSynth::TimeOf(synth.Frame()); };
    player.Lookahead = TMidiOutput::SynthLookahead;
    auto soundOff = [&] {
        for (std::uint8_t channel = 0; channel < 16; ++channel) {
            synth.Send({static_cast<std::uint8_t>(0xB0 + channel), 120, 0},
                       TMidiSynth::FrameAt(player.Moment()));
        }
    };
    player.OnMidiEvent = [&](const TSmfEvent& e) {
        if (e.Status != 0xFF) {
            synth.Send({e.Status, e.Data1, e.Data2}, TMidiSynth::FrameAt(player.Moment()));
        }
    };
    player.OnUpdateEvent = [&] {
        if (player.Ended()) {
            player.StopPlaying();
            soundOff();
            player.StartPlaying();
        }
    };
    player.LoadFromStream(StreamOf(bytes));
    soundOff();
    player.StartPlaying();
    std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
    for (std::int64_t done = 0; done < frames; done += TMusicStream::BlockFrames) {
        player.Tick();
        auto n = static_cast<std::int32_t>(
            std::min<std::int64_t>(TMusicStream::BlockFrames, frames - done));
        synth.Render(out.data() + 2 * done, n);
    }
    return out;
}

struct TDifference {
    int Worst = 0;
    std::int64_t Differing = 0;
};

TDifference Compare(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b,
                    std::int64_t fromFrame, std::int64_t toFrame) {
    TDifference difference;
    for (auto i = static_cast<std::size_t>(2 * fromFrame);
         i < static_cast<std::size_t>(2 * toFrame); ++i) {
        int d = std::abs(a[i] - b[i]);
        difference.Worst = std::max(difference.Worst, d);
        difference.Differing += d != 0 ? 1 : 0;
    }
    return difference;
}

int Peak(const std::vector<std::int16_t>& samples, std::int64_t fromFrame, std::int64_t toFrame) {
    int peak = 0;
    for (auto i = static_cast<std::size_t>(2 * fromFrame);
         i < static_cast<std::size_t>(2 * toFrame); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return peak;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

class SongRecordingTest : public testing::Test {
protected:
    std::string SoundFont = GeneralMidiSoundFont();
    TSmfSong Song = ParseSmf(SeamSong().data(), SeamSong().size());

    void SetUp() override {
        if (SoundFont.empty()) {
            GTEST_SKIP() << "no General MIDI soundfont installed";
        }
    }

    std::vector<std::uint8_t> RecordingFile(std::uint64_t key) {
        return EncodeRecording(key, RenderSongPasses(Song, SoundFont), PassFrames(Song));
    }
};

// The recording decoded over three passes against the synthesizer playing the song live: the
// first two passes are the same samples, and where the recording jumps back to loop, it goes on
// as the live song's third pass does, without a gap or a click.
TEST_F(SongRecordingTest, TheDecodedLoopIsTodaysRenderingSeamIncluded) {
    std::optional<TSongRecording> recording = ParseRecording(7, RecordingFile(7));
    ASSERT_TRUE(recording);
    std::int64_t pass = PassFrames(Song);
    EXPECT_EQ(recording->IntroFrames, pass);
    EXPECT_EQ(recording->LoopFrames, pass);
    ASSERT_EQ(pass % TMidiSynth::ControlFrames, 0);
    std::int64_t frames = 3 * pass + 4096;
    TLoopDecoder decoder(std::make_shared<const TSongRecording>(*recording));
    ASSERT_TRUE(decoder.Opened());
    std::vector<std::int16_t> decoded(2 * static_cast<std::size_t>(frames));
    // Odd reads, so that the seam falls inside one.
    for (std::int64_t done = 0; done < frames; done += 1000) {
        decoder.Read(decoded.data() + 2 * done,
                     static_cast<std::int32_t>(std::min<std::int64_t>(1000, frames - done)));
    }
    TMidiSynth synth(SoundFont);
    std::vector<std::int16_t> live = PlayLive(synth, SeamSong(), frames);

    EXPECT_EQ(Compare(decoded, live, 0, 2 * pass).Differing, 0);
    // The song sounds across the seam, so a gap or a jump would show.
    std::int64_t seam = 2 * pass;
    constexpr std::int64_t Around = TMidiSynth::SampleRate / 20;
    int loud = Peak(live, seam - Around, seam + Around);
    ASSERT_GT(loud, 2000);
    TDifference atSeam = Compare(decoded, live, seam - Around, seam + Around);
    TDifference after = Compare(decoded, live, seam, frames);
    std::printf("seam: peak %d, worst difference %d around it, %d in the third pass\n", loud,
                atSeam.Worst, after.Worst);
    EXPECT_LE(atSeam.Worst, loud / 100);
    EXPECT_LE(after.Worst, loud / 100);
}

TEST_F(SongRecordingTest, AnythingButAnIntactFileForItsKeyIsRefused) {
    std::vector<std::uint8_t> good = RecordingFile(42);
    ASSERT_TRUE(ParseRecording(42, good));
    struct TCase {
        const char* Name;
        std::function<void(std::vector<std::uint8_t>&)> Damage;
        std::uint64_t Key = 42;
    };
    const TCase cases[] = {
        {"another song's key", [](std::vector<std::uint8_t>&) {}, 43},
        {"empty", [](std::vector<std::uint8_t>& b) { b.clear(); }},
        {"header only", [](std::vector<std::uint8_t>& b) { b.resize(56); }},
        {"cut short", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 100); }},
        {"a byte more", [](std::vector<std::uint8_t>& b) { b.push_back(0); }},
        {"a sample flipped", [](std::vector<std::uint8_t>& b) { b[b.size() / 2] ^= 0x10; }},
        {"loop length changed", [](std::vector<std::uint8_t>& b) { b[32] ^= 1; }},
        {"magic changed", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }},
        {"a plain FLAC file",
         [](std::vector<std::uint8_t>& b) { b.erase(b.begin(), b.begin() + 56); }},
    };
    for (const TCase& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.Damage(bytes);
        EXPECT_FALSE(ParseRecording(c.Key, bytes)) << c.Name;
    }
}

// XDG_CACHE_HOME (or HOME) pointed at a fresh folder for one test.
class TCacheHome {
public:
    TTempFolder Folder;
    TCacheHome() {
        Keep("XDG_CACHE_HOME", Cache);
        Keep("HOME", Home);
    }
    ~TCacheHome() {
        Restore("XDG_CACHE_HOME", Cache);
        Restore("HOME", Home);
    }
    TCacheHome(const TCacheHome&) = delete;
    TCacheHome& operator=(const TCacheHome&) = delete;

private:
    std::optional<std::string> Cache;
    std::optional<std::string> Home;
    static void Keep(const char* name, std::optional<std::string>& saved) {
        if (const char* old = std::getenv(name)) {
            saved = old;
        }
    }
    static void Restore(const char* name, const std::optional<std::string>& saved) {
        if (saved) {
            ::setenv(name, saved->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
};

TEST(SongCacheDir, IsTheXdgCacheFolderOrTheHomesAndNoneWithoutEither) {
    TCacheHome home;
    struct TCase {
        const char* Cache;
        const char* Home;
        std::string Expected;
    };
    const TCase cases[] = {
        {"/var/c", "/home/p", "/var/c/pellmore/"},
        {nullptr, "/home/p", "/home/p/.cache/pellmore/"},
        {"relative/c", "/home/p", "/home/p/.cache/pellmore/"},
        {nullptr, nullptr, ""},
    };
    for (const TCase& c : cases) {
        c.Cache != nullptr ? ::setenv("XDG_CACHE_HOME", c.Cache, 1) : ::unsetenv("XDG_CACHE_HOME");
        c.Home != nullptr ? ::setenv("HOME", c.Home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(SongCacheDir(), c.Expected) << (c.Cache ? c.Cache : "-");
    }
}

TEST(SongCache, TheNameChangesWithTheSongAndTheSoundFont) {
    TTempFolder folder;
    TTempFolder other;
    std::string soundFont = folder.File("a.sf2");
    std::string renamed = other.File("a.sf2");
    folder.WriteText("a.sf2", "soundfont");
    other.WriteText("a.sf2", "soundfont");
    TSongCache cache(folder.AsAppDir() + "cache/", soundFont);
    TSongCache again(folder.AsAppDir() + "cache/", soundFont);
    TSongCache moved(folder.AsAppDir() + "cache/", renamed);
    TBytes song = SeamSong();
    TBytes changed = song;
    changed[changed.size() - 5] ^= 1;
    EXPECT_EQ(cache.Key(song), again.Key(song));
    EXPECT_NE(cache.Key(song), cache.Key(changed));
    EXPECT_NE(cache.Key(song), moved.Key(song));
    EXPECT_EQ(fs::path(cache.PathOf(cache.Key(song))).parent_path(), folder.Path() / "cache");
}

class SongCacheTest : public SongRecordingTest {
protected:
    TTempFolder Home;
    std::string Folder = Home.AsAppDir() + "pellmore/";
    TBytes Bytes = SeamSong();
};

TEST_F(SongCacheTest, ASongIsRenderedOnceAndADamagedFileIsRenderedAgain) {
    std::uint64_t key = 0;
    fs::file_time_type written;
    {
        TSongCache cache(Folder, SoundFont);
        key = cache.Key(Bytes);
        cache.Prepare(key, Bytes, false);
        cache.WaitIdle();
        EXPECT_FALSE(cache.Ready(key));
        EXPECT_FALSE(fs::exists(cache.PathOf(key)));
        cache.Prepare(key, Bytes, true);
        cache.WaitIdle();
        ASSERT_TRUE(cache.Ready(key));
        ASSERT_TRUE(ReadRecording(key, cache.PathOf(key)));
        written = fs::last_write_time(cache.PathOf(key));
    }
    // The next run finds it by checking alone.
    TSongCache next(Folder, SoundFont);
    next.Prepare(key, Bytes, false);
    next.WaitIdle();
    EXPECT_TRUE(next.Ready(key));
    EXPECT_EQ(fs::last_write_time(next.PathOf(key)), written);
    // One flipped byte: the run after that neither takes it nor plays it, and renders it anew.
    std::vector<std::uint8_t> bytes = ReadBytes(next.PathOf(key));
    bytes[bytes.size() - 10] ^= 0xFF;
    WriteBytes(next.PathOf(key), bytes);
    TSongCache damaged(Folder, SoundFont);
    damaged.Prepare(key, Bytes, false);
    damaged.WaitIdle();
    EXPECT_FALSE(damaged.Ready(key));
    damaged.Prepare(key, Bytes, true);
    damaged.WaitIdle();
    EXPECT_TRUE(damaged.Ready(key));
    EXPECT_TRUE(ReadRecording(key, damaged.PathOf(key)));
    // Found damaged while played: gone, and no longer ready.
    damaged.Forget(key);
    EXPECT_FALSE(damaged.Ready(key));
    EXPECT_FALSE(fs::exists(damaged.PathOf(key)));
}

// Old recordings go, oldest first, until the folder fits; the one just written and files that are
// not recordings stay.
TEST_F(SongCacheTest, TheOldestRecordingsGoUntilTheFolderFitsItsBound) {
    fs::create_directories(Folder);
    auto now = fs::file_time_type::clock::now();
    std::vector<std::uint8_t> block(100000, 1);
    for (int age = 1; age <= 4; ++age) {
        fs::path path = fs::path(Folder) / ("000000000000000" + std::to_string(age) + ".song");
        WriteBytes(path, block);
        fs::last_write_time(path, now - std::chrono::hours(age));
    }
    WriteBytes(fs::path(Folder) / "notes.txt", block);
    // Room for the new recording and one and a half of the old ones.
    std::uint64_t bound = RecordingFile(0).size() + 150000;
    TSongCache cache(Folder, SoundFont, bound);
    std::uint64_t key = cache.Key(Bytes);
    cache.Prepare(key, Bytes, true);
    cache.WaitIdle();
    ASSERT_TRUE(cache.Ready(key));
    // The newest one fits beside the new recording; the three older ones do not.
    EXPECT_TRUE(fs::exists(fs::path(Folder) / "0000000000000001.song"));
    for (int age = 2; age <= 4; ++age) {
        EXPECT_FALSE(
            fs::exists(fs::path(Folder) / ("000000000000000" + std::to_string(age) + ".song")))
            << age;
    }
    EXPECT_TRUE(fs::exists(fs::path(Folder) / "notes.txt"));
}

} // namespace
