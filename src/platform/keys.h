// keys.h: the key-state table that arrow polling reads; the window keeps it from press and release
// events. Keys are the game's virtual-key codes (27 Esc, 32 Space, 37 to 40 arrows, 96 keypad 0).
#pragma once

enum TVirtualKey : int {
    vkEscape = 27,
    vkSpace = 32,
    vkLeft = 37,
    vkUp = 38,
    vkRight = 39,
    vkDown = 40,
    vkNumpad0 = 96,
};

void SetKeyDown(int key, bool down);
bool IsKeyDown(int key);
void ReleaseAllKeys();
