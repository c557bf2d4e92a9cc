// clock.cpp: tick count, sleep and performance counter on std::chrono.
#include "platform/clock.h"

#include <chrono>
#include <thread>

// Reads time from the steady clock, which never runs backwards; a difference of two
// PerformanceCounter values divided by PerformanceFrequency is in seconds.
std::uint32_t TickCount() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // Keeps the low 32 bits, so the count wraps to 0 about every 49.7 days.
    return static_cast<std::uint32_t>(ms);
}

void SleepMilliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::int64_t PerformanceCounter() {
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

std::int64_t PerformanceFrequency() {
    using Period = std::chrono::steady_clock::period;
    return Period::den / Period::num;
}
