// heard_test.cpp: the game's music comes out of the effects' audio device: recorded by OpenAL
// Soft's wave-file backend, the title's song is loud, mixes with the effects, and without music
// the recording is silent; a song's recording loops without a gap or a click. A program of its
// own, since the audio library reads its settings once.
#include "audio/sound.h"
#include "platform/appdir.h"
#include "platform/audiodevice.h"
#include "platform/midifile.h"
#include "platform/midisynth.h"
#include "platform/musicstream.h"
#include "platform/songrecording.h"
#include "platform/switches.h"
#include "tests/platform/smfbytes.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

namespace {

constexpr auto RecordFor = std::chrono::seconds(3);

double Rms(const std::vector<std::int16_t>& samples, std::size_t from) {
    double sum = 0;
    for (std::size_t i = from; i < samples.size(); ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return samples.size() > from ? std::sqrt(sum / static_cast<double>(samples.size() - from)) : 0;
}

class MusicHeard : public testing::Test {
protected:
    static inline TTempFolder* Folder = nullptr;

    // Before the audio library's first call in this program: it reads its settings then.
    static void SetUpTestSuite() {
        Folder = new TTempFolder;
        std::string conf = (Folder->Path() / "alsoft.conf").string();
        std::ofstream(conf) << "[general]\nchannels=stereo\nfrequency=44100\nsample-type=int16\n"
                            << "[wave]\nfile=" << WaveFile() << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("XDG_CACHE_HOME", (Folder->Path() / "cache").c_str(), 1);
    }
    static void TearDownTestSuite() { delete Folder; }
    static std::string WaveFile() { return (Folder->Path() / "heard.wav").string(); }

    void SetUp() override {
        if (GeneralMidiSoundFont().empty()) {
            GTEST_SKIP() << "no General MIDI soundfont installed";
        }
        OldAppDir = AppDir;
        AppDir = std::string(PELLMORE_GAME_DIR) + "/";
    }
    void TearDown() override { AppDir = OldAppDir; }

    // The title screen's start as the game makes it, a few seconds of it recorded; the song's
    // player is ticked by hand, as the window thread's timer would, and the device may rest as
    // after each frame. The RMS after the first half
    // second, in which a song is still on its way.
    double RecordTitle(bool music, bool effects) {
        TSwitches switches;
        switches.UseMusic = music;
        {
            TSoundManager manager(switches);
            EXPECT_TRUE(manager.MidiOpen);
            manager.PlayMenuSong();
            // The window thread's first tick comes after the All Sound Off of the start has
            // played and the source has run dry, as in the game.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            auto start = std::chrono::steady_clock::now();
            for (int pass = 0; std::chrono::steady_clock::now() - start < RecordFor; ++pass) {
                manager.MidiPlayer().Tick();
                manager.RestWhenSilent();
                if (effects && pass % 25 == 0) {
                    manager.PlayEffect(pass % 50 == 0 ? 1 : 10);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        std::ifstream file(WaveFile(), std::ios::binary);
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        TDecodedSound sound;
        EXPECT_TRUE(DecodeSound(bytes.data(), bytes.size(), sound));
        EXPECT_GE(sound.Samples.size(), std::size_t{2 * 44100 * 2});
        double rms = Rms(sound.Samples, std::size_t{2 * 44100 / 2});
        std::printf("music %s, effects %s: RMS %.1f\n", music ? "on" : "off",
                    effects ? "on" : "off", rms);
        return rms;
    }

private:
    std::string OldAppDir;
};

TEST_F(MusicHeard, TheTitleSongIsHeardWithTheEffectsAndNothingWithoutMusic) {
    double silent = RecordTitle(false, false);
    double song = RecordTitle(true, false);
    double both = RecordTitle(true, true);
    EXPECT_LT(silent, 1.0);
    EXPECT_GT(song, 300.0);
    EXPECT_GT(both, song);
}

// A song's recording played through the audio device as the game plays it, over three seams:
// strings held through the whole song never fall silent at a seam, and no step between two samples
// there is larger than the song's own steps elsewhere.
TEST_F(MusicHeard, ARecordedSongLoopsWithoutAGapOrAClick) {
    TBytes bytes = SmfFile(
        SmfHeader(0, 1, 96),
        {SmfTrack({0x00, 0xC0, 0x30, 0x00, 0x90, 0x3C, 0x7F, 0x00, 0x90, 0x40, 0x7F, 0x81,
                   0x40, 0x80, 0x3C, 0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0xFF, 0x2F, 0x00})});
    TSmfSong song = ParseSmf(bytes.data(), bytes.size());
    std::string path = (Folder->Path() / "loop.song").string();
    std::vector<std::uint8_t> file =
        EncodeRecording(9, RenderSongPasses(song, GeneralMidiSoundFont()), PassFrames(song));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    std::int64_t pass = PassFrames(song);
    {
        TAudioDevice device;
        ASSERT_TRUE(device.Opened());
        TMidiSynth synth(GeneralMidiSoundFont());
        TMusicStream stream(device, synth);
        stream.PlayRecording(9, path, [] { ADD_FAILURE() << "the recording was refused"; });
        std::this_thread::sleep_for(std::chrono::microseconds(TMidiSynth::TimeOf(4 * pass)));
    }
    std::ifstream wave(WaveFile(), std::ios::binary);
    std::vector<std::uint8_t> waveBytes{std::istreambuf_iterator<char>(wave), {}};
    TDecodedSound heard;
    ASSERT_TRUE(DecodeSound(waveBytes.data(), waveBytes.size(), heard));
    const std::vector<std::int16_t>& s = heard.Samples;
    std::size_t start = 0;
    while (start < s.size() && std::abs(s[start]) < 50) {
        ++start;
    }
    start /= 2;
    std::size_t end = start + 3 * static_cast<std::size_t>(pass) + 4410;
    ASSERT_LT(2 * end, s.size()) << "three seams recorded";
    // 5 ms windows from 50 ms in: the quietest against the median.
    constexpr std::size_t Window = 220;
    std::vector<double> rms;
    for (std::size_t from = start + 2205; from + Window < end; from += Window) {
        std::vector<std::int16_t> part(s.begin() + static_cast<std::ptrdiff_t>(2 * from),
                                       s.begin() +
                                           static_cast<std::ptrdiff_t>(2 * (from + Window)));
        rms.push_back(Rms(part, 0));
    }
    std::vector<double> sorted = rms;
    std::sort(sorted.begin(), sorted.end());
    double median = sorted[sorted.size() / 2];
    std::printf("recorded loop: quietest 5 ms %.0f, median %.0f RMS\n", sorted.front(), median);
    EXPECT_GT(sorted.front(), median / 4);
    auto largestStep = [&](std::size_t from, std::size_t to) {
        int step = 0;
        for (std::size_t i = 2 * from + 2; i < 2 * to; ++i) {
            step = std::max(step, std::abs(s[i] - s[i - 2]));
        }
        return step;
    };
    int elsewhere = largestStep(start + 2205, start + static_cast<std::size_t>(pass) - 2205);
    for (std::size_t seam = 1; seam <= 3; ++seam) {
        std::size_t at = start + seam * static_cast<std::size_t>(pass);
        int step = largestStep(at - 882, at + 882);
        std::printf("seam %zu: largest step %d, %d elsewhere\n", seam, step, elsewhere);
        EXPECT_LE(step, elsewhere + elsewhere / 4) << "seam " << seam;
    }
}

} // namespace
