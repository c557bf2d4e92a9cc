// eventwait_test.cpp: a wait on the event loop calls once, at its time or later, never early.
#include "platform/eventwait.h"
#include "platform/guiapp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class EventWait : public testing::Test {
protected:
    void SetUp() override {
        MakeGuiApplicationIfMissing();
        Start = TClock::now();
    }

    // Runs the event loop until a call quits it, or for ten seconds; true when a call quit it.
    bool RunUntilQuit() {
        TEventWait watchdog([] { QuitEventLoop(1); });
        watchdog.Start(10000);
        return RunEventLoop() == 0;
    }

    milliseconds SinceStart() const {
        return std::chrono::duration_cast<milliseconds>(TClock::now() - Start);
    }

    TClock::time_point Start;
};

} // namespace

// The frame loop's own use: each call starts the next wait, and no frame comes before its time.
TEST_F(EventWait, EachCallMayStartTheNextAndNoneComesEarly) {
    std::vector<milliseconds> calls;
    TEventWait wait([&] {
        calls.push_back(SinceStart());
        if (calls.size() < 3) {
            wait.Start(20);
        } else {
            QuitEventLoop();
        }
    });
    wait.Start(20);
    ASSERT_TRUE(RunUntilQuit());
    ASSERT_EQ(calls.size(), 3u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_GE(calls[i], milliseconds(20 * (i + 1))) << i;
    }
}

TEST_F(EventWait, ANewStartReplacesTheRunningWait) {
    int calls = 0;
    milliseconds at{};
    TEventWait wait([&] {
        ++calls;
        at = SinceStart();
    });
    TEventWait end([] { QuitEventLoop(); });
    wait.Start(5);
    wait.Start(40);
    end.Start(80);
    ASSERT_TRUE(RunUntilQuit());
    EXPECT_EQ(calls, 1);
    EXPECT_GE(at, milliseconds(40));
}

TEST_F(EventWait, StopEndsTheWaitWithoutTheCall) {
    int calls = 0;
    TEventWait wait([&] { ++calls; });
    TEventWait end([] { QuitEventLoop(); });
    wait.Start(5);
    wait.Stop();
    end.Start(40);
    ASSERT_TRUE(RunUntilQuit());
    EXPECT_EQ(calls, 0);
}

// A frame that ran late waits no time at all, but its call still comes from the loop, after the
// events that came in meanwhile, never from inside Start.
TEST_F(EventWait, NoTimeLeftCallsAtTheLoopsNextTurn) {
    for (int delay : {0, -5}) {
        int calls = 0;
        TEventWait wait([&] {
            ++calls;
            QuitEventLoop();
        });
        wait.Start(delay);
        EXPECT_EQ(calls, 0) << delay;
        ASSERT_TRUE(RunUntilQuit()) << delay;
        EXPECT_EQ(calls, 1) << delay;
    }
}
