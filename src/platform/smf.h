// smf.h: a Standard MIDI File read into one time-ordered list of events with their times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A channel message with its data bytes (0 where the message has fewer), or a meta event: status
// 0xFF with its type as Data1. System exclusive messages are read past and not listed.
struct TSmfEvent {
    std::int64_t Time = 0; // microseconds from the start of the song
    std::uint8_t Status = 0;
    std::uint8_t Data1 = 0;
    std::uint8_t Data2 = 0;
};

struct TSmfSong {
    std::vector<TSmfEvent> Events; // in time order; at one time, in track order
    std::int64_t Length = 0;       // microseconds until the last track has ended
};

// Formats 0 and 1 (a format 2 file is played as if its tracks ran together). Tempo changes in any
// track apply to all. A track whose bytes run out, break the rules or set a tempo of 0 ends at the
// bad event; a file without a valid header gives an empty song. Never reads outside bytes.
TSmfSong ParseSmf(const std::uint8_t* bytes, std::size_t size);
