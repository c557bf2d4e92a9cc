// soundfixture.h: a game folder of made-up sound files for the sound manager's tests, with a
// recording MIDI port in place of the system's devices.
#pragma once

#include "audio/sound.h"
#include "platform/switches.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SoundManagerTest : public ::testing::Test {
protected:
    static constexpr std::int32_t LongEffect = 0;  // two seconds
    static constexpr std::int32_t ShortEffect = 1; // ten milliseconds
    // Song n plays this key, so the log tells which song is playing.
    static constexpr std::uint8_t SongKey(std::int32_t n) {
        return static_cast<std::uint8_t>(40 + n);
    }
    // Every song is one note of 500 ms and ends at 750 ms.
    static constexpr std::int64_t SongLength = 750000;

    TTempFolder Folder;
    std::string OldAppDir;
    TSwitches Switches;
    std::vector<TMidiMessage> Log;
    std::int64_t Now = 5000000;

    void SetUp() override;
    void TearDown() override;

    // Every sound file the manager loads, good ones.
    void WriteAllSounds();
    // The whole file, zlib-packed, under sound/.
    void WriteSound(const std::string& name, const std::vector<std::uint8_t>& bytes);
    void WriteRaw(const std::string& name, const std::vector<std::uint8_t>& bytes);
    std::unique_ptr<TSoundManager> Make(const std::string& audioDevice = "");
    // The key of the first note-on logged from position from on; 0 when none.
    std::uint8_t FirstKeyFrom(std::size_t from) const;
};

std::vector<std::uint8_t> WaveBytes(std::int32_t frames);
