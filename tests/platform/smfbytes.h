// smfbytes.h: Standard MIDI Files written byte by byte for tests, lies and all.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

inline void AppendBigEndian(TBytes& out, std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

inline TBytes SmfHeader(int format, int tracks, int division) {
    TBytes out{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    AppendBigEndian(out, static_cast<std::uint32_t>(format), 2);
    AppendBigEndian(out, static_cast<std::uint32_t>(tracks), 2);
    AppendBigEndian(out, static_cast<std::uint32_t>(division), 2);
    return out;
}

// An "MTrk" chunk around body; statedLength replaces the true length when it is not -1.
inline TBytes SmfTrack(const TBytes& body, std::int64_t statedLength = -1) {
    TBytes out{'M', 'T', 'r', 'k'};
    auto length = statedLength < 0 ? body.size() : static_cast<std::size_t>(statedLength);
    AppendBigEndian(out, static_cast<std::uint32_t>(length), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline TBytes SmfFile(const TBytes& header, std::initializer_list<TBytes> tracks) {
    TBytes out = header;
    for (const TBytes& track : tracks) {
        out.insert(out.end(), track.begin(), track.end());
    }
    return out;
}

// A tempo meta event after delta ticks (below 128).
inline TBytes SmfTempo(std::uint8_t delta, std::uint32_t microsecondsPerQuarter) {
    TBytes out{delta, 0xFF, 0x51, 0x03};
    AppendBigEndian(out, microsecondsPerQuarter, 3);
    return out;
}

inline TBytes Concat(std::initializer_list<TBytes> parts) {
    TBytes out;
    for (const TBytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}
