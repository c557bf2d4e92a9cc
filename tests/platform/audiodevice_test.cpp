// audiodevice_test.cpp: the audio device rests while nothing is heard and wakes for an effect and
// for the music played from its own thread.
#include "platform/audiodevice.h"
#include "platform/midioutput.h"
#include "platform/midisynth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Waits up to five seconds for the condition; the device mixes in real time.
bool Eventually(const std::function<bool()>& condition) {
    // The steady clock is used so that a change of the system time cannot stretch or cut the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        // The condition is tested before the deadline, so one that already holds returns true
        // without sleeping.
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A tenth of a second of a quiet tone.
TDecodedSound Beep() {
    TDecodedSound sound;
    sound.Channels = 1;
    sound.SampleRate = 22050;
    // One channel at 22050 samples a second makes 2205 samples last 0.1 s.
    sound.Samples.resize(2205);
    for (std::size_t i = 0; i < sound.Samples.size(); ++i) {
        // A square wave with 25 samples up and 25 down: 22050 / 50 gives 441 Hz.
        sound.Samples[i] = static_cast<std::int16_t>(i % 50 < 25 ? 1000 : -1000);
    }
    return sound;
}

} // namespace

TEST(AudioDeviceRest, RestsWhenSilentAndWakesForAnEffect) {
    TAudioDevice audio;
    if (!audio.Opened()) {
        GTEST_SKIP() << "no audio device";
    }
    audio.RestWhenSilent();
    EXPECT_TRUE(audio.Resting()) << "nothing plays after start-up";
    const std::uint32_t stream = audio.CreateStream(audio.AddSound(Beep()));
    ASSERT_NE(stream, 0u);
    audio.Play(stream);
    EXPECT_FALSE(audio.Resting()) << "playing wakes the device";
    audio.RestWhenSilent();
    EXPECT_FALSE(audio.Resting()) << "not while the effect sounds";
    // The stream has ended once its position reaches its length; until then the device may not
    // rest.
    EXPECT_TRUE(Eventually([&] { return audio.Position(stream) == audio.Length(stream); }));
    audio.RestWhenSilent();
    EXPECT_TRUE(audio.Resting()) << "the effect is over";
}

TEST(AudioDeviceRest, TheMusicWakesTheDeviceFromItsOwnThread) {
    if (GeneralMidiSoundFont().empty()) {
        GTEST_SKIP() << "no General MIDI soundfont installed";
    }
    TAudioDevice audio;
    if (!audio.Opened()) {
        GTEST_SKIP() << "no audio device";
    }
    TMidiOutput output(audio);
    output.SetProductName(TMidiOutput::SynthName);
    ASSERT_TRUE(output.Open());
    audio.RestWhenSilent();
    // Without this the wait below could succeed at once on a device that had never rested.
    ASSERT_TRUE(audio.Resting());
    // A note-on for key 60 with velocity 100, stamped with the output's current time.
    output.PutShort({0x90, 60, 100}, output.Time());
    EXPECT_TRUE(Eventually([&] { return !audio.Resting(); })) << "a note wakes it";
    audio.RestWhenSilent();
    EXPECT_FALSE(audio.Resting()) << "not while the note sounds";
    // The note-off for the same key; the sound may still ring on through its release.
    output.PutShort({0x80, 60, 0}, output.Time());
    EXPECT_TRUE(Eventually([&] {
        // Resting is asked for again on each poll, since a request made while the release still
        // sounds leaves the device awake.
        audio.RestWhenSilent();
        return audio.Resting();
    })) << "the note and its release have faded";
}
