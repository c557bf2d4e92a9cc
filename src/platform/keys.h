// keys.h: the game's virtual-key codes, and the key-state table that arrow polling reads; the
// window keeps it from press and release events.
#pragma once

enum TVirtualKey : int {
    vkBack = 8,
    vkTab = 9,
    vkReturn = 13,
    vkShift = 16,
    vkControl = 17,
    vkMenu = 18, // Alt
    vkPause = 19,
    vkCapital = 20,
    vkEscape = 27,
    vkSpace = 32,
    vkPrior = 33,
    vkNext = 34,
    vkEnd = 35,
    vkHome = 36,
    vkLeft = 37,
    vkUp = 38,
    vkRight = 39,
    vkDown = 40,
    vkInsert = 45,
    vkDelete = 46,
    vk0 = 48, // digits 48 to 57 and letters 65 to 90 are their upper-case ASCII codes
    vkA = 65,
    vkF = 70,
    vkP = 80,
    vkR = 82,
    vkNumpad0 = 96, // keypad digits 96 to 105
    vkMultiply = 106,
    vkAdd = 107,
    vkSubtract = 109,
    vkDecimal = 110,
    vkDivide = 111,
    vkF1 = 112, // F1 to F24: 112 to 135
};

void SetKeyDown(int key, bool down);
bool IsKeyDown(int key);
void ReleaseAllKeys();
