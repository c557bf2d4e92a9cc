// _tgame.h: TGame, the screen state machine and owner of every long-lived game object.
#pragma once

#include <cstdint>
#include <stdexcept>

class TCanvas;

// Raised by TGame's constructor when an asset file is missing or damaged; the message names it.
class EStartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TGame {
public:
    TGame();
    ~TGame();
    TGame(const TGame&) = delete;
    TGame& operator=(const TGame&) = delete;

    void Click(std::int32_t x, std::int32_t y);
    void KeyDown(std::uint16_t key);
    // Checks the end of a battle, composes the frame and copies it onto canvas.
    void Compose(TCanvas& canvas);
};

// Set by the menu button "Exit"; the frame loop ends the program on the next frame.
extern bool QuitRequested;
