// soundfixture.cpp: the made-up sound files: tone effects as WAV files and one-note songs.
#include "tests/audio/soundfixture.h"

#include "graphics/packstream.h"
#include "platform/appdir.h"
#include "platform/memstream.h"
#include "platform/midifile.h"
#include "tests/platform/smfbytes.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

namespace {

// Writes the low byte first, as WAV fields need: 44100 (0xAC44) with a count of 4 becomes 44 AC 00
// 00. The count must not exceed 4, the width of the value.
void AppendLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// The key has to match SongKey in the header: song 0 plays 40, song 10 plays 50. With 96 ticks to
// a quarter note and no tempo event, MIDI's default of 500 ms a quarter applies, so the note-off
// after 0x60 ticks falls at 500 ms and the track end 0x30 ticks later at 750 ms.
TBytes Song(std::int32_t n) {
    std::uint8_t key = static_cast<std::uint8_t>(40 + n);
    return SmfFile(SmfHeader(0, 1, 96),
                   {SmfTrack({0x00, 0xFF, 0x03, 0x01, 'x', 0x00, 0x90, key, 0x64, 0x60, 0x80, key,
                              0x00, 0x30, 0xFF, 0x2F, 0x00})});
}

} // namespace

// 16-bit mono at 44100 Hz: a 440 Hz tone.
std::vector<std::uint8_t> WaveBytes(std::int32_t frames) {
    auto dataBytes = static_cast<std::uint32_t>(frames * 2);
    std::vector<std::uint8_t> out{'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own field and the four bytes before it: 441 frames are 882 data
    // bytes, giving 918.
    AppendLittleEndian(out, 36 + dataBytes, 4);
    for (char c : std::string("WAVEfmt ")) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    AppendLittleEndian(out, 16, 4);
    AppendLittleEndian(out, 1, 2);
    AppendLittleEndian(out, 1, 2);
    AppendLittleEndian(out, 44100, 4);
    // Bytes per second follow from the rate times the two-byte frame, so these fields must change
    // together.
    AppendLittleEndian(out, 88200, 4);
    AppendLittleEndian(out, 2, 2);
    AppendLittleEndian(out, 16, 2);
    for (char c : std::string("data")) {
        out.push_back(static_cast<std::uint8_t>(c));
    }
    AppendLittleEndian(out, dataBytes, 4);
    for (std::int32_t i = 0; i < frames; ++i) {
        double v = 8000 * std::sin(2 * std::numbers::pi * 440 * i / 44100.0);
        // The cast goes through the signed type first because converting a negative double
        // straight to unsigned is undefined; -1 becomes 0xFFFF.
        AppendLittleEndian(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2);
    }
    return out;
}

void SoundManagerTest::SetUp() {
    // Run straight from the shell as well as from CTest: never a real sound card.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The songs rendered by the built-in synthesizer stay in the test's folder.
    setenv("XDG_CACHE_HOME", (Folder.Path() / "cache").c_str(), 1);
    std::filesystem::create_directories(Folder.Path() / "sound");
    // AppDir outlives the test, so its old value is kept for TearDown before being replaced.
    OldAppDir = AppDir;
    AppDir = Folder.AsAppDir();
    WriteAllSounds();
}

void SoundManagerTest::WriteAllSounds() {
    const char* effects[] = {"BUTMAIN", "cannhvy1", "largegun", "xplomed3", "ROCKXPL1"};
    for (const char* name : effects) {
        WriteSound(std::string(name) + ".txt", WaveBytes(2 * 44100));
    }
    // 441 frames last 10 ms, against two seconds for the others.
    WriteSound("cannon1.txt", WaveBytes(441));
    const char* songs[] = {"na_pole", "moscow", "lenin", "1", "2", "3", "4", "5", "6", "7", "8"};
    // A song's position sets its key, so reordering the names changes what the log shows.
    for (std::int32_t n = 0; n < 11; ++n) {
        WriteSound(std::string(songs[n]) + ".txt", Song(n));
    }
}

void SoundManagerTest::TearDown() {
    AppDir = OldAppDir;
}

void SoundManagerTest::WriteSound(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    TMemoryStream stream;
    stream.Write(bytes.data(), bytes.size());
    PackStream(stream);
    stream.SaveToFile((Folder.Path() / "sound" / name).string());
}

void SoundManagerTest::WriteRaw(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    TMemoryStream stream;
    stream.Write(bytes.data(), bytes.size());
    stream.SaveToFile((Folder.Path() / "sound" / name).string());
}

std::unique_ptr<TSoundManager> SoundManagerTest::Make(const std::string& audioDevice) {
    auto manager = std::make_unique<TSoundManager>(Switches, audioDevice, &Log);
    // The clock reads Now on each call, so a test moves time by changing it; the manager must not
    // outlive the fixture.
    manager->MidiPlayer().Clock = [this] { return Now; };
    return manager;
}

std::uint8_t SoundManagerTest::FirstKeyFrom(std::size_t from) const {
    for (std::size_t i = from; i < Log.size(); ++i) {
        // The mask drops the channel, so 0x93 counts as a note-on too.
        if ((Log[i].Status & 0xF0) == 0x90) {
            return Log[i].Data1;
        }
    }
    return 0;
}
