// volume_test.cpp: the settings panel's volumes reach OpenAL's gains: each effect's as it starts,
// the music's source at once and whenever a device is opened again.
#include "platform/audiodevice.h"
#include "platform/midisynth.h"
#include "tests/audio/soundfixture.h"

namespace {

TEST_F(SoundManagerTest, EachEffectStartsWithTheGainOfTheEffectsSlider) {
    auto manager = Make();
    const struct {
        std::int32_t Volume;
        float Gain;
    } cases[] = {{100, 0.5f}, {50, 0.25f}, {1, 0.005f}, {0, 0.0f}, {250, 0.5f}, {-3, 0.0f}};
    for (std::size_t slot = 0; slot < std::size(cases); ++slot) {
        Switches.EffectsVolume = cases[slot].Volume;
        manager->PlayEffect(LongEffect);
        ASSERT_NE(manager->Channels[slot], 0u);
        EXPECT_FLOAT_EQ(manager->AudioDevice().Volume(manager->Channels[slot]), cases[slot].Gain)
            << cases[slot].Volume;
    }
    // A playing effect keeps the gain it started with.
    EXPECT_FLOAT_EQ(manager->AudioDevice().Volume(manager->Channels[0]), 0.5f);
}

TEST_F(SoundManagerTest, TheMusicSliderSetsTheGainOfTheSynthesizersSource) {
    if (GeneralMidiSoundFont().empty()) {
        GTEST_SKIP() << "no General MIDI soundfont installed";
    }
    Switches.MusicVolume = 40;
    TSoundManager manager(Switches);
    ASSERT_TRUE(manager.MidiOpen) << "the built-in synthesizer comes first";
    ASSERT_TRUE(manager.AudioDevice().MusicVolume().has_value());
    EXPECT_FLOAT_EQ(*manager.AudioDevice().MusicVolume(), 0.4f) << "from the start";
    Switches.MusicVolume = 75;
    manager.ApplyMusicVolume();
    EXPECT_FLOAT_EQ(*manager.AudioDevice().MusicVolume(), 0.75f);
    manager.CloseMidiDevice();
    EXPECT_FALSE(manager.AudioDevice().MusicVolume().has_value());
    manager.OpenMidiDevice();
    ASSERT_TRUE(manager.AudioDevice().MusicVolume().has_value());
    EXPECT_FLOAT_EQ(*manager.AudioDevice().MusicVolume(), 0.75f) << "a device opened again";
    // The effects keep their own slider.
    manager.PlayEffect(LongEffect);
    EXPECT_FLOAT_EQ(manager.AudioDevice().Volume(manager.Channels[0]), 0.5f);
}

} // namespace
