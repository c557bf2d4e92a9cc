// random.cpp: the program's one uniform generator.
#include "platform/random.h"

#include <chrono>

namespace {
TRandom Generator;
std::optional<std::uint32_t> ReplaySeed;
std::uint32_t ReplayCalls = 0;
} // namespace

int TRandom::Next(int n) {
    if (n <= 0) {
        return 0;
    }
    // Multiply-shift of one 32-bit draw: unlike std::uniform_int_distribution it gives the same
    // sequence with every standard library, so recorded seeds replay everywhere.
    std::uint64_t draw = Generator();
    return static_cast<int>((draw * static_cast<std::uint64_t>(n)) >> 32);
}

std::uint32_t ClockSeed() {
    auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(now ^ (now >> 32));
}

int Random(int n) {
    return Generator.Next(n);
}

void RandSeed(std::uint32_t seed) {
    Generator.Seed(seed);
}

void Randomize() {
    if (ReplaySeed) {
        RandSeed(*ReplaySeed + 0x9E3779B9u * ++ReplayCalls);
        return;
    }
    RandSeed(ClockSeed());
}

void SetReplaySeed(std::optional<std::uint32_t> seed) {
    ReplaySeed = seed;
    ReplayCalls = 0;
    if (seed) {
        RandSeed(*seed);
    }
}
