// keymap.cpp: Qt keys to virtual-key codes.
#include "app/keymap.h"

#include <unordered_map>

namespace {

const std::unordered_map<int, std::uint16_t>& NamedKeys() {
    static const std::unordered_map<int, std::uint16_t> keys = {
        {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},      {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
        {Qt::Key_Shift, 16},    {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},    {Qt::Key_Pause, 19},
        {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27},  {Qt::Key_Space, 32},  {Qt::Key_PageUp, 33},
        {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},     {Qt::Key_Home, 36},   {Qt::Key_Left, 37},
        {Qt::Key_Up, 38},       {Qt::Key_Right, 39},   {Qt::Key_Down, 40},   {Qt::Key_Insert, 45},
        {Qt::Key_Delete, 46},
    };
    return keys;
}

// The keypad's own operator keys; digits are handled by range.
const std::unordered_map<int, std::uint16_t>& KeypadKeys() {
    static const std::unordered_map<int, std::uint16_t> keys = {
        {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
        {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
    };
    return keys;
}

} // namespace

std::uint16_t VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) {
            return static_cast<std::uint16_t>(96 + (key - Qt::Key_0));
        }
        if (auto it = KeypadKeys().find(key); it != KeypadKeys().end()) {
            return it->second;
        }
    }
    if (auto it = NamedKeys().find(key); it != NamedKeys().end()) {
        return it->second;
    }
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        return static_cast<std::uint16_t>(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return static_cast<std::uint16_t>(112 + (key - Qt::Key_F1));
    }
    return 0;
}
