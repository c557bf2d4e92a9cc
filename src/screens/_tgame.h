// _tgame.h: TGame, the screen state machine and owner of every long-lived game object.
#pragma once

#include <cstdint>

class TCanvas;

class TGame {
public:
    // Raises EAssetError (graphics/asseterror.h) when an asset file is missing, damaged or
    // incomplete; the message names the file.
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
