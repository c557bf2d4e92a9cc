// clock.h: tick count, sleep and the high-resolution performance counter.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary start, wrapping at 2^32.
std::uint32_t TickCount();
void SleepMilliseconds(int milliseconds);
std::int64_t PerformanceCounter();
std::int64_t PerformanceFrequency();
