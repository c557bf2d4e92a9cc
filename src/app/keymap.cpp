// keymap.cpp: Qt keys to virtual-key codes.
#include "app/keymap.h"

#include "platform/keys.h"

#include <unordered_map>

namespace {

// Translates Qt key codes by tables for the named keys and by arithmetic for digits, letters and
// function keys. VirtualKeyFromQt tries the keypad's meanings first and then the general ones,
// while WindowKeyFromQt separately picks out the window's own keys. The tables are built on first
// use and stay unchanged afterwards.
const std::unordered_map<int, std::uint16_t>& NamedKeys() {
    static const std::unordered_map<int, std::uint16_t> keys = {
        {Qt::Key_Backspace, vkBack}, {Qt::Key_Tab, vkTab},       {Qt::Key_Return, vkReturn},
        {Qt::Key_Enter, vkReturn},   {Qt::Key_Shift, vkShift},   {Qt::Key_Control, vkControl},
        {Qt::Key_Alt, vkMenu},       {Qt::Key_Pause, vkPause},   {Qt::Key_CapsLock, vkCapital},
        {Qt::Key_Escape, vkEscape},  {Qt::Key_Space, vkSpace},   {Qt::Key_PageUp, vkPrior},
        {Qt::Key_PageDown, vkNext},  {Qt::Key_End, vkEnd},       {Qt::Key_Home, vkHome},
        {Qt::Key_Left, vkLeft},      {Qt::Key_Up, vkUp},         {Qt::Key_Right, vkRight},
        {Qt::Key_Down, vkDown},      {Qt::Key_Insert, vkInsert}, {Qt::Key_Delete, vkDelete},
    };
    return keys;
}

// The keypad's own operator keys; digits are handled by range.
const std::unordered_map<int, std::uint16_t>& KeypadKeys() {
    static const std::unordered_map<int, std::uint16_t> keys = {
        {Qt::Key_Asterisk, vkMultiply}, {Qt::Key_Plus, vkAdd},      {Qt::Key_Minus, vkSubtract},
        {Qt::Key_Period, vkDecimal},    {Qt::Key_Comma, vkDecimal}, {Qt::Key_Slash, vkDivide},
    };
    return keys;
}

} // namespace

std::uint16_t VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) {
            return static_cast<std::uint16_t>(vkNumpad0 + (key - Qt::Key_0));
        }
        // A keypad key missing from this table goes on to the general lookup: keypad Enter becomes
        // vkReturn there, and a keypad arrow the same code as the plain arrow.
        if (auto it = KeypadKeys().find(key); it != KeypadKeys().end()) {
            return it->second;
        }
    }
    if (auto it = NamedKeys().find(key); it != NamedKeys().end()) {
        return it->second;
    }
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        // Qt numbers these keys by their ASCII characters, as virtual-key codes do, so Key_A is 65
        // in both.
        return static_cast<std::uint16_t>(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return static_cast<std::uint16_t>(vkF1 + (key - Qt::Key_F1));
    }
    return 0;
}

TWindowKey WindowKeyFromQt(int key, Qt::KeyboardModifiers modifiers) {
    // Tested before the Ctrl check, so F11 works with or without modifiers.
    if (key == Qt::Key_F11) {
        return wkFullScreen;
    }
    if (!modifiers.testFlag(Qt::ControlModifier)) {
        return wkNone;
    }
    if (key == Qt::Key_Plus || key == Qt::Key_Equal) {
        return wkZoomIn;
    }
    return key == Qt::Key_Minus ? wkZoomOut : wkNone;
}
