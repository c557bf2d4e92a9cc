// battlescreen.cpp: the battle screen: what the keys and clicks mean in battle, and how the battle
// reaches the window.
#include "screens/battlescreen.h"

#include "graphics/tbt.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/keys.h"
#include "screens/context.h"
#include "screens/layers.h"

#include <optional>
#include <utility>

namespace {

std::optional<TReplayAction> BattleKeyAction(std::uint16_t key) {
    switch (key) {
    case vkEscape:
        return raEscape;
    case vkLeft:
        return raLeft;
    case vkRight:
        return raRight;
    case vkUp:
        return raUp;
    case vkDown:
        return raDown;
    // Space fires as well: without a keypad, or with Num Lock off, keypad 0 never arrives.
    case vkNumpad0:
    case vkSpace:
        return raFire;
    default:
        return std::nullopt;
    }
}

// Keys 1 to 4 are the very click on the middle of that weapon's box, so the turn gate, the rule
// of a locked weapon and the recording are the click's.
std::optional<TReplayEvent> WeaponKeyClick(std::uint16_t key, const TBattle& battle) {
    if (key < vk0 + 1) {
        return std::nullopt;
    }
    return battle.WeaponClick(key - (vk0 + 1));
}

} // namespace

TBattleScreen::TBattleScreen(TScreenContext& ctx, std::unique_ptr<TBattleSource> source)
    : Ctx(ctx), FSource(std::move(source)) {}

bool TBattleScreen::Key(std::uint16_t key) {
    if (!FSource->TakesInput()) {
        return true;
    }
    if ((key == vkP || key == vkPause) && FSource->Pausable()) {
        Pause();
        return true;
    }
    if (FSource->Key(key)) {
        return true;
    }
    if (const std::optional<TReplayAction> action = BattleKeyAction(key)) {
        FSource->Act(*this, {*action});
        return true;
    }
    if (const std::optional<TReplayEvent> click = WeaponKeyClick(key, Ctx.Battle)) {
        FSource->Act(*this, *click);
        return true;
    }
    return false;
}

bool TBattleScreen::Click(std::int32_t x, std::int32_t y) {
    if (FSource->TakesInput()) {
        FSource->Act(*this, {raClick, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    }
    return true;
}

void TBattleScreen::Update(bool held) {
    Held = held;
    FSource->Update(*this);
}

// A battle that nothing covers is not worth a look: straight into the surface.
// Notes and layers are drawn over the frame bitmap, so the battle goes through it then.
void TBattleScreen::Draw(TScreenFrame& frame) {
    if (FSource->Frames(frame.Image, Held) > 0) {
        frame.Moved = true;
    }
    const bool notes = FSource->HasNotes();
    if (frame.Last && !notes) {
        Present(frame);
        return;
    }
    FSource->Picture(frame.Image).CopyToBitmapFast(frame.Bitmap);
    if (notes) {
        FSource->DrawNotes(frame.Bitmap);
    }
}

void TBattleScreen::Present(TScreenFrame& frame) {
    const TRect whole{0, 0, GameFrameWidth, GameFrameHeight};
    if (FSource->Keeps() && frame.SurfaceKeepsBattle) {
        const std::span<const TRect> changed = FSource->Changed();
        frame.Changed.assign(changed.begin(), changed.end());
    } else {
        frame.Changed.assign(1, whole);
    }
    FSource->Picture(frame.Image).CopyRectsOpaque(frame.Surface.Bitmap(), frame.Changed);
    frame.SurfaceKeepsBattle = FSource->Keeps();
    frame.OnSurface = true;
}

void TBattleScreen::FocusLost() {
    if (FSource->Pausable() && FSource->TakesInput()) {
        Pause();
    }
}

void TBattleScreen::Pause() {
    if (Ctx.Screens.Find<TPauseLayer>() == nullptr) {
        Ctx.Screens.PushOver(*this, std::make_unique<TPauseLayer>(Ctx, *this));
    }
}
