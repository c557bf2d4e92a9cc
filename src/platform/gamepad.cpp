// gamepad.cpp: SDL's game controllers as presses and held directions; the virtual pad.
#include "platform/gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// Half way out: a stick at rest, or worn, stays well inside.
constexpr Sint16 StickThreshold = 16384;

struct TControl {
    TPadButton Button;
    SDL_GameControllerButton Sdl;
    const char* Name;
};

constexpr TControl Controls[] = {
    {pbA, SDL_CONTROLLER_BUTTON_A, "a"},
    {pbB, SDL_CONTROLLER_BUTTON_B, "b"},
    {pbX, SDL_CONTROLLER_BUTTON_X, "x"},
    {pbY, SDL_CONTROLLER_BUTTON_Y, "y"},
    {pbBack, SDL_CONTROLLER_BUTTON_BACK, "back"},
    {pbStart, SDL_CONTROLLER_BUTTON_START, "start"},
    {pbLeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "lb"},
    {pbRightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "rb"},
    {pbUp, SDL_CONTROLLER_BUTTON_DPAD_UP, "up"},
    {pbDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN, "down"},
    {pbLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT, "left"},
    {pbRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "right"},
};

const TControl* ControlOf(SDL_GameControllerButton sdl) {
    for (const TControl& control : Controls) {
        if (control.Sdl == sdl) {
            return &control;
        }
    }
    return nullptr;
}

SDL_GameControllerButton SdlOf(TPadButton button) {
    for (const TControl& control : Controls) {
        if (control.Button == button) {
            return control.Sdl;
        }
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}

std::size_t DirectionIndex(TPadButton direction) {
    return static_cast<std::size_t>(direction) - static_cast<std::size_t>(pbUp);
}

// Starts SDL's joystick and controller layer once more (SDL counts the starts); false when it
// cannot. Set before the first start: SDL leaves the process's signals alone (Qt and the shell
// own them) and reads the pads whichever window has the focus.
bool StartSdl() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void StopSdl() {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The directions a pad's left stick points to now.
std::array<bool, 4> StickDirections(SDL_GameController* pad) {
    const Sint16 x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    const Sint16 y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    return {y <= -StickThreshold, y >= StickThreshold, x <= -StickThreshold, x >= StickThreshold};
}

} // namespace

std::optional<TPadButton> PadButtonNamed(std::string_view name) {
    for (const TControl& control : Controls) {
        if (name == control.Name) {
            return control.Button;
        }
    }
    return std::nullopt;
}

bool TPadInput::Holds(TPadButton direction) const {
    return direction >= pbUp && Held[DirectionIndex(direction)];
}

// The open pads by SDL's instance id, with where each one's stick pointed at the last look.
struct TGamepad::TPads {
    struct TPad {
        SDL_GameController* Controller = nullptr;
        std::array<bool, 4> Stick{};
    };
    std::map<SDL_JoystickID, TPad> Open;

    ~TPads() {
        for (auto& [id, pad] : Open) {
            SDL_GameControllerClose(pad.Controller);
        }
    }

    void Add(int deviceIndex) {
        SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
        if (controller == nullptr) {
            return;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (!Open.emplace(id, TPad{controller, {}}).second) {
            SDL_GameControllerClose(controller); // already open: SDL counts the second opening
        }
    }

    void Remove(SDL_JoystickID id) {
        if (auto it = Open.find(id); it != Open.end()) {
            SDL_GameControllerClose(it->second.Controller);
            Open.erase(it);
        }
    }

    void Take(const SDL_Event& event, TPadInput& input) {
        if (event.type == SDL_CONTROLLERDEVICEADDED) {
            Add(event.cdevice.which);
        } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
            Remove(event.cdevice.which);
        } else if (event.type == SDL_CONTROLLERBUTTONDOWN && Open.contains(event.cbutton.which)) {
            const auto* control =
                ControlOf(static_cast<SDL_GameControllerButton>(event.cbutton.button));
            if (control != nullptr) {
                input.Presses.push_back(control->Button);
            }
        }
    }

    // The stick's new directions are presses too, so that it walks the menus as the d-pad does.
    void ReadHeld(TPadInput& input) {
        for (auto& [id, pad] : Open) {
            const std::array<bool, 4> stick = StickDirections(pad.Controller);
            for (TPadButton direction : {pbUp, pbDown, pbLeft, pbRight}) {
                const std::size_t i = DirectionIndex(direction);
                const bool dpad =
                    SDL_GameControllerGetButton(pad.Controller, SdlOf(direction)) != 0;
                if (stick[i] && !pad.Stick[i]) {
                    input.Presses.push_back(direction);
                }
                input.Held[i] = input.Held[i] || dpad || stick[i];
            }
            pad.Stick = stick;
        }
    }
};

TGamepad::TGamepad() : Pads(std::make_unique<TPads>()) {
    FAvailable = StartSdl();
    if (FAvailable && std::getenv("PELLMORE_VIRTUAL_PAD") != nullptr) {
        AttachOwnPad();
    }
}

TGamepad::~TGamepad() {
    OwnPad.reset();
    Pads.reset();
    if (FAvailable) {
        StopSdl();
    }
}

void TGamepad::AttachOwnPad() {
    OwnPad = std::make_unique<TVirtualPad>();
    const std::string names = std::getenv("PELLMORE_VIRTUAL_PAD");
    std::size_t start = 0;
    while (start <= names.size()) {
        const std::size_t end = std::min(names.find(',', start), names.size());
        if (auto button = PadButtonNamed(std::string_view(names).substr(start, end - start))) {
            Script.push_back(*button);
        }
        start = end + 1;
    }
    std::reverse(Script.begin(), Script.end());
}

// One frame down, one frame up, once the pad is open: a press SDL sees as a press.
void TGamepad::PlayScript() {
    if (Script.empty() || Pads->Open.empty()) {
        return;
    }
    OwnPad->SetButton(Script.back(), !ScriptPressing);
    if (ScriptPressing) {
        Script.pop_back();
    }
    ScriptPressing = !ScriptPressing;
}

TPadInput TGamepad::Poll() {
    TPadInput input;
    if (!FAvailable) {
        return input;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        Pads->Take(event, input);
    }
    Pads->ReadHeld(input);
    PlayScript();
    return input;
}

std::size_t TGamepad::PadCount() const {
    return Pads->Open.size();
}

TVirtualPad::TVirtualPad() {
    FStarted = StartSdl();
    if (!FStarted) {
        return;
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Pellmore virtual pad";
    // With the controller type and every button and axis, SDL maps the pad one to one.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index >= 0) {
        Joystick = SDL_JoystickOpen(index);
    }
}

TVirtualPad::~TVirtualPad() {
    if (Joystick != nullptr) {
        auto* joystick = static_cast<SDL_Joystick*>(Joystick);
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        // Device indexes shift as pads come and go; the instance id stays.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
    }
    if (FStarted) {
        StopSdl();
    }
}

void TVirtualPad::SetButton(TPadButton button, bool down) {
    if (Joystick != nullptr) {
        SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(Joystick), SdlOf(button),
                                     down ? 1 : 0);
    }
}

void TVirtualPad::SetStick(double x, double y) {
    if (Joystick == nullptr) {
        return;
    }
    const auto axis = [](double v) {
        return static_cast<Sint16>(std::clamp(v, -1.0, 1.0) * 32767);
    };
    auto* joystick = static_cast<SDL_Joystick*>(Joystick);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, axis(x));
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, axis(y));
}
