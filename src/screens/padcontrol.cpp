// padcontrol.cpp: a pad's presses as focus moves, button presses and the game's keys.
#include "screens/padcontrol.h"

#include "battle/battle.h"
#include "platform/keys.h"
#include "screens/buttons.h"
#include "screens/game.h"

#include <optional>
#include <utility>

namespace {

// Digits and letters are their own upper-case ASCII codes.
constexpr std::uint16_t KeyPause = 'P';
constexpr std::uint16_t KeyFirstWeapon = '1';
constexpr std::int32_t WeaponCount = 4;

constexpr std::pair<TPadButton, std::uint16_t> Arrows[] = {
    {pbUp, vkUp}, {pbDown, vkDown}, {pbLeft, vkLeft}, {pbRight, vkRight}};

bool HasButtons(TGameScreen screen) {
    return screen == gsMenu || screen == gsGameOver || screen == gsRoundWon || screen == gsMatch;
}

std::optional<std::uint16_t> ArrowOf(TPadButton direction) {
    for (const auto& [pad, key] : Arrows) {
        if (pad == direction) {
            return key;
        }
    }
    return std::nullopt;
}

void PressFocused(TGame& game) {
    TGButtons& buttons = game.MenuButtons();
    if (auto focused = buttons.Focused(game.CurrentScreen())) {
        const TRect r = buttons.ButtonRect(*focused, GameFrameWidth, GameFrameHeight);
        game.Click(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
    }
}

void OnButtons(TGame& game, TPadButton button) {
    switch (button) {
    case pbUp:
    case pbDown:
        game.MenuButtons().MoveFocus(game.CurrentScreen(), button == pbUp ? -1 : 1);
        break;
    case pbA:
    case pbStart:
        PressFocused(game);
        break;
    case pbB:
    case pbBack:
        game.KeyDown(vkEscape);
        break;
    case pbX:
        game.KeyDown(vkR);
        break;
    case pbY:
        game.KeyDown(vkF1);
        break;
    default:
        break;
    }
}

// The next weapon along that the tank on turn can choose, as its one key: over the network a key
// takes effect only on a later frame, so the view cannot tell which of several keys took.
void StepWeapon(TGame& game, std::int32_t step) {
    const TBattleView view = game.Battle().View();
    const TTankView& tank = view.Side == SideLeft ? view.Left : view.Right;
    if (!view.Playing(view.Side) || tank.PlayedBy != PlayedByPerson) {
        return;
    }
    for (std::int32_t n = 1; n < WeaponCount; ++n) {
        const std::int32_t weapon = (tank.Weapon + step * n + WeaponCount) % WeaponCount;
        if (tank.Choosable[static_cast<std::size_t>(weapon)]) {
            game.KeyDown(static_cast<std::uint16_t>(KeyFirstWeapon + weapon));
            return;
        }
    }
}

void OnKeys(TGame& game, TPadButton button) {
    if (auto arrow = ArrowOf(button)) {
        game.KeyDown(*arrow);
        return;
    }
    switch (button) {
    case pbA:
        game.KeyDown(vkSpace);
        break;
    case pbStart:
        game.KeyDown(KeyPause);
        break;
    case pbBack:
        game.KeyDown(vkEscape);
        break;
    case pbB:
        // Not in battle, where a stray press would throw the round away.
        if (game.CurrentScreen() != gsBattle) {
            game.KeyDown(vkEscape);
        }
        break;
    case pbY:
        game.KeyDown(vkF1);
        break;
    case pbLeftShoulder:
    case pbRightShoulder:
        if (game.CurrentScreen() == gsBattle) {
            StepWeapon(game, button == pbLeftShoulder ? -1 : 1);
        }
        break;
    default:
        break;
    }
}

} // namespace

void PadToGame(TGame& game, const TPadInput& input) {
    for (TPadButton button : input.Presses) {
        game.MenuButtons().ShowFocus();
        if (HasButtons(game.CurrentScreen())) {
            OnButtons(game, button);
        } else {
            OnKeys(game, button);
        }
    }
}

bool PadHoldsArrow(const TPadInput& input, std::uint16_t key) {
    for (const auto& [pad, arrow] : Arrows) {
        if (arrow == key) {
            return input.Holds(pad);
        }
    }
    return false;
}
