// aim.h: the aim shown to the player: the barrel's angle in degrees beside the tank, a mark where
// the player's last shell came down, and an arrow under the head-up text over a shell above the
// picture.
#pragma once

#include "battle/entities.h"
#include "battle/flight.h"

#include <cstdint>
#include <optional>

// What the aim remembers of the player's shells. Only the aim's drawing reads it: it is no part of
// the battle's state, of a round's start or of the state hash, and it is forgotten at each round's
// intro.
struct TAimTrack {
    // The player's shell in flight where it was last seen; empty while none flies.
    std::optional<TPointF> Flying;
    // Where the player's last shell of the round came down.
    std::optional<TPointF> Landing;
};

// The barrel's world angle in whole degrees, as the player reads it: 0 level towards the side the
// tank faces (the enemy's), 90 straight up, 180 level behind; below the horizon negative, so the
// value runs from -179 to 180.
std::int32_t AimDegrees(const TTank& tank);
