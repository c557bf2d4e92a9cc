// fps_test.cpp: the frames-per-second counter against a hand-driven clock.
#include "app/fps.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::int64_t Frequency = 1000000;
// The counter gives "about" the rate: its sum is off in the sixth digit, which no reader sees.
constexpr double About = 0.001;

struct TFakeClock {
    std::uint32_t Tick = 5000;
    std::int64_t Counter = 123456789;

    TFPSClock Clock() {
        return {[this] { return Tick; }, [this] { return Counter; }, [] { return Frequency; }};
    }

    void Advance(std::uint32_t milliseconds) {
        Tick += milliseconds;
        Counter += Frequency * milliseconds / 1000;
    }
};

} // namespace

TEST(FPSCounter, ZeroDuringTheFirstSecondThenTheRateAndANewCount) {
    TFakeClock clock;
    TFPS fps(clock.Clock());
    for (int i = 0; i < 10; ++i) {
        fps.AddFrames(1);
        clock.Advance(99);
        EXPECT_EQ(fps.GetFPS(), 0.0);
    }
    fps.AddFrames(26);
    clock.Advance(10);
    EXPECT_NEAR(fps.GetFPS(), 36.0, About);
    EXPECT_EQ(fps.Frames(), 0u);

    fps.AddFrames(18);
    clock.Advance(500);
    EXPECT_NEAR(fps.GetFPS(), 36.0, About);
    EXPECT_EQ(fps.Frames(), 18u);
    clock.Advance(500);
    EXPECT_NEAR(fps.GetFPS(), 18.0, About);
}

TEST(FPSCounter, SetIntervalRestartsTheCount) {
    TFakeClock clock;
    TFPS fps(clock.Clock());
    fps.AddFrames(50);
    clock.Advance(600);
    fps.SetInterval(0.5);
    EXPECT_EQ(fps.Frames(), 0u);
    fps.AddFrames(10);
    clock.Advance(400);
    // The tick clock still runs from creation, the counter from SetInterval: 10 frames in 0.4 s.
    EXPECT_NEAR(fps.GetFPS(), 25.0, About);
}

TEST(FPSCounter, TickWrapStillMeasures) {
    TFakeClock clock;
    clock.Tick = 0xFFFFFFFFu - 200;
    TFPS fps(clock.Clock());
    fps.AddFrames(36);
    clock.Advance(999);
    EXPECT_EQ(fps.GetFPS(), 0.0);
    clock.Advance(1);
    EXPECT_NEAR(fps.GetFPS(), 36.0, About);
}

TEST(FPSCounter, StalledCounterKeepsTheLastRate) {
    TFakeClock clock;
    TFPS fps(clock.Clock());
    fps.AddFrames(5);
    clock.Tick += 2000;
    EXPECT_EQ(fps.GetFPS(), 0.0);
    EXPECT_EQ(fps.Frames(), 5u);
}
