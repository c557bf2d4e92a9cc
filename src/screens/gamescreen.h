// gamescreen.h: TGameScreen, the five screens of the game; the buttons and TGame share it.
#pragma once

#include <cstdint>

enum TGameScreen : std::uint8_t {
    gsMenu = 0,
    gsBattle = 1,
    gsGameOver = 2,
    gsRoundWon = 3,
    gsRecords = 4,
};
