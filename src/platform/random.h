// random.h: the program's one seedable uniform generator, so a test or tool can replay a round.
#pragma once

#include <cstdint>
#include <optional>
#include <random>

// One seedable sequence of uniform draws. The game's draws go through the one behind Random; an
// owner that must not disturb a round's sequence (the music's song choice) keeps its own.
class TRandom {
public:
    explicit TRandom(std::uint32_t seed = 0) : Generator(seed) {}
    // A whole number from 0 to n - 1; 0 when n <= 0.
    int Next(int n);
    void Seed(std::uint32_t seed) { Generator.seed(seed); }

private:
    std::mt19937 Generator;
};

// A seed from the high-resolution clock.
std::uint32_t ClockSeed();

// A whole number from 0 to n - 1; 0 when n <= 0.
int Random(int n);
void RandSeed(std::uint32_t seed);
// Seeds from the clock, or, in replay mode, from the replay seed and the number of earlier calls,
// so that the re-seeding inside every landscape repeats exactly.
void Randomize();
// Replay mode for tests and tools: RandSeed(seed) now, and every later Randomize is derived from
// it. std::nullopt returns to the clock.
void SetReplaySeed(std::optional<std::uint32_t> seed);
