// frameloop.h: the pacing rule of the frame loop, kept apart from the window so it can be tested.
#pragma once

#include <cstdint>

// A frame is due once 1000 div frameRate milliseconds have passed since the last one. The
// difference is taken modulo 2^32, so the wrap of the tick counter is harmless and a difference of
// 2^31 or more still counts as elapsed time.
bool FrameDue(std::uint32_t nowTick, std::uint32_t lastFrameTick, std::uint32_t frameRate);

// Milliseconds from nowTick until the next frame is due by the same rule; 0 when it is due now.
std::uint32_t MillisecondsUntilFrame(std::uint32_t nowTick, std::uint32_t lastFrameTick,
                                     std::uint32_t frameRate);
