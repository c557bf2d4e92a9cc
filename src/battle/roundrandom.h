// roundrandom.h: the battle's own generator, started from a round's seed, so that a round is its
// seed and the player's input.
#pragma once

#include "platform/random.h"

#include <cstdint>

class TRoundRandom {
public:
    // Starts the sequence of a round from its seed; Seeded tells which.
    void Seed(std::uint32_t seed) {
        RoundSeed = seed;
        Landscapes = 0;
        Restart(seed);
    }
    std::uint32_t Seeded() const { return RoundSeed; }
    int Next(int n) {
        ++Draws;
        return Generator.Next(n);
    }
    // Every landscape starts a sequence of its own, derived from the round's seed and the number
    // of landscapes made since, as the terrain generator re-seeds before each landscape.
    void SeedLandscape() { Restart(RoundSeed + 0x9E3779B9u * ++Landscapes); }

    // The generator's whole state in three numbers: the seed of the running sequence and the draws
    // taken from it determine every later draw. Next takes exactly one draw of the engine.
    std::uint32_t SequenceSeed() const { return Sequence; }
    std::uint32_t LandscapesMade() const { return Landscapes; }
    std::uint64_t DrawsTaken() const { return Draws; }

private:
    TRandom Generator;
    std::uint32_t RoundSeed = 0;
    std::uint32_t Landscapes = 0;
    std::uint32_t Sequence = 0;
    std::uint64_t Draws = 0;

    void Restart(std::uint32_t seed) {
        Sequence = seed;
        Draws = 0;
        Generator.Seed(seed);
    }
};
