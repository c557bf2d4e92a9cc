// profilerec.h: a player's counters and the 328-byte record of a profile file, byte for byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct TProfileStats {
    std::int32_t TotalWins = 0;
    std::int32_t TotalPoints = 0;
    std::int32_t TotalWins2 = 0;
    std::int32_t TotalLosses = 0;
    std::int32_t Reserved1 = 0;
    std::int32_t Reserved2 = 0;
    std::int32_t GameRound = 0;
    std::int32_t GamePoints = 0;
    std::int32_t GameWins = 0;

    bool operator==(const TProfileStats&) const = default;
};

// Layout: the nine counters as little-endian int32 (0..35), the digest as a length byte and 32
// characters (36..68), the lower-cased name as a length byte and 255 characters (69..324), three
// fill bytes. Bytes past a string's length and the fill carry nothing.
struct TProfileRec {
    static constexpr std::size_t Size = 328;
    static constexpr std::size_t HashCapacity = 32;
    static constexpr std::size_t NameCapacity = 255;

    TProfileStats Stats;
    std::string Hash; // at most HashCapacity characters
    std::string Name; // at most NameCapacity characters
};

using TProfileBytes = std::array<std::uint8_t, TProfileRec::Size>;

// Strings longer than their field are cut to it; every unused byte is 0.
TProfileBytes EncodeProfileRec(const TProfileRec& rec);
// Returns false, rec untouched, when fewer than Size bytes are given; bytes past Size are not
// looked at. A length byte beyond its field's capacity is read as the capacity.
bool DecodeProfileRec(std::span<const std::uint8_t> bytes, TProfileRec& rec);

// Only "A" to "Z" change; every other byte (Windows-1251 letters included) stays as it is.
std::string LowerCaseLatin(std::string_view text);
