// pump.h: runs the Qt event loop, as the game's frame loop does, until a test's condition holds.
#pragma once

#include "platform/eventwait.h"
#include "platform/guiapp.h"

#include <functional>

// Calls step every few milliseconds from the event loop until it returns true; false when it
// never did within a generous bound, so that a broken link fails the test instead of hanging it.
inline bool PumpUntil(const std::function<bool()>& step) {
    MakeGuiApplicationIfMissing();
    bool done = false;
    int calls = 0;
    TEventWait wait([&] {
        done = step();
        if (done || ++calls > 3000) {
            QuitEventLoop();
        } else {
            wait.Start(5);
        }
    });
    wait.Start(0);
    RunEventLoop();
    return done;
}
