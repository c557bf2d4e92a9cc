// frameloop.cpp: the pacing rule of the frame loop.
#include "app/frameloop.h"

#include <algorithm>

// Paces frames in whole milliseconds; a frame is due exactly when the wait is 0.
bool FrameDue(std::uint32_t nowTick, std::uint32_t lastFrameTick, std::uint32_t frameRate) {
    return MillisecondsUntilFrame(nowTick, lastFrameTick, frameRate) == 0;
}

std::uint32_t MillisecondsUntilFrame(std::uint32_t nowTick, std::uint32_t lastFrameTick,
                                     std::uint32_t frameRate) {
    // A rate of 0 counts as 1; 60 gives 16 ms, above 1000 no wait.
    std::uint32_t spacing = 1000 / std::max<std::uint32_t>(frameRate, 1);
    std::uint32_t elapsed = nowTick - lastFrameTick;
    return elapsed >= spacing ? 0 : spacing - elapsed;
}
