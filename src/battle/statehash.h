// statehash.h: one number for the whole state of a battle, to tell two runs of a round apart.
#pragma once

#include <cstdint>

class Tmanager;

// FNV-1a over every field of the battle's state that a frame can change; the same state gives the
// same number in every build.
std::uint64_t StateHash(const Tmanager& manager);
