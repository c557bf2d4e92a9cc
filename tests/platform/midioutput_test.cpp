// midioutput_test.cpp: the MIDI port's device list, selection by name and what reaches a device.
#include "platform/audiodevice.h"
#include "platform/midioutput.h"
#include "platform/midisynth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MidiOutput, OfTwoDevicesWithOneNameTheFirstIsOpened) {
    std::vector<TMidiMessage> log;
    TMidiOutput output(log, {"A", "B", "A"});
    output.SetDeviceID(2);
    output.SetProductName(output.ProductName());
    ASSERT_TRUE(output.Open());
    EXPECT_EQ(output.OpenDevice(), 0);
}

TEST(MidiOutput, MessagesReachOnlyAnOpenDevice) {
    std::vector<TMidiMessage> log;
    TMidiOutput output(log, {"A", "B"});
    const TMidiMessage note{0x90, 60, 100};
    output.PutShort(note, 0);
    output.SetProductName("no such device");
    EXPECT_FALSE(output.Open());
    output.PutShort(note, 0);
    output.SetProductName("B");
    ASSERT_TRUE(output.Open());
    EXPECT_EQ(output.OpenDevice(), 1);
    output.PutShort(note, 0);
    output.Close();
    EXPECT_EQ(output.OpenDevice(), -1);
    output.PutShort(note, 0);
    EXPECT_EQ(log, std::vector<TMidiMessage>{note});
}

TEST(MidiOutput, TheBuiltInSynthesizerIsListedFirstOnlyWithASoundFont) {
    TAudioDevice audio;
    TMidiOutput output(audio);
    bool listed = false;
    for (std::int32_t id = 0; id < output.DeviceCount(); ++id) {
        output.SetDeviceID(id);
        if (output.ProductName() == TMidiOutput::SynthName) {
            EXPECT_EQ(id, 0);
            listed = true;
        }
    }
    EXPECT_EQ(listed, !GeneralMidiSoundFont().empty());
    output.SetDeviceID(output.DeviceCount());
    EXPECT_EQ(output.ProductName(), "");
}

// The synthesizer is heard through the effects' device and takes songs a lookahead early on its
// own clock; without that device it does not open, and the port falls back to the steady clock.
TEST(MidiOutput, TheBuiltInSynthesizerOpensOnlyWithTheAudioDevice) {
    if (GeneralMidiSoundFont().empty()) {
        GTEST_SKIP() << "no General MIDI soundfont installed";
    }
    for (const char* device : {"", "no such audio device"}) {
        TAudioDevice audio(device);
        TMidiOutput output(audio);
        output.SetProductName(TMidiOutput::SynthName);
        EXPECT_EQ(output.Open(), audio.Opened()) << device;
        EXPECT_EQ(output.Lookahead(), audio.Opened() ? TMidiOutput::SynthLookahead : 0) << device;
        // Heard nowhere, still harmless.
        output.PutShort({0x90, 60, 100}, output.Time());
        output.DropAfter(output.Time());
    }
}

} // namespace
