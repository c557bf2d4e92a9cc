// fps.cpp: the frames-per-second counter.
#include "app/fps.h"

#include "platform/clock.h"

#include <algorithm>
#include <utility>

// Measures the frame rate: AddFrames counts, and GetFPS divides the count by the time on the
// high-resolution counter once the millisecond tick shows that the interval has passed. Each new
// measurement restarts count, counter and tick together.
TFPS* FPSCounter = nullptr;

TFPSClock PlatformFPSClock() {
    return {TickCount, PerformanceCounter, PerformanceFrequency};
}

TFPS::TFPS(TFPSClock clock) : FClock(std::move(clock)) {
    FFrequency = FClock.Frequency();
    SetInterval(1.0);
    FLastTick = FClock.TickCount();
}

void TFPS::SetInterval(double seconds) {
    if (seconds == 0) {
        return;
    }
    FInterval = std::max<std::int64_t>(static_cast<std::int64_t>(seconds * 1000), 40);
    FFrames = 0;
    FLastCounter = FClock.Counter();
}

double TFPS::GetFPS() {
    // The difference is taken in unsigned 32-bit arithmetic, so it survives the tick count's wrap
    // to 0.
    std::uint32_t now = FClock.TickCount();
    if (static_cast<std::int64_t>(now - FLastTick) < FInterval) {
        return FFPS;
    }
    std::int64_t counter = FClock.Counter();
    // A counter that has not moved would give an infinite rate, which the overlay cannot round.
    if (counter <= FLastCounter) {
        return FFPS;
    }
    FFPS =
        static_cast<double>(FFrequency + 1) * FFrames / static_cast<double>(counter - FLastCounter);
    FFrames = 0;
    FLastCounter = counter;
    FLastTick = now;
    return FFPS;
}
