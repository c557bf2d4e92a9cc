// fps.h: TFPS, the frames-per-second counter the frame loop feeds and the debug overlay reads.
#pragma once

#include <cstdint>
#include <functional>

// Where the counter reads its time; the platform clock unless a test supplies its own.
struct TFPSClock {
    std::function<std::uint32_t()> TickCount;
    std::function<std::int64_t()> Counter;
    std::function<std::int64_t()> Frequency;
};

TFPSClock PlatformFPSClock();

// Counts frames and turns them into a rate with the high-resolution counter, recomputing it at
// most once per interval so that reading it every frame is cheap.
class TFPS {
public:
    explicit TFPS(TFPSClock clock = PlatformFPSClock());

    // Seconds between measurements, at least 0.04; 0 leaves the interval as it was.
    void SetInterval(double seconds);
    void AddFrames(std::int32_t count) { FFrames += static_cast<std::uint32_t>(count); }
    // The rate of the last measurement; 0 until the first interval has passed.
    double GetFPS();

    std::int64_t Interval() const { return FInterval; }
    std::uint32_t Frames() const { return FFrames; }

private:
    TFPSClock FClock;
    std::int64_t FInterval = 1000;
    std::int64_t FFrequency = 0;
    double FFPS = 0;
    std::int64_t FLastCounter = 0;
    std::uint32_t FLastTick = 0;
    std::uint32_t FFrames = 0;
};

// The one counter, made by the main window at start-up.
extern TFPS* FPSCounter;
