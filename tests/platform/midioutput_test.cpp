// midioutput_test.cpp: the MIDI port's device list, selection by name and what reaches a device.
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
    output.PutShort(note);
    output.SetProductName("no such device");
    EXPECT_FALSE(output.Open());
    output.PutShort(note);
    output.SetProductName("B");
    ASSERT_TRUE(output.Open());
    EXPECT_EQ(output.OpenDevice(), 1);
    output.PutShort(note);
    output.Close();
    EXPECT_EQ(output.OpenDevice(), -1);
    output.PutShort(note);
    EXPECT_EQ(log, std::vector<TMidiMessage>{note});
}

TEST(MidiOutput, TheBuiltInSynthesizerIsListedFirstOnlyWithASoundFont) {
    TMidiOutput output;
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

} // namespace
