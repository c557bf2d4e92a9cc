// keymap.h: the one place where Qt keys become the game's virtual-key codes.
#pragma once

#include <Qt>

#include <cstdint>

// The virtual-key code of a Qt key, or 0 for keys the game has no code for. Keypad digits count
// as keypad keys only with Qt::KeypadModifier (keypad 0 is 96).
std::uint16_t VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers);
