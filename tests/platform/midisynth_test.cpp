// midisynth_test.cpp: the built-in synthesizer makes the forged songs audible, each note on the
// frame of its own time in the song, however the output is cut into blocks.
#include "graphics/packstream.h"
#include "platform/memstream.h"
#include "platform/midifile.h"
#include "platform/midioutput.h"
#include "platform/midisynth.h"
#include "platform/musicstream.h"
#include "tests/platform/smfbytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

TMemoryStream StreamOf(const TBytes& bytes) {
    TMemoryStream stream;
    stream.Write(bytes.data(), bytes.size());
    return stream;
}

TMemoryStream GameSong(const std::string& file) {
    TMemoryStream stream;
    stream.LoadFromFile(std::string(PELLMORE_GAME_DIR) + "/sound/" + file);
    UnpackStream(stream, std::size_t{1} << 24);
    return stream;
}

// The way the game plays a song on the built-in synthesizer, without the audio device: the player
// timed by the synthesizer's output hands events a lookahead early, stamped with their moment,
// and starts the song again at its end; the synthesizer renders in blocks of the given size.
std::vector<std::int16_t> PlayThroughSynth(TMidiSynth& synth, const TMemoryStream& song,
                                           std::int32_t frames, std::int32_t blockFrames) {
    TMidiFile player;
    player.Clock = [&synth] { return TMidiSynth::TimeOf(synth.Frame()); };
    player.Lookahead = TMidiOutput::SynthLookahead;
    player.OnMidiEvent = [&](const TSmfEvent& e) {
        if (e.Status != 0xFF) {
            synth.Send({e.Status, e.Data1, e.Data2}, TMidiSynth::FrameAt(player.Moment()));
        }
    };
    player.OnUpdateEvent = [&player] {
        if (player.Ended()) {
            player.StopPlaying();
            player.StartPlaying();
        }
    };
    player.LoadFromStream(song);
    player.StartPlaying();
    std::vector<std::int16_t> out(2 * static_cast<std::size_t>(frames));
    for (std::int32_t done = 0; done < frames; done += blockFrames) {
        player.Tick();
        synth.Render(out.data() + 2 * done, std::min(blockFrames, frames - done));
    }
    return out;
}

TEST(MidiSynth, TheMenuSongIsHeardAndNothingIsHeardWithoutNotes) {
    std::string soundFont = GeneralMidiSoundFont();
    if (soundFont.empty()) {
        GTEST_SKIP() << "no General MIDI soundfont installed";
    }
    TMidiSynth synth(soundFont);
    ASSERT_TRUE(synth.Opened());
    EXPECT_EQ(Measure(synth.Render(TMidiSynth::SampleRate)).Peak, 0);
    TLoudness song = Measure(PlayThroughSynth(
        synth, GameSong("na_pole.txt"), 4 * TMidiSynth::SampleRate, TMusicStream::BlockFrames));
    EXPECT_GT(song.Peak, 3000);
    EXPECT_GT(song.Rms, 300);
}

// Piano notes, each alone, at times that fall between control periods and across a change of
// tempo; the track ends after the last one has died away.
TBytes OnsetSong() {
    return SmfFile(SmfHeader(0, 1, 96),
                   {SmfTrack({0x00, 0xC0, 0x00,                               // piano
                              0x03, 0x90, 0x3C, 0x7F, 0x08, 0x80, 0x3C, 0x00, // tick 3
                              0x4D, 0x90, 0x3E, 0x7F, 0x08, 0x80, 0x3E, 0x00, // tick 88
                              0x5A, 0xFF, 0x51, 0x03, 0x06, 0xAB, 0x0B,       // 437,003 us
                              0x0D, 0x90, 0x40, 0x7F, 0x08, 0x80, 0x40, 0x00, // tick 199
                              0x77, 0x90, 0x43, 0x7F, 0x08, 0x80, 0x43, 0x00, // tick 326
                              0x55, 0xFF, 0x2F, 0x00})});
}

// The first frame from `from` on whose left sample reaches the threshold; -1 when none.
std::int64_t Onset(const std::vector<std::int16_t>& samples, std::int64_t from, std::int64_t to,
                   int threshold) {
    for (std::int64_t frame = std::max<std::int64_t>(from, 0);
         frame < to && 2 * frame < static_cast<std::int64_t>(samples.size()); ++frame) {
        if (std::abs(samples[2 * static_cast<std::size_t>(frame)]) >= threshold) {
            return frame;
        }
    }
    return -1;
}

TEST(MidiSynth, EveryNoteStartsWithinAMillisecondOfItsTimeInTheSongAndItsLoop) {
    std::string soundFont = GeneralMidiSoundFont();
    if (soundFont.empty()) {
        GTEST_SKIP() << "no General MIDI soundfont installed";
    }
    constexpr int Threshold = 300;
    constexpr std::int64_t Millisecond = TMidiSynth::SampleRate / 1000;
    // How long the piano takes from its start to the threshold, on a note at frame 0.
    std::int64_t attack = 0;
    {
        TMidiSynth synth(soundFont);
        synth.Send({0xC0, 0x00, 0}, 0);
        synth.Send({0x90, 0x3C, 0x7F}, 0);
        attack =
            Onset(synth.Render(TMidiSynth::SampleRate / 10), 0, TMidiSynth::SampleRate, Threshold);
        ASSERT_GE(attack, 0);
    }
    TMemoryStream song = StreamOf(OnsetSong());
    TMidiFile parsed;
    parsed.LoadFromStream(song);
    const TSmfSong& events = parsed.Song();
    for (std::int32_t block : {TMusicStream::BlockFrames, 1000, 4096}) {
        TMidiSynth synth(soundFont);
        auto frames = static_cast<std::int32_t>(TMidiSynth::FrameAt(2 * events.Length) + 4410);
        std::vector<std::int16_t> out = PlayThroughSynth(synth, song, frames, block);
        int notes = 0;
        std::int64_t worst = 0;
        for (std::int64_t loop = 0; loop < 2; ++loop) {
            for (const TSmfEvent& e : events.Events) {
                if ((e.Status & 0xF0) != 0x90) {
                    continue;
                }
                std::int64_t due = TMidiSynth::FrameAt(loop * events.Length + e.Time);
                // Quiet just before, so the onset is this note's and not the last one's tail.
                ASSERT_LT(std::abs(out[2 * static_cast<std::size_t>(due - 5 * Millisecond)]),
                          Threshold / 4);
                std::int64_t heard =
                    Onset(out, due - 5 * Millisecond, due + 5 * Millisecond, Threshold);
                ASSERT_GE(heard, 0) << "block " << block << " loop " << loop << " at " << due;
                EXPECT_LE(std::abs(heard - attack - due), Millisecond)
                    << "block " << block << " loop " << loop << " at " << due << " heard "
                    << heard - attack;
                worst = std::max(worst, std::abs(heard - attack - due));
                ++notes;
            }
        }
        EXPECT_EQ(notes, 8);
        std::printf("blocks of %d frames: worst onset %lld frames from its time\n", block,
                    static_cast<long long>(worst));
    }
}

TEST(MidiSynth, MessagesAfterADropAreForgottenAndThoseBeforeItPlay) {
    std::string soundFont = GeneralMidiSoundFont();
    if (soundFont.empty()) {
        GTEST_SKIP() << "no General MIDI soundfont installed";
    }
    TMidiSynth synth(soundFont);
    EXPECT_FALSE(synth.Busy());
    synth.Send({0x90, 0x3C, 0x7F}, 1000);
    synth.Send({0x90, 0x40, 0x7F}, 30000);
    synth.Send({0xB0, 120, 0}, 20000);
    synth.DropAfter(20000);
    EXPECT_TRUE(synth.Busy());
    std::vector<std::int16_t> out = synth.Render(40000);
    EXPECT_GE(Onset(out, 0, 2000, 300), 900);
    // The second note never came.
    EXPECT_EQ(Onset(out, 29000, 40000, 300), -1);
    EXPECT_FALSE(synth.Busy());
}

TEST(MidiSynth, WithoutASoundFontTheSynthesizerDoesNotOpenAndStaysSilent) {
    TMidiSynth synth("/nonexistent/none.sf2");
    EXPECT_FALSE(synth.Opened());
    synth.Send({0x90, 0x3C, 0x7F}, 0);
    EXPECT_FALSE(synth.Busy());
    EXPECT_EQ(Measure(synth.Render(100)).Peak, 0);
}

} // namespace
