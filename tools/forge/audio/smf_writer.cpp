// smf_writer.cpp: Standard MIDI File chunks, delta times as variable-length quantities.
#include "tools/forge/audio/smf_writer.h"

#include <algorithm>
#include <bit>

namespace {

// Collects timed MIDI events for each track and turns them into the bytes of a Standard MIDI File.
// The track methods may be called in any tick order, as each stores an event with an absolute tick
// and one of these ranks. Chunk sorts a copy by tick and then rank, and converts to delta times;
// SmfFile puts the header in front of the finished chunks. At equal ticks releases go first, then
// setup, then strikes, so a repeated key is let go before it sounds again and a new program is in
// place before its first note.
enum TOrder { ReleaseFirst, SetupBetween, StrikeLast };

// Seven bits go in each byte, highest group first, with the top bit set on all but the last: 200
// becomes 0x81 0x48. Five groups cover 32 bits, and the do loop makes zero still produce one byte.
void AppendVarLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) {
        out.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
    }
    out.push_back(groups[0]);
}

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void AppendChunk(std::vector<std::uint8_t>& out, const char* type,
                 const std::vector<std::uint8_t>& body) {
    // Copies exactly four characters, so type must have at least that many. The length that
    // follows counts the body alone.
    out.insert(out.end(), type, type + 4);
    AppendBigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}

// Data bytes must keep the top bit clear, or a reader would take them for a status byte.
std::uint8_t Data(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 127));
}

// The channel fills the low four bits and must be 0 to 15; a larger one would spill into the kind.
std::uint8_t Status(int kind, int channel) {
    return static_cast<std::uint8_t>(kind | channel);
}

} // namespace

void TSmfTrack::Meta(std::uint32_t tick, std::uint8_t type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> bytes{0xFF, type};
    AppendVarLength(bytes, static_cast<std::uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    Events.push_back({tick, SetupBetween, bytes});
}

void TSmfTrack::Name(std::uint32_t tick, const std::string& name) {
    Meta(tick, 0x03, std::vector<std::uint8_t>(name.begin(), name.end()));
}

void TSmfTrack::Tempo(std::uint32_t tick, int beatsPerMinute) {
    std::vector<std::uint8_t> data;
    // The format stores microseconds per quarter note in three bytes: 168 gives 357142, rounded
    // down. The tempo must be at least 4, as 3 would give 20000000 and overflow them.
    AppendBigEndian(data, static_cast<std::uint32_t>(60000000 / beatsPerMinute), 3);
    Meta(tick, 0x51, data);
}

void TSmfTrack::TimeSignature(std::uint32_t tick, int numerator, int denominator) {
    // The format wants the power of two, so 8 is stored as 3. A denominator that is not a power of
    // two would come out wrong.
    auto power = static_cast<std::uint8_t>(std::countr_zero(static_cast<unsigned>(denominator)));
    // 24 clocks per metronome click, 8 thirty-seconds per quarter: the usual values.
    Meta(tick, 0x58, {static_cast<std::uint8_t>(numerator), power, 24, 8});
}

void TSmfTrack::Program(std::uint32_t tick, int channel, int program) {
    Events.push_back({tick, SetupBetween, {Status(0xC0, channel), Data(program)}});
}

void TSmfTrack::Controller(std::uint32_t tick, int channel, int number, int value) {
    Events.push_back({tick, SetupBetween, {Status(0xB0, channel), Data(number), Data(value)}});
}

// The length must be above zero: with both events on one tick the release would sort ahead of the
// strike, and the note would be left sounding.
void TSmfTrack::Note(std::uint32_t start, std::uint32_t length, int channel, int key,
                     int velocity) {
    Events.push_back({start, StrikeLast, {Status(0x90, channel), Data(key), Data(velocity)}});
    Events.push_back({start + length, ReleaseFirst, {Status(0x80, channel), Data(key), 64}});
}

std::vector<std::uint8_t> TSmfTrack::Chunk(std::uint32_t endTick) const {
    std::vector<TEvent> events = Events;
    // The sort is stable, so events of equal tick and rank keep the order of the calls, which
    // matters when one controller depends on another.
    std::stable_sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) {
        return a.Tick != b.Tick ? a.Tick < b.Tick : a.Order < b.Order;
    });
    std::vector<std::uint8_t> body;
    std::uint32_t now = 0;
    for (const TEvent& event : events) {
        AppendVarLength(body, event.Tick - now);
        body.insert(body.end(), event.Bytes.begin(), event.Bytes.end());
        now = event.Tick;
    }
    // Pads the track to endTick. If the last event lies later, the delta is 0 and the track ends
    // there, since an unsigned difference must not go below zero.
    AppendVarLength(body, std::max(endTick, now) - now);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> chunk;
    AppendChunk(chunk, "MTrk", body);
    return chunk;
}

std::vector<std::uint8_t> SmfFile(int ticksPerQuarter, const std::vector<TSmfTrack>& tracks,
                                  std::uint32_t endTick) {
    std::vector<std::uint8_t> header;
    // Format 1 means the tracks play together, and they all receive the same endTick.
    AppendBigEndian(header, 1, 2);
    AppendBigEndian(header, static_cast<std::uint32_t>(tracks.size()), 2);
    AppendBigEndian(header, static_cast<std::uint32_t>(ticksPerQuarter), 2);
    std::vector<std::uint8_t> file;
    AppendChunk(file, "MThd", header);
    for (const TSmfTrack& track : tracks) {
        std::vector<std::uint8_t> chunk = track.Chunk(endTick);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}
