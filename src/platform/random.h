// random.h: the seedable uniform generator behind every random draw, so a test or tool can replay a
// round.
#pragma once

#include <cstdint>
#include <random>

// One seedable sequence of uniform draws. Each owner keeps its own: a battle draws from the one its
// round's seed started, the game's round seeds and the music's song choice from others, so that no
// owner's draws disturb another's sequence.
class TRandom {
public:
    explicit TRandom(std::uint32_t seed = 0) : Generator(seed) {}
    // A whole number from 0 to n - 1; 0 when n <= 0.
    int Next(int n);
    // A fresh seed of 32 bits for whatever is seeded from this sequence.
    std::uint32_t NextSeed();
    void Seed(std::uint32_t seed) { Generator.seed(seed); }

private:
    std::mt19937 Generator;
};

// A seed from the high-resolution clock.
std::uint32_t ClockSeed();
