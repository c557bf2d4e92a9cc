// effects_test.cpp: effects on the 12 channel slots, the sound switch, and start-up with missing,
// damaged or silent audio.
#include "graphics/asseterror.h"
#include "tests/audio/soundfixture.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

namespace {

// Signed, to match the effect numbers and loop counters; the casts below are for indexing
// Channels.
constexpr std::int32_t Slots = TSoundManager::ChannelCount;

TEST_F(SoundManagerTest, TwelveEffectsFillTheSlotsInOrderAndTheThirteenthIsDropped) {
    auto manager = Make();
    std::set<std::uint32_t> streams;
    for (std::int32_t i = 0; i < Slots; ++i) {
        // Each effect has to go on playing until the loop is over, or its slot would be free again
        // and the order would break.
        manager->PlayEffect(LongEffect);
        ASSERT_NE(manager->Channels[static_cast<std::size_t>(i)], 0u) << i;
        streams.insert(manager->Channels[static_cast<std::size_t>(i)]);
        if (i + 1 < Slots) {
            EXPECT_EQ(manager->Channels[static_cast<std::size_t>(i + 1)], 0u) << i;
        }
    }
    // Twelve different handles show that every play got a stream of its own, even for the same
    // effect.
    EXPECT_EQ(streams.size(), static_cast<std::size_t>(Slots));
    auto before = manager->Channels;
    // With all slots busy the new effect is dropped and none of the playing ones is cut off for
    // it.
    manager->PlayEffect(10);
    EXPECT_EQ(manager->Channels, before);
}

TEST_F(SoundManagerTest, AFinishedSlotIsReusedBeforeAnEmptyOneFurtherOn) {
    auto manager = Make();
    // Fills slots 0 to 3, with the short effect in the last.
    for (std::int32_t effect : {LongEffect, LongEffect, LongEffect, ShortEffect}) {
        manager->PlayEffect(effect);
    }
    // The ten-millisecond effect of slot 3 is long over by then; the others play for seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    manager->PlayEffect(LongEffect);
    EXPECT_NE(manager->Channels[3], 0u);
    // This is the check that proves the reuse: had slot 3 been passed over, the effect would be in
    // slot 4.
    EXPECT_EQ(manager->Channels[4], 0u);
    for (std::size_t slot = 0; slot < 3; ++slot) {
        EXPECT_NE(manager->Channels[slot], 0u) << slot;
    }
}

TEST_F(SoundManagerTest, TheSoundSwitchIsReadAtEachPlay) {
    auto manager = Make();
    Switches.UseSound = false;
    manager->PlayEffect(LongEffect);
    EXPECT_EQ(manager->Channels[0], 0u);
    // The manager sees the change without being told, so it must read the fixture's switches and
    // keep no copy.
    Switches.UseSound = true;
    manager->PlayEffect(LongEffect);
    EXPECT_NE(manager->Channels[0], 0u);
    Switches.UseSound = false;
    auto before = manager->Channels;
    manager->PlayEffect(LongEffect);
    // Switching the sound off blocks new effects but leaves the slots already in use as they are.
    EXPECT_EQ(manager->Channels, before);
}

TEST_F(SoundManagerTest, AnIndexWithoutAnEffectLeavesItsSlotEmpty) {
    auto manager = Make();
    // Covers gaps within the numbering as well as numbers off both ends. Slot 0 stays free
    // throughout, so each index is tried on the same empty slot.
    for (std::int32_t index : {4, 9, 12, 22, -1, 23}) {
        manager->PlayEffect(index);
        EXPECT_EQ(manager->Channels[0], 0u) << index;
    }
    manager->PlayEffect(11);
    EXPECT_NE(manager->Channels[0], 0u);
}

TEST_F(SoundManagerTest, WithoutAnAudioDeviceStartUpGoesOnAndEffectsStaySilent) {
    // Make gets a device name that matches nothing; the failure must not throw.
    auto manager = Make("no such audio device");
    for (std::int32_t i = 0; i < 3; ++i) {
        manager->PlayEffect(LongEffect);
    }
    for (std::uint32_t channel : manager->Channels) {
        EXPECT_EQ(channel, 0u);
    }
    // Music does not depend on the audio device: the MIDI output opens all the same.
    EXPECT_TRUE(manager->MidiOpen);
}

TEST(AudioError, BoxTextHasTheCodeInDecimalOnItsSecondLine) {
    // The code is one whose hexadecimal form, A001, looks quite different, so a change of base
    // would show.
    EXPECT_EQ(AudioErrorText("Error initializing audio!", 40961),
              "Error initializing audio!\r\n(Error code: 40961)");
}

TEST_F(SoundManagerTest, AMissingOrDamagedFileEndsStartUpNamingIt) {
    struct TCase {
        const char* File;
        std::vector<std::uint8_t> Bytes; // written as they are; none: the file is removed
        // Chooses the layer that is damaged: true packs the bytes properly, so unpacking succeeds
        // and the contents are at fault; false puts them on disk unpacked.
        bool Packed;
        const char* Says;
    } cases[] = {
        {"largegun.txt", {}, false, "missing"},
        {"lenin.txt", {'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'}, false, "damaged"},
        {"xplomed3.txt", {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'}, true, "damaged"},
        {"8.txt", {0x78, 0xDA, 0x03}, false, "damaged"},
    };
    for (const TCase& c : cases) {
        // Restores the file spoilt by the case before, so that only one is wrong at a time and the
        // error can name no other.
        WriteAllSounds();
        if (c.Bytes.empty()) {
            std::filesystem::remove(Folder.Path() / "sound" / c.File);
        } else if (c.Packed) {
            WriteSound(c.File, c.Bytes);
        } else {
            WriteRaw(c.File, c.Bytes);
        }
        try {
            Make();
            // Reached only if start-up went through in spite of the bad file. An exception of
            // another type is not caught here and fails the test as well.
            ADD_FAILURE() << c.File;
        } catch (const EAssetError& error) {
            std::string message = error.what();
            EXPECT_NE(message.find(c.File), std::string::npos) << message;
            EXPECT_NE(message.find(c.Says), std::string::npos) << message;
        }
    }
}

} // namespace
