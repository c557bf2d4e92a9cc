// screenstack.h: TScreenStack, the screens of the game one over another: the title at the bottom,
// what the player opened since above it, layers (help, pause) over the screen they cover.
#pragma once

#include "screens/screen.h"

#include <cstdint>
#include <memory>
#include <vector>

class TScreenStack {
public:
    // A screen taken off the stack lives until the next input or frame, so one may replace
    // itself from inside its own call.
    void Push(std::unique_ptr<TScreen> screen);
    // Right above under, which must be on the stack.
    void PushOver(const TScreen& under, std::unique_ptr<TScreen> screen);
    // Replacing or removing a screen takes the layers that belong to it along.
    void Replace(const TScreen& old, std::unique_ptr<TScreen> screen);
    void Remove(const TScreen& screen);
    // Everything above the bottom screen goes.
    void PopToBottom();

    // The top screen hears a key first and each one below it only if those above let it pass.
    bool Key(std::uint16_t key);
    bool Click(std::int32_t x, std::int32_t y);
    // Every screen from the top whole screen up, once each, also one that comes in the meantime.
    void Update();
    // From the top whole screen up, each over the one below.
    void Draw(TScreenFrame& frame);
    void FocusLost();

    TScreen* Top() const { return Screens.empty() ? nullptr : Screens.back().get(); }
    // The top whole screen: the one the layers cover.
    TScreen* Covered() const;
    bool Holds() const;
    template <class T> T* Find() const {
        for (const auto& screen : Screens) {
            if (auto* found = dynamic_cast<T*>(screen.get())) {
                return found;
            }
        }
        return nullptr;
    }

private:
    // More screens than are ever updated in one frame: a whole screen, the one that replaces it
    // and the layers over them.
    static constexpr std::size_t MaxUpdates = 16;

    std::vector<std::unique_ptr<TScreen>> Screens;
    std::vector<std::unique_ptr<TScreen>> Gone;

    std::size_t IndexOf(const TScreen& screen) const;
    // The layers that belong to screen.
    void DropBound(const TScreen& screen);
    std::size_t FirstShown() const;
    bool HeldAbove(std::size_t index) const;
};
