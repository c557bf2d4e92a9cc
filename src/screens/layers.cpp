// layers.cpp: the help card, the pause and the hold before the end, over the screen below.
#include "screens/layers.h"

#include "platform/bitmap.h"
#include "platform/keys.h"
#include "screens/context.h"
#include "screens/notes.h"

namespace {

// The pause note in the middle, clear of the head-up line and the banners.
constexpr std::int32_t PauseNoteTop = 112;

} // namespace

TGameScreen THelpLayer::Kind() const {
    return Ctx.Screens.Covered()->Kind();
}

bool THelpLayer::Key(std::uint16_t key) {
    if (key == vkF1 || key == vkEscape) {
        Ctx.Screens.Remove(*this);
    }
    return true;
}

bool THelpLayer::Click(std::int32_t x, std::int32_t y) {
    (void)x;
    (void)y;
    Ctx.Screens.Remove(*this);
    return true;
}

void THelpLayer::Draw(TScreenFrame& frame) {
    Ctx.Pictures.Help.Draw(frame.Bitmap);
}

bool TPauseLayer::Key(std::uint16_t key) {
    if (key == vkP || key == vkPause) {
        Ctx.Screens.Remove(*this);
        return true;
    }
    // Esc leaves the battle, and F1 opens the help over the pause.
    return key != vkEscape && key != vkF1;
}

bool TPauseLayer::Click(std::int32_t x, std::int32_t y) {
    (void)x;
    (void)y;
    return true;
}

void TPauseLayer::Draw(TScreenFrame& frame) {
    DrawNote(frame.Bitmap, GameFrameWidth / 2, PauseNoteTop, Ctx.Pictures.PauseNote, true);
}

TGameScreen TQuitHold::Kind() const {
    return Ctx.Screens.Covered()->Kind();
}

bool TQuitHold::Key(std::uint16_t key) {
    (void)key;
    return true;
}

bool TQuitHold::Click(std::int32_t x, std::int32_t y) {
    (void)x;
    (void)y;
    return true;
}

void TQuitHold::Update(bool held) {
    (void)held;
    if (Left > 0 && --Left == 0) {
        QuitRequested = true;
        Ctx.Screens.Remove(*this);
    }
}
