// frameloop.cpp: the pacing rule of the frame loop.
#include "app/frameloop.h"

#include <algorithm>

bool FrameDue(std::uint32_t nowTick, std::uint32_t lastFrameTick, std::uint32_t frameRate) {
    std::uint32_t spacing = 1000 / std::max<std::uint32_t>(frameRate, 1);
    return static_cast<std::uint32_t>(nowTick - lastFrameTick) >= spacing;
}
