// audio_test.cpp: the forged effects and songs under sound/ unpack to sound the game can play:
// effects libsndfile decodes, unclipped, heavier shot by shot; songs that loop on a bar line.
#include "graphics/packstream.h"
#include "platform/memstream.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Unpacks each forged sound and examines what a player would get from it. Effects go from Unpacked
// through libsndfile, reading from memory by way of the Source callbacks, into float samples that
// Peak and Energy measure. Songs go from Unpacked through TMidiReader into tracks of events with
// absolute ticks, from which Seconds and HangingNotes work out length and loose notes. Broken data
// throws on the way, which fails the test that asked for it. The last test runs forge twice and
// compares the files still packed.
const std::string GameDir = std::string(PELLMORE_GAME_DIR) + "/";

TMemoryStream Unpacked(const std::string& fileName) {
    TMemoryStream stream;
    stream.LoadFromFile(fileName);
    UnpackStream(stream, std::size_t{1} << 24);
    // The decoder's read callback continues from Position, so it has to stand at the first byte
    // again after unpacking.
    stream.Position = 0;
    return stream;
}

// ---- Effects: decoded from memory the way the game's audio layer does.

struct TDecoded {
    int Rate = 0;
    int Channels = 0;
    std::vector<float> Samples; // channels interleaved
    // Samples counts each channel apart, so 88200 samples of stereo at 44100 make 88200 / (44100 *
    // 2) = 1 second.
    double Seconds() const { return static_cast<double>(Samples.size()) / (Rate * Channels); }
};

// libsndfile hands the user pointer given to sf_open_virtual to each callback, and here it is the
// memory stream itself.
sf_count_t SourceLength(void* user) {
    return static_cast<sf_count_t>(static_cast<TMemoryStream*>(user)->Size());
}

sf_count_t SourceSeek(sf_count_t offset, int whence, void* user) {
    auto* stream = static_cast<TMemoryStream*>(user);
    sf_count_t base = whence == SEEK_CUR   ? static_cast<sf_count_t>(stream->Position)
                      : whence == SEEK_END ? static_cast<sf_count_t>(stream->Size())
                                           : 0;
    // A target before the start is held at 0, as a negative one would become huge in size_t. From
    // position 100, an offset of -40 with SEEK_CUR gives 60.
    stream->Position = static_cast<std::size_t>(std::max<sf_count_t>(0, base + offset));
    return static_cast<sf_count_t>(stream->Position);
}

sf_count_t SourceRead(void* buffer, sf_count_t count, void* user) {
    return static_cast<sf_count_t>(
        static_cast<TMemoryStream*>(user)->Read(buffer, static_cast<std::size_t>(count)));
}

// Fills the write slot of SF_VIRTUAL_IO and reports nothing written, as the sound is opened for
// reading only.
sf_count_t SourceWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t SourceTell(void* user) {
    return static_cast<sf_count_t>(static_cast<TMemoryStream*>(user)->Position);
}

TDecoded Decode(TMemoryStream& stream) {
    // The callbacks must stand in the order of the struct's fields: length, seek, read, write,
    // tell.
    SF_VIRTUAL_IO io{SourceLength, SourceSeek, SourceRead, SourceWrite, SourceTell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &stream);
    if (file == nullptr) {
        // With no handle to ask, a null pointer makes sf_strerror report why the last open failed.
        throw std::runtime_error(std::string("libsndfile: ") + sf_strerror(nullptr));
    }
    TDecoded decoded;
    decoded.Rate = info.samplerate;
    decoded.Channels = info.channels;
    // A frame holds one sample per channel, so 100 stereo frames need room for 200 floats.
    decoded.Samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    sf_count_t frames = sf_readf_float(file, decoded.Samples.data(), info.frames);
    // Closed before the frame count is checked, so the throw below leaves no handle open.
    sf_close(file);
    if (frames != info.frames) {
        throw std::runtime_error("libsndfile: fewer frames than the header promised");
    }
    return decoded;
}

TDecoded Effect(const std::string& name) {
    TMemoryStream stream = Unpacked(GameDir + "sound/" + name + ".txt");
    return Decode(stream);
}

// The largest swing either way over all channels, where 1.0 is full scale; a sound without samples
// gives 0.
float Peak(const TDecoded& sound) {
    float peak = 0;
    for (float sample : sound.Samples) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

// The sum of squared samples per channel, not divided by the length, so a longer sound of equal
// loudness counts as heavier. Mono samples 0.5 and -0.5 give 0.25 + 0.25 = 0.5.
double Energy(const TDecoded& sound) {
    double energy = 0;
    for (float sample : sound.Samples) {
        energy += static_cast<double>(sample) * sample;
    }
    return energy / sound.Channels;
}

class ForgedEffect : public ::testing::TestWithParam<const char*> {};

TEST_P(ForgedEffect, DecodesToAnUnclippedAudibleSoundOfAFewSeconds) {
    TDecoded sound = Effect(GetParam());
    EXPECT_GE(sound.Seconds(), 0.2);
    EXPECT_LE(sound.Seconds(), 4.0);
    EXPECT_LT(Peak(sound), 0.98f) << "clipped or at the edge of clipping";
    EXPECT_GT(Peak(sound), 0.5f) << "too quiet to punch";
}

INSTANTIATE_TEST_SUITE_P(SoundTable, ForgedEffect,
                         ::testing::Values("BUTMAIN", "cannon1", "cannhvy1", "largegun", "xplomed3",
                                           "ROCKXPL1"));

TEST(ForgedEffects, ShotsGrowHeavierFromWeapon0To3) {
    std::vector<TDecoded> shots;
    // The place in this list is the weapon's number, so the order of the names is what the test is
    // about.
    for (const char* name : {"BUTMAIN", "cannon1", "cannhvy1", "largegun"}) {
        shots.push_back(Effect(name));
    }
    for (std::size_t weapon = 1; weapon < shots.size(); ++weapon) {
        EXPECT_GT(Energy(shots[weapon]), Energy(shots[weapon - 1])) << "weapon " << weapon;
        // Length may stay equal from one weapon to the next, while energy must strictly grow.
        EXPECT_GE(shots[weapon].Seconds(), shots[weapon - 1].Seconds()) << "weapon " << weapon;
    }
}

// ---- Songs: a small Standard MIDI File reader, independent of the forge's writer.

struct TMidiEvent {
    // Counted from the start of the track, with the file's delta times already added up.
    std::uint32_t Tick;
    // Filled in also where the file left it out under running status; for channel messages the low
    // four bits are the channel.
    std::uint8_t Status;
    std::vector<std::uint8_t> Data; // for a meta event: its type first, then its bytes
};

struct TMidiTrack {
    std::vector<TMidiEvent> Events;
    // Set only by an end-of-track event, so a track whose bytes merely run out stays false.
    bool Ended = false;
    std::uint32_t EndTick = 0;
};

struct TMidiSong {
    int Format = 0;
    int Division = 0;
    std::vector<TMidiTrack> Tracks;
};

// Reads front to back in one pass with Pos as its only state, so Song is good for one call per
// reader. It keeps a reference to the bytes, which must outlive it.
class TMidiReader {
public:
    explicit TMidiReader(const std::vector<std::uint8_t>& bytes) : Bytes(bytes) {}

    TMidiSong Song() {
        Expect("MThd");
        if (BigEndian(4) != 6) {
            throw std::runtime_error("header length");
        }
        TMidiSong song;
        song.Format = static_cast<int>(BigEndian(2));
        std::uint32_t tracks = BigEndian(2);
        song.Division = static_cast<int>(BigEndian(2));
        // The header's count decides how many tracks are read, and one missing from the data
        // throws.
        for (std::uint32_t i = 0; i < tracks; ++i) {
            song.Tracks.push_back(Track());
        }
        return song;
    }

private:
    const std::vector<std::uint8_t>& Bytes;
    std::size_t Pos = 0;

    std::uint8_t Byte() {
        if (Pos >= Bytes.size()) {
            throw std::runtime_error("truncated");
        }
        return Bytes[Pos++];
    }
    // Puts the first byte highest: 0x01 0xE0 gives 1 * 256 + 224 = 480.
    std::uint32_t BigEndian(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value = value << 8 | Byte();
        }
        return value;
    }
    // Each byte gives seven bits, highest first, and a set top bit says another follows: 0x81 0x48
    // gives 1 * 128 + 72 = 200.
    std::uint32_t VarLength() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = Byte();
            value = value << 7 | (b & 0x7F);
            if ((b & 0x80) == 0) {
                return value;
            }
        }
        throw std::runtime_error("variable-length quantity longer than 4 bytes");
    }
    void Expect(const char* tag) {
        for (int i = 0; i < 4; ++i) {
            if (Byte() != static_cast<std::uint8_t>(tag[i])) {
                throw std::runtime_error(std::string("expected ") + tag);
            }
        }
    }
    TMidiTrack Track() {
        Expect("MTrk");
        std::uint32_t length = BigEndian(4);
        std::size_t end = Pos + length;
        TMidiTrack track;
        std::uint32_t tick = 0;
        // Zero stands for no status yet, so a track that opens with a data byte falls through to
        // the throw below.
        std::uint8_t running = 0;
        while (Pos < end && !track.Ended) {
            tick += VarLength();
            // A byte with its top bit set is a new status and is consumed. Otherwise it is the
            // event's first data byte, left in place while the last channel status applies again.
            std::uint8_t status = Bytes.at(Pos) & 0x80 ? Byte() : running;
            TMidiEvent event{tick, status, {}};
            if (status == 0xFF) {
                event.Data.push_back(Byte());
                std::uint32_t length = VarLength();
                for (std::uint32_t i = 0; i < length; ++i) {
                    event.Data.push_back(Byte());
                }
                // Meta type 0x2F ends the track and, through the loop's condition, the reading of
                // it.
                track.Ended = event.Data[0] == 0x2F;
            } else if (status == 0xF0 || status == 0xF7) {
                // System exclusive data is skipped, leaving the event's Data empty. The right side
                // is evaluated first, so the skip starts after the length bytes that VarLength
                // itself consumes.
                Pos += VarLength();
            } else if (status >= 0x80) {
                running = status;
                // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other
                // channel messages two.
                int count = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
                for (int i = 0; i < count; ++i) {
                    event.Data.push_back(Byte());
                }
            } else {
                throw std::runtime_error("data byte without a status");
            }
            track.Events.push_back(event);
        }
        track.EndTick = tick;
        // Catches both events that run past the declared length and bytes left over after the
        // end-of-track event.
        if (Pos != end) {
            throw std::runtime_error("track length does not match its events");
        }
        return track;
    }
};

TMidiSong Song(const std::string& name) {
    TMemoryStream stream = Unpacked(GameDir + "sound/" + name + ".txt");
    return TMidiReader(stream.Bytes).Song();
}

double Seconds(const TMidiSong& song, std::uint32_t endTick) {
    // Microseconds per quarter note by the tick they start at, sorted by the map. MIDI's default
    // of 500000 holds until a tempo event, and one at tick 0 replaces it.
    std::map<std::uint32_t, std::uint32_t> tempos{{0, 500000}};
    for (const TMidiTrack& track : song.Tracks) {
        for (const TMidiEvent& event : track.Events) {
            if (event.Status == 0xFF && event.Data[0] == 0x51 && event.Data.size() == 4) {
                // The three bytes after the type form one number, highest first: 0x07 0xA1 0x20 is
                // 458752 + 41216 + 32 = 500000.
                tempos[event.Tick] = static_cast<std::uint32_t>(event.Data[1] << 16 |
                                                                event.Data[2] << 8 | event.Data[3]);
            }
        }
    }
    double seconds = 0;
    for (auto it = tempos.begin(); it != tempos.end() && it->first < endTick; ++it) {
        // A tempo lasts until the next one or the song's end, whichever comes first.
        std::uint32_t until =
            std::next(it) == tempos.end() ? endTick : std::min(std::next(it)->first, endTick);
        // Division is ticks per quarter note: 960 ticks at 480 with a tempo of 500000 last 960 /
        // 480 * 0.5 = 1 second. The cast comes first to keep the division from dropping fractions.
        seconds += static_cast<double>(until - it->first) / song.Division * it->second / 1e6;
    }
    return seconds;
}

bool IsNoteOn(const TMidiEvent& e) {
    // A note-on with velocity 0 means note-off in MIDI. The status is tested first, because other
    // events may hold fewer than two data bytes.
    return (e.Status & 0xF0) == 0x90 && e.Data[1] > 0;
}
bool IsNoteOff(const TMidiEvent& e) {
    return (e.Status & 0xF0) == 0x80 || ((e.Status & 0xF0) == 0x90 && e.Data[1] == 0);
}
bool IsChannelEvent(const TMidiEvent& e) {
    return e.Status >= 0x80 && e.Status < 0xF0;
}

// Keys still sounding when the track ends, which the loop would cut or leave hanging.
int HangingNotes(const TMidiTrack& track) {
    std::map<int, int> down;
    for (const TMidiEvent& event : track.Events) {
        // Channel and note share one key, so the same note on two channels is counted apart:
        // channel 9, note 36 gives 9 * 256 + 36 = 2340. Other events only ever add 0.
        int key = (event.Status & 0x0F) << 8 | (IsChannelEvent(event) ? event.Data[0] : 0);
        down[key] += IsNoteOn(event) ? 1 : IsNoteOff(event) ? -1 : 0;
    }
    int hanging = 0;
    for (const auto& [key, count] : down) {
        // A surplus of note-offs counts as well as a surplus of note-ons.
        hanging += count != 0 ? 1 : 0;
    }
    return hanging;
}

class ForgedSong : public ::testing::TestWithParam<const char*> {};

TEST_P(ForgedSong, IsAFormat1FileOfConductorAndFiveVoicesIncludingDrums) {
    TMidiSong song = Song(GetParam());
    EXPECT_EQ(song.Format, 1);
    EXPECT_GT(song.Division, 0);
    ASSERT_EQ(song.Tracks.size(), 6u);
    int drumTracks = 0;
    for (std::size_t t = 1; t < song.Tracks.size(); ++t) {
        const auto& events = song.Tracks[t].Events;
        auto firstNote = std::find_if(events.begin(), events.end(), IsNoteOn);
        auto program = std::find_if(events.begin(), events.end(),
                                    [](const TMidiEvent& e) { return (e.Status & 0xF0) == 0xC0; });
        // Iterators are compared as well as ticks, since a first note at tick 0 must still come
        // after the program change in the file.
        EXPECT_TRUE(program != events.end() && program->Tick == 0 && program < firstNote)
            << "track " << t << " sets its instrument at the start";
        // The check for a first note matters because all_of is also true for a track without
        // channel events. Channel 10 is stored as 9.
        bool drums = firstNote != events.end() &&
                     std::all_of(events.begin(), events.end(), [](const TMidiEvent& e) {
                         return !IsChannelEvent(e) || (e.Status & 0x0F) == 9;
                     });
        drumTracks += drums ? 1 : 0;
    }
    EXPECT_EQ(drumTracks, 1) << "one track drums on channel 10";
    EXPECT_TRUE(
        std::none_of(song.Tracks[0].Events.begin(), song.Tracks[0].Events.end(), IsChannelEvent))
        << "the first track holds only tempo and meta events";
}

TEST_P(ForgedSong, LoopsCleanlyAfterOneToThreeMinutes) {
    TMidiSong song = Song(GetParam());
    ASSERT_FALSE(song.Tracks.empty());
    // The first track's end serves as the song's end, and the loop holds the other tracks to it so
    // that all restart together.
    std::uint32_t end = song.Tracks[0].EndTick;
    for (std::size_t t = 0; t < song.Tracks.size(); ++t) {
        EXPECT_TRUE(song.Tracks[t].Ended) << "track " << t << " has its end-of-track event";
        EXPECT_EQ(song.Tracks[t].EndTick, end) << "track " << t << " ends with the others";
        EXPECT_EQ(HangingNotes(song.Tracks[t]), 0) << "track " << t;
    }
    double seconds = Seconds(song, end);
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 180.0);
}

INSTANTIATE_TEST_SUITE_P(SoundTable, ForgedSong,
                         ::testing::Values("na_pole", "moscow", "lenin", "1", "2", "3", "4", "5",
                                           "6", "7", "8"));

// ---- Forge: the same bytes on every build.

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
    TMemoryStream stream;
    stream.LoadFromFile(path.string());
    return stream.Bytes;
}

TEST(ForgedSounds, AreTheSameBytesOnEveryRun) {
    std::filesystem::path forge =
        std::filesystem::path(PELLMORE_GAME_DIR) / ".." / "tools" / "forge";
    TTempFolder base;
    // Neither folder exists yet, so forge has to create the one it is given.
    std::vector<std::filesystem::path> runs{base.Path() / "a", base.Path() / "b"};
    for (const auto& dir : runs) {
        std::ostringstream command;
        // Streaming a path writes it in double quotes, which keeps a folder name with spaces
        // together in the shell.
        command << forge << " --out " << dir << " > /dev/null";
        ASSERT_EQ(std::system(command.str().c_str()), 0) << command.str();
    }
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(runs[0] / "sound")) {
        EXPECT_EQ(FileBytes(entry.path()), FileBytes(runs[1] / "sound" / entry.path().filename()))
            << entry.path().filename();
        ++compared;
    }
    // The count keeps an empty or incomplete sound folder from passing just because there was
    // little to compare.
    EXPECT_EQ(compared, 17) << "six effects and eleven songs";
}

} // namespace
