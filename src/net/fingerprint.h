// fingerprint.h: a number that two builds share only when they compute rounds the same way.
#pragma once

#include "battle/battle.h"

#include <cstdint>
#include <memory>

// Plays a fixed round with fixed input headless and returns the battle's hash at its end: a
// compiler, a library or an asset that changes any step of a round changes it. Takes a fraction
// of a second; computed once at start-up.
std::uint64_t RoundsFingerprint(std::shared_ptr<const TBattleArt> art);
