// keymap_test.cpp: Qt keys to the game's virtual-key codes, and the window's own keys.
#include "app/keymap.h"

#include <gtest/gtest.h>

#include <vector>

// Checks two lookups that each take a Qt key with its modifiers. VirtualKeyFromQt gives the code
// the game works with, or 0 for a key without one; WindowKeyFromQt picks out the few combinations
// the window keeps for itself and gives wkNone for the rest. They meet at the plus key: with Ctrl
// it zooms the window, while the keypad's plus without Ctrl stays the game's 107.
TEST(VirtualKeyFromQt, GameKeysAndCommonKeys) {
    struct TCase {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int Expected;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    // The keypad modifier decides between codes: Key_0 is 48 on the main row but 96 on the keypad,
    // with or without Shift. Plus has a code on the keypad only. Letters give the code of the
    // capital, so A is 65 without Shift too.
    const std::vector<TCase> cases = {
        {Qt::Key_Escape, none, 27},
        {Qt::Key_Left, none, 37},
        {Qt::Key_Up, none, 38},
        {Qt::Key_Right, none, 39},
        {Qt::Key_Down, none, 40},
        {Qt::Key_Left, keypad, 37}, // keypad arrows with Num Lock off
        {Qt::Key_0, keypad, 96},
        {Qt::Key_0, keypad | Qt::ShiftModifier, 96},
        {Qt::Key_9, keypad, 105},
        {Qt::Key_Plus, keypad, 107},
        {Qt::Key_Enter, keypad, 13},
        {Qt::Key_0, none, 48},
        {Qt::Key_9, none, 57},
        {Qt::Key_A, none, 65},
        {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_Space, none, 32},
        {Qt::Key_Return, none, 13},
        {Qt::Key_F1, none, 112},
        {Qt::Key_F12, none, 123},
        {Qt::Key_Plus, none, 0},
        {Qt::Key_Exclam, none, 0},
        {Qt::Key_unknown, none, 0},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(VirtualKeyFromQt(c.Key, c.Modifiers), c.Expected) << std::hex << c.Key;
    }
}

TEST(WindowKeyFromQt, ZoomWithCtrlPlusAndMinusAndFullScreenWithF11) {
    struct TCase {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        TWindowKey Expected;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // On a US keyboard plus is Shift with the equals key, so Ctrl with that key can arrive as
    // Key_Equal or as Key_Plus with Shift; both must zoom in.
    const std::vector<TCase> cases = {
        {Qt::Key_Plus, ctrl, wkZoomIn},
        {Qt::Key_Plus, ctrl | Qt::ShiftModifier, wkZoomIn},
        {Qt::Key_Equal, ctrl, wkZoomIn},
        {Qt::Key_Plus, ctrl | Qt::KeypadModifier, wkZoomIn},
        {Qt::Key_Minus, ctrl, wkZoomOut},
        {Qt::Key_Minus, ctrl | Qt::KeypadModifier, wkZoomOut},
        {Qt::Key_F11, Qt::NoModifier, wkFullScreen},
        {Qt::Key_Plus, Qt::KeypadModifier, wkNone}, // the game's keypad plus
        {Qt::Key_Minus, Qt::NoModifier, wkNone},
        {Qt::Key_Equal, Qt::NoModifier, wkNone},
        {Qt::Key_Escape, Qt::NoModifier, wkNone}, // Esc stays the game's
        {Qt::Key_0, ctrl | Qt::KeypadModifier, wkNone},
        {Qt::Key_F12, Qt::NoModifier, wkNone},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(WindowKeyFromQt(c.Key, c.Modifiers), c.Expected) << std::hex << c.Key;
    }
}
