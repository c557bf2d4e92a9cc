// gamescreen.h: TGameScreen, the six screens of the game, and the size of the frame they fill;
// the buttons, TGame and the window share them.
#pragma once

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

// Every screen is composed into a frame of this size, and the window shows it unscaled.
constexpr std::int32_t GameFrameWidth = 684;
constexpr std::int32_t GameFrameHeight = 320;
