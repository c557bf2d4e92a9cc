// screenstack.cpp: the order in which the screens hear input, move on and are drawn.
#include "screens/screenstack.h"

#include <algorithm>
#include <array>
#include <utility>

// Keeps the screens in a vector, bottom first: input runs from the top down, while updates and
// drawing run upwards from the lowest visible screen. Screens taken off move to Gone instead of
// being destroyed at once, because a screen may remove itself from inside its own call. Gone is
// emptied at the start of the next Key, Click, Update or FocusLost.
void TScreenStack::Push(std::unique_ptr<TScreen> screen) {
    Screens.push_back(std::move(screen));
}

void TScreenStack::PushOver(const TScreen& under, std::unique_ptr<TScreen> screen) {
    const auto at = static_cast<std::ptrdiff_t>(IndexOf(under) + 1);
    Screens.insert(Screens.begin() + at, std::move(screen));
}

void TScreenStack::Replace(const TScreen& old, std::unique_ptr<TScreen> screen) {
    // Dropping the bound layers can shift positions, so the index of old is looked up only
    // afterwards.
    DropBound(old);
    std::unique_ptr<TScreen>& slot = Screens[IndexOf(old)];
    Gone.push_back(std::move(slot));
    slot = std::move(screen);
}

void TScreenStack::Remove(const TScreen& screen) {
    DropBound(screen);
    const auto at = static_cast<std::ptrdiff_t>(IndexOf(screen));
    Gone.push_back(std::move(Screens[static_cast<std::size_t>(at)]));
    Screens.erase(Screens.begin() + at);
}

void TScreenStack::DropBound(const TScreen& screen) {
    // Runs from the top down so that an erase moves only entries already checked.
    for (std::size_t index = Screens.size(); index > 0; --index) {
        if (Screens[index - 1]->BoundTo() == &screen) {
            Gone.push_back(std::move(Screens[index - 1]));
            Screens.erase(Screens.begin() + static_cast<std::ptrdiff_t>(index - 1));
        }
    }
}

void TScreenStack::PopToBottom() {
    while (Screens.size() > 1) {
        Gone.push_back(std::move(Screens.back()));
        Screens.pop_back();
    }
}

std::size_t TScreenStack::IndexOf(const TScreen& screen) const {
    const auto found = std::ranges::find_if(
        Screens, [&screen](const std::unique_ptr<TScreen>& s) { return s.get() == &screen; });
    // A screen that is not on the stack gives Screens.size(). Replace and Remove use the result as
    // an index unchecked, so they must be given a screen that is on it.
    return static_cast<std::size_t>(found - Screens.begin());
}

// Steps down past the layers at the top to the screen they lie on. With two full screens and two
// layers above them, index falls from 4 to 2 and the result is 1. It is 0 for an empty stack, so
// callers that index must check for that first.
std::size_t TScreenStack::FirstShown() const {
    std::size_t index = Screens.size();
    while (index > 0 && Screens[index - 1]->Layer()) {
        --index;
    }
    return index > 0 ? index - 1 : 0;
}

bool TScreenStack::HeldAbove(std::size_t index) const {
    for (std::size_t above = index + 1; above < Screens.size(); ++above) {
        if (Screens[above]->Holds()) {
            return true;
        }
    }
    return false;
}

TScreen* TScreenStack::Covered() const {
    return Screens.empty() ? nullptr : Screens[FirstShown()].get();
}

bool TScreenStack::Holds() const {
    return !Screens.empty() && HeldAbove(FirstShown());
}

bool TScreenStack::Key(std::uint16_t key) {
    Gone.clear();
    // The order is copied first because a key may change the stack during the walk; a screen
    // removed meanwhile stays allocated in Gone, so its pointer still holds.
    std::vector<TScreen*> order;
    for (const auto& screen : Screens) {
        order.push_back(screen.get());
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if ((*it)->Key(key)) {
            return true;
        }
    }
    return false;
}

bool TScreenStack::Click(std::int32_t x, std::int32_t y) {
    Gone.clear();
    for (std::size_t index = Screens.size(); index > 0; --index) {
        if (Screens[index - 1]->Click(x, y)) {
            return true;
        }
    }
    return false;
}

void TScreenStack::Update() {
    Gone.clear();
    // A frame allocates nothing: the screens updated so far are held on the stack of the call.
    std::array<const TScreen*, MaxUpdates> done{};
    std::size_t count = 0;
    for (bool again = true; again && count < done.size();) {
        again = false;
        for (std::size_t index = FirstShown(); index < Screens.size(); ++index) {
            TScreen* screen = Screens[index].get();
            // Screens are told apart by address. Gone keeps removed ones allocated during the
            // update, so a new screen cannot take an address already in done.
            if (std::find(done.begin(), done.begin() + static_cast<std::ptrdiff_t>(count),
                          screen) != done.begin() + static_cast<std::ptrdiff_t>(count)) {
                continue;
            }
            done[count++] = screen;
            screen->Update(HeldAbove(index));
            // The stack may have changed under the loop: look at it afresh.
            again = true;
            break;
        }
    }
}

void TScreenStack::Draw(TScreenFrame& frame) {
    for (std::size_t index = FirstShown(); index < Screens.size(); ++index) {
        frame.Last = index + 1 == Screens.size();
        Screens[index]->Draw(frame);
    }
}

void TScreenStack::FocusLost() {
    Gone.clear();
    if (TScreen* covered = Covered()) {
        covered->FocusLost();
    }
}
