// screen.h: TScreen, what one screen of the game does with a key, a click, a frame and the frame's
// picture; the screens lie on a stack (screenstack.h), the top one hearing the input first.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/canvas.h"
#include "screens/gamescreen.h"

class TBitmap;
class TBT;
class TCanvas;

// Where a screen composes: the frame bitmap that the window is shown from, the 32-bit picture of
// the battle, and the window's surface itself, which a battle that nothing covers may fill
// straight away.
struct TScreenFrame {
    TBitmap& Bitmap;
    TBT& Image;
    TCanvas& Surface;
    // The surface still holds the live battle's kept picture as its last frame left it, so only
    // what changed since need reach it.
    bool& SurfaceKeepsBattle;
    // Where this frame changed the surface.
    std::vector<TRect>& Changed;
    // Nothing is drawn over the screen after it.
    bool Last = true;
    // The picture moved on this frame, whether or not it looks new.
    bool Moved = false;
    // The surface already holds the frame.
    bool OnSurface = false;
};

class TScreen {
public:
    virtual ~TScreen() = default;

    // Which screen this is, for the buttons and the pad; a layer over another answers for the
    // one below it.
    virtual TGameScreen Kind() const = 0;
    // Drawn over the screen below it, which stays on the stack.
    virtual bool Layer() const { return false; }
    // True when the screen took the key; else the screen below hears it.
    virtual bool Key(std::uint16_t key) = 0;
    virtual bool Click(std::int32_t x, std::int32_t y) = 0;
    // Once a composed frame, before anything is drawn; held when a layer above holds the game.
    virtual void Update(bool held) { (void)held; }
    // A layer that stops the game below it from moving on.
    virtual bool Holds() const { return false; }
    virtual void Draw(TScreenFrame& frame) = 0;
    // The player went to another window.
    virtual void FocusLost() {}
    // A layer that belongs to one screen goes when that screen goes.
    virtual const TScreen* BoundTo() const { return nullptr; }
};
