// heard_test.cpp: the game's music comes out of the effects' audio device: recorded by OpenAL
// Soft's wave-file backend, the title's song is loud, mixes with the effects, and without music
// the recording is silent. A program of its own, since the audio library reads its settings once.
#include "audio/sound.h"
#include "platform/appdir.h"
#include "platform/audiodevice.h"
#include "platform/midifile.h"
#include "platform/midisynth.h"
#include "platform/switches.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

} // namespace
