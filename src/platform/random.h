// random.h: the program's one seedable uniform generator, so a test or tool can replay a round.
#pragma once

#include <cstdint>

// A whole number from 0 to n - 1; 0 when n <= 0.
int Random(int n);
void RandSeed(std::uint32_t seed);
// Seeds from the clock.
void Randomize();
