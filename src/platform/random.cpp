// random.cpp: the seedable uniform generator.
#include "platform/random.h"

#include <chrono>

int TRandom::Next(int n) {
    if (n <= 0) {
        return 0;
    }
    // Multiply-shift of one 32-bit draw: unlike std::uniform_int_distribution it gives the same
    // sequence with every standard library, so recorded seeds replay everywhere.
    std::uint64_t draw = Generator();
    return static_cast<int>((draw * static_cast<std::uint64_t>(n)) >> 32);
}

// Two draws of 16 bits, high half first, as the recorded rounds' seeds were always drawn.
std::uint32_t TRandom::NextSeed() {
    const auto high = static_cast<std::uint32_t>(Next(0x10000));
    return high << 16 | static_cast<std::uint32_t>(Next(0x10000));
}

std::uint32_t ClockSeed() {
    auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(now ^ (now >> 32));
}
