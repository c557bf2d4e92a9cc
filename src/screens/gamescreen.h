// gamescreen.h: TGameScreen, the six screens of the game, which the buttons, the screens and the
// window share; the frame they fill is graphics/framesize.h.
#pragma once

#include "graphics/framesize.h"

#include <cstdint>

enum class TGameScreen : std::uint8_t {
    gsMenu = 0,
    gsBattle = 1,
    gsGameOver = 2,
    gsRoundWon = 3,
    gsRecords = 4,
    // Between the rounds of a two-player match, and at its end.
    gsMatch = 5,
};
using enum TGameScreen;
