// profilerec.cpp: encoding and decoding of the profile record.
#include "profile/profilerec.h"

#include <algorithm>

namespace {

constexpr std::size_t StatsOffset = 0;
// Nine counters of 4 bytes fill 0 to 35. The digest's length byte is at 36, and the name's at 36 +
// 1 + 32 = 69.
constexpr std::size_t HashOffset = 36;
constexpr std::size_t NameOffset = HashOffset + 1 + TProfileRec::HashCapacity;
constexpr std::size_t StatsCount = 9;
static_assert(NameOffset + 1 + TProfileRec::NameCapacity + 3 == TProfileRec::Size);
// Fails to compile if a counter is added to the struct without changing the count, which would
// shift every later field of the file.
static_assert(sizeof(TProfileStats) == StatsCount * 4);

// The counters in file order, so the table of fields exists once.
std::array<std::int32_t*, StatsCount> Fields(TProfileStats& s) {
    // Pointers into s, so the same table serves writing and reading; they are valid only as long
    // as s is.
    return {&s.TotalWins, &s.TotalPoints, &s.TotalWins2, &s.TotalLosses, &s.Reserved1,
            &s.Reserved2, &s.GameRound,   &s.GamePoints, &s.GameWins};
}

void PutInt32(TProfileBytes& bytes, std::size_t at, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    // Shifts put the low byte first whatever the machine's byte order: 258 is stored as 2, 1, 0,
    // 0.
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
}

std::int32_t GetInt32(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t u = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        u |= std::uint32_t(bytes[at + i]) << (8 * i);
    }
    return static_cast<std::int32_t>(u);
}

void PutShortString(TProfileBytes& bytes, std::size_t at, std::size_t capacity,
                    std::string_view text) {
    // The cut keeps the length within its byte and the copy within the field. Bytes after the text
    // are not written, so the caller must have zeroed them.
    const std::size_t length = std::min(text.size(), capacity);
    bytes[at] = static_cast<std::uint8_t>(length);
    std::copy_n(text.begin(), length, bytes.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

std::string GetShortString(std::span<const std::uint8_t> bytes, std::size_t at,
                           std::size_t capacity) {
    // A digest length of 40 is read as 32, so the copy stays in its field; the caller has already
    // checked the record's size.
    const std::size_t length = std::min<std::size_t>(bytes[at], capacity);
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(at + 1);
    return std::string(first, first + static_cast<std::ptrdiff_t>(length));
}

} // namespace

TProfileBytes EncodeProfileRec(const TProfileRec& rec) {
    TProfileBytes bytes{};
    // A copy, because Fields hands out pointers to non-const counters and rec is const.
    TProfileStats stats = rec.Stats;
    std::size_t at = StatsOffset;
    for (const std::int32_t* field : Fields(stats)) {
        PutInt32(bytes, at, *field);
        at += 4;
    }
    PutShortString(bytes, HashOffset, TProfileRec::HashCapacity, rec.Hash);
    PutShortString(bytes, NameOffset, TProfileRec::NameCapacity, rec.Name);
    return bytes;
}

bool DecodeProfileRec(std::span<const std::uint8_t> bytes, TProfileRec& rec) {
    // Tested before anything is assigned, which keeps rec whole on failure and every fixed offset
    // below in range.
    if (bytes.size() < TProfileRec::Size) {
        return false;
    }
    std::size_t at = StatsOffset;
    for (std::int32_t* field : Fields(rec.Stats)) {
        *field = GetInt32(bytes, at);
        at += 4;
    }
    rec.Hash = GetShortString(bytes, HashOffset, TProfileRec::HashCapacity);
    rec.Name = GetShortString(bytes, NameOffset, TProfileRec::NameCapacity);
    return true;
}

std::string LowerCaseLatin(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}
