// padcontrol.h: what a pad does on each screen: on the screens with buttons it moves their focus
// and presses the focused one; elsewhere its buttons are the game's keys.
#pragma once

#include "platform/gamepad.h"

#include <cstdint>

class TGame;

// The presses of one frame, before the held arrows are polled. On the menu and the result screens
// up and down move the focus, A or Start presses the focused button as a click at its centre, B or
// Back is Esc, X watches the round again (R). Everywhere else the d-pad and the stick are the
// arrows, A fires (Space), Start pauses (P), Back is Esc (B too, but not in battle, where a stray
// press would throw the round away), and the shoulder buttons choose the previous or next weapon
// that can be chosen ('1' to '4'). Y is help (F1) on every screen. Any press shows the focus for
// good.
void PadToGame(TGame& game, const TPadInput& input);

// Whether the pad holds the arrow key's direction, for the frame's polling of held arrows.
bool PadHoldsArrow(const TPadInput& input, std::uint16_t key);
