// midisynth_test.cpp: the built-in synthesizer makes the forged songs audible.
#include "graphics/packstream.h"
#include "platform/memstream.h"
#include "platform/midifile.h"
#include "platform/midisynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

struct TLoudness {
    double Rms = 0;
    int Peak = 0;
};

TLoudness Measure(const std::vector<std::int16_t>& samples) {
    TLoudness loudness;
    double sum = 0;
    for (std::int16_t s : samples) {
        sum += static_cast<double>(s) * s;
        loudness.Peak = std::max(loudness.Peak, std::abs(static_cast<int>(s)));
    }
    loudness.Rms = samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
    return loudness;
}

// The first seconds of a song played through the synthesizer in steps of 10 ms.
std::vector<std::int16_t> RenderSong(TMidiSynth& synth, const std::string& file, int seconds) {
    TMemoryStream stream;
    stream.LoadFromFile(std::string(PELLMORE_GAME_DIR) + "/sound/" + file);
    UnpackStream(stream, std::size_t{1} << 24);
    TMidiFile player;
    std::int64_t now = 0;
    player.Clock = [&now] { return now; };
    player.OnMidiEvent = [&synth](const TSmfEvent& e) { synth.Send(e.Status, e.Data1, e.Data2); };
    player.LoadFromStream(stream);
    player.StartPlaying();
    std::vector<std::int16_t> out;
    constexpr int StepFrames = TMidiSynth::SampleRate / 100;
    for (int step = 0; step < seconds * 100; ++step) {
        player.Tick();
        std::vector<std::int16_t> part = synth.Render(StepFrames);
        out.insert(out.end(), part.begin(), part.end());
        now += 10000;
    }
    return out;
}

TEST(MidiSynth, TheMenuSongIsHeardAndNothingIsHeardWithoutNotes) {
    std::string soundFont = GeneralMidiSoundFont();
    if (soundFont.empty()) {
        GTEST_SKIP() << "no General MIDI soundfont installed";
    }
    TMidiSynth synth(soundFont, false);
    ASSERT_TRUE(synth.Opened());
    TLoudness quiet = Measure(synth.Render(TMidiSynth::SampleRate));
    // Only the dither of the 16-bit output.
    EXPECT_LE(quiet.Peak, 2);
    TLoudness song = Measure(RenderSong(synth, "na_pole.txt", 4));
    EXPECT_GT(song.Peak, 3000);
    EXPECT_GT(song.Rms, 300);
}

TEST(MidiSynth, WithoutASoundFontTheSynthesizerDoesNotOpen) {
    TMidiSynth synth("/nonexistent/none.sf2", false);
    EXPECT_FALSE(synth.Opened());
    EXPECT_EQ(Measure(synth.Render(100)).Peak, 0);
}

} // namespace
