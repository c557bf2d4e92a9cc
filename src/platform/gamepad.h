// gamepad.h: the game controllers plugged in, read through SDL's game-controller layer once per
// frame: the buttons pressed since the last look and the directions held, whatever the pad's make.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// A pad's controls as SDL names them for every pad it knows (Steam, PlayStation, Switch and others
// through its mapping database), in the Xbox layout. The four directions come last.
enum class TPadButton : std::uint8_t {
    pbA,
    pbB,
    pbX,
    pbY,
    pbBack,
    pbStart,
    pbLeftShoulder,
    pbRightShoulder,
    pbUp,
    pbDown,
    pbLeft,
    pbRight,
};
using enum TPadButton;

// The lower-case name of a control ("a", "start", "lb", "up", ...), as PELLMORE_VIRTUAL_PAD lists
// them; nothing for an unknown name.
std::optional<TPadButton> PadButtonNamed(std::string_view name);

// What the pads did since the last look.
struct TPadInput {
    // In the order pressed. A direction is pressed when the d-pad's button goes down or the left
    // stick comes to point that way.
    std::vector<TPadButton> Presses;
    // Up, down, left, right: held now by any pad's d-pad or left stick.
    std::array<bool, 4> Held{};

    bool Holds(TPadButton direction) const;
};

class TVirtualPad;

// Opens SDL's game-controller layer alone: no window, no thread of its own, no timer; the window
// keeps the focus, so the pads are read also while it is not in front. Where SDL cannot start, the
// object still works and reports nothing. Pads plugged in or out at any time are taken on or let go
// at the next Poll.
//
// With PELLMORE_VIRTUAL_PAD set in the environment, a virtual pad is plugged in at start, for
// measuring and showing the game with a pad present; its value may list controls (comma-separated
// names) that the pad then presses and lets go one by one, one frame each.
class TGamepad {
public:
    TGamepad();
    ~TGamepad();
    TGamepad(const TGamepad&) = delete;
    TGamepad& operator=(const TGamepad&) = delete;

    bool Available() const { return FAvailable; }
    // Never waits.
    TPadInput Poll();
    std::size_t PadCount() const;

private:
    struct TPads;
    bool FAvailable = false;
    std::unique_ptr<TPads> Pads;
    std::unique_ptr<TVirtualPad> OwnPad;
    std::vector<TPadButton> Script; // left of PELLMORE_VIRTUAL_PAD's controls, in reverse order
    bool ScriptPressing = false;

    void AttachOwnPad();
    void PlayScript();
};

// A pad that exists only inside the program, plugged in while the object lives: tests and
// measurements drive the game through it without a device. Its state shows at the next Poll.
class TVirtualPad {
public:
    TVirtualPad();
    ~TVirtualPad();
    TVirtualPad(const TVirtualPad&) = delete;
    TVirtualPad& operator=(const TVirtualPad&) = delete;

    bool Attached() const { return Joystick != nullptr; }
    void SetButton(TPadButton button, bool down);
    // The left stick, each axis from -1 (left, up) to 1 (right, down).
    void SetStick(double x, double y);

private:
    bool FStarted = false;
    void* Joystick = nullptr; // SDL_Joystick
};
