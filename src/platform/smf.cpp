// smf.cpp: reading Standard MIDI Files. Every read is checked against the bytes that are there,
// since a song file may lie about the lengths of its chunks and events.
#include "platform/smf.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t DefaultTempo = 500000; // microseconds per quarter note: 120 bpm
constexpr std::uint8_t MetaStatus = 0xFF;
constexpr std::uint8_t MetaEndOfTrack = 0x2F;
constexpr std::uint8_t MetaTempo = 0x51;
// Far beyond any song, yet far from overflowing when a frame's time is added to it.
constexpr double MaxTime = 1e18;

class TReader {
public:
    TReader(const std::uint8_t* bytes, std::size_t size) : Bytes(bytes), Size(size) {}

    std::size_t Remaining() const { return Size - Position; }
    const std::uint8_t* Here() const { return Bytes + Position; }

    bool Byte(std::uint8_t& value) {
        if (Position >= Size) {
            return false;
        }
        value = Bytes[Position++];
        return true;
    }

    // A variable-length quantity has at most four bytes.
    bool Vlq(std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!Byte(b)) {
                return false;
            }
            value = (value << 7) | (b & 0x7Fu);
            if ((b & 0x80) == 0) {
                return true;
            }
        }
        return false;
    }

    bool Skip(std::size_t count) {
        if (count > Remaining()) {
            return false;
        }
        Position += count;
        return true;
    }

    std::uint32_t BigEndian(std::size_t offset, std::size_t count) const {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            value = (value << 8) | Bytes[Position + offset + i];
        }
        return value;
    }

private:
    const std::uint8_t* Bytes;
    std::size_t Size;
    std::size_t Position = 0;
};

struct TTickEvent {
    std::uint64_t Tick;
    std::uint32_t Tempo; // a tempo meta event's new tempo; 0 for every other event
    TSmfEvent Event;
};

int DataBytes(std::uint8_t status) {
    std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

bool ReadChannelMessage(TReader& reader, std::uint8_t status, std::uint8_t first, bool running,
                        TSmfEvent& event) {
    event.Status = status;
    event.Data1 = first;
    if (!running && !reader.Byte(event.Data1)) {
        return false;
    }
    if (event.Data1 >= 0x80) {
        return false;
    }
    if (DataBytes(status) == 2 && (!reader.Byte(event.Data2) || event.Data2 >= 0x80)) {
        return false;
    }
    return true;
}

// A meta event; tempo is set for a tempo change. A tempo of 0 would put the rest of the song at
// one instant, so it counts as a bad event.
bool ReadMeta(TReader& reader, TSmfEvent& event, std::uint32_t& tempo) {
    std::uint32_t length = 0;
    event.Status = MetaStatus;
    if (!reader.Byte(event.Data1) || !reader.Vlq(length) || length > reader.Remaining()) {
        return false;
    }
    tempo = 0;
    if (event.Data1 == MetaTempo) {
        if (length < 3) {
            return false;
        }
        tempo = reader.BigEndian(0, 3);
        if (tempo == 0) {
            return false;
        }
    }
    return reader.Skip(length);
}

// Appends the track's events; returns the tick at which the track ends.
std::uint64_t ReadTrack(TReader reader, std::vector<TTickEvent>& events) {
    std::uint64_t tick = 0;
    std::uint8_t runningStatus = 0;
    for (;;) {
        std::uint32_t delta = 0;
        std::uint8_t first = 0;
        if (!reader.Vlq(delta) || !reader.Byte(first)) {
            return tick;
        }
        TTickEvent item{tick + delta, 0, {}};
        bool running = first < 0x80;
        std::uint8_t status = running ? runningStatus : first;
        if (status == 0) {
            return tick;
        }
        if (status < 0xF0) {
            runningStatus = status;
            if (!ReadChannelMessage(reader, status, first, running, item.Event)) {
                return tick;
            }
            events.push_back(item);
            tick = item.Tick;
            continue;
        }
        // System exclusive and meta events end any running status.
        runningStatus = 0;
        std::uint32_t length = 0;
        if (status == 0xF0 || status == 0xF7) {
            if (!reader.Vlq(length) || !reader.Skip(length)) {
                return tick;
            }
        } else if (status != MetaStatus || !ReadMeta(reader, item.Event, item.Tempo)) {
            return tick;
        } else {
            events.push_back(item);
        }
        tick = item.Tick;
        if (status == MetaStatus && item.Event.Data1 == MetaEndOfTrack) {
            return tick;
        }
    }
}

// Microseconds per tick from the division word, for a tempo; 0 when the division is unusable.
double TickLength(std::uint16_t division, std::uint32_t tempo) {
    if ((division & 0x8000) == 0) {
        return division == 0 ? 0.0 : static_cast<double>(tempo) / division;
    }
    // Time-code division: frames per second (stored negative) times ticks per frame; no tempo.
    int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
    int ticksPerFrame = division & 0xFF;
    return framesPerSecond * ticksPerFrame <= 0 ? 0.0 : 1e6 / (framesPerSecond * ticksPerFrame);
}

std::int64_t ToTime(double microseconds) {
    return static_cast<std::int64_t>(std::min(microseconds, MaxTime));
}

TSmfSong Timed(std::vector<TTickEvent>& events, std::uint64_t endTick, std::uint16_t division) {
    // Events were appended track by track, so a stable sort keeps track order at one tick.
    std::stable_sort(events.begin(), events.end(),
                     [](const TTickEvent& a, const TTickEvent& b) { return a.Tick < b.Tick; });
    bool timeCode = (division & 0x8000) != 0;
    double tickLength = TickLength(division, DefaultTempo);
    double time = 0;
    std::uint64_t lastTick = 0;
    TSmfSong song;
    song.Events.reserve(events.size());
    for (TTickEvent& item : events) {
        time += static_cast<double>(item.Tick - lastTick) * tickLength;
        lastTick = item.Tick;
        item.Event.Time = ToTime(time);
        song.Events.push_back(item.Event);
        if (item.Tempo != 0 && !timeCode) {
            tickLength = TickLength(division, item.Tempo);
        }
    }
    song.Length = ToTime(time + static_cast<double>(endTick - lastTick) * tickLength);
    return song;
}

} // namespace

TSmfSong ParseSmf(const std::uint8_t* bytes, std::size_t size) {
    TReader reader(bytes, size);
    if (size < 14 || std::memcmp(bytes, "MThd", 4) != 0) {
        return {};
    }
    std::uint32_t headerLength = reader.BigEndian(4, 4);
    auto format = static_cast<std::uint16_t>(reader.BigEndian(8, 2));
    auto trackCount = static_cast<std::uint16_t>(reader.BigEndian(10, 2));
    auto division = static_cast<std::uint16_t>(reader.BigEndian(12, 2));
    if (headerLength < 6 || format > 2 || TickLength(division, DefaultTempo) == 0.0 ||
        !reader.Skip(8) || !reader.Skip(headerLength)) {
        return {};
    }
    std::vector<TTickEvent> events;
    std::uint64_t endTick = 0;
    for (int tracks = 0; tracks < trackCount && reader.Remaining() >= 8;) {
        bool isTrack = std::memcmp(reader.Here(), "MTrk", 4) == 0;
        std::size_t length = std::min<std::size_t>(reader.BigEndian(4, 4), reader.Remaining() - 8);
        reader.Skip(8);
        if (isTrack) {
            endTick = std::max(endTick, ReadTrack(TReader(reader.Here(), length), events));
            ++tracks;
        }
        reader.Skip(length);
    }
    return Timed(events, endTick, division);
}
