// keymap.h: the one place where Qt keys become the game's virtual-key codes, or the window's own
// keys, which the game never sees.
#pragma once

#include <Qt>

#include <cstdint>

// The virtual-key code of a Qt key, or 0 for keys the game has no code for. Keypad digits count
// as keypad keys only with Qt::KeypadModifier (keypad 0 is 96).
std::uint16_t VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers);

// The keys of the window itself, handled before the game's: zoom in and out, full screen.
enum TWindowKey { wkNone, wkZoomIn, wkZoomOut, wkFullScreen };

// Ctrl with Plus (or "=", Plus's unshifted key) zooms in, Ctrl with Minus zooms out, on either
// keyboard part; F11 switches full screen.
TWindowKey WindowKeyFromQt(int key, Qt::KeyboardModifiers modifiers);
