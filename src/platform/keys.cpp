// keys.cpp: the key-state table read by arrow polling.
#include "platform/keys.h"

#include <array>

namespace {
// One pressed flag for each key code from 0 to 255, shared by the whole program; a code outside
// that range is ignored when set and reads as not pressed.
std::array<bool, 256> KeyState{};
}

void SetKeyDown(int key, bool down) {
    if (key >= 0 && key < static_cast<int>(KeyState.size())) {
        KeyState[static_cast<std::size_t>(key)] = down;
    }
}

bool IsKeyDown(int key) {
    return key >= 0 && key < static_cast<int>(KeyState.size()) &&
           KeyState[static_cast<std::size_t>(key)];
}

void ReleaseAllKeys() {
    KeyState.fill(false);
}
