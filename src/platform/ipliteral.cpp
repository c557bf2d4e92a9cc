// ipliteral.cpp: the address forms the C library reads, so no name is ever looked up.
#include "platform/ipliteral.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace {

// Longer than any address's text form: an IPv6 address with an IPv4 tail takes 45 characters.
constexpr std::size_t MaxLiteral = 45;

bool HostV4(const std::array<std::uint8_t, 16>& bytes) {
    const bool unspecified = bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0;
    const bool multicast = bytes[0] >= 224 && bytes[0] <= 239;
    const bool broadcast = bytes[0] == 255 && bytes[1] == 255 && bytes[2] == 255 && bytes[3] == 255;
    return !unspecified && !multicast && !broadcast;
}

bool HostV6(const std::array<std::uint8_t, 16>& bytes) {
    const bool unspecified =
        std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
    return !unspecified && bytes[0] != 0xFF;
}

} // namespace

bool IsHostAddressLiteral(std::string_view text) {
    if (text.empty() || text.size() > MaxLiteral) {
        return false;
    }
    const std::string terminated(text);
    std::array<std::uint8_t, 16> bytes{};
    if (inet_pton(AF_INET, terminated.c_str(), bytes.data()) == 1) {
        return HostV4(bytes);
    }
    return inet_pton(AF_INET6, terminated.c_str(), bytes.data()) == 1 && HostV6(bytes);
}
