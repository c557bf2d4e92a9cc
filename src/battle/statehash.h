// statehash.h: the state hash of a battle and its fields by name, both read from one list of
// every value a frame depends on, so the two can never disagree.
#pragma once

#include "battle/battle.h"

#include <cstdint>
#include <vector>

class TBT;
class Tmanager;

// 64-bit FNV-1a over every field of the list, a whole 64-bit word at a time: each step is a
// one-to-one map of the running value, so a single field that differs always changes the result.
// The same state gives the same number in every build; allocates nothing.
std::uint64_t StateHash(const Tmanager& manager);
// The same list, each field with its name ("Left.X", "Shells[2].Y", "Random.Draws").
std::vector<TStateField> StateFields(const Tmanager& manager);
// The digest of a ground mask that the hash takes in place of its pixels.
std::uint64_t GroundDigestOf(const TBT& mask);
