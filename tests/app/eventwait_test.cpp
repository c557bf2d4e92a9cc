// eventwait_test.cpp: the window thread's sleep ends at the first event or at its deadline.
#include "platform/eventwait.h"
#include "platform/guiapp.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using TClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class EventWait : public testing::Test {
protected:
    void SetUp() override { MakeGuiApplicationIfMissing(); }
    void TearDown() override { QCoreApplication::processEvents(); }

    // Posts a call for the event loop, as a click or a key press would arrive.
    void PostCall() {
        QTimer::singleShot(0, QCoreApplication::instance(), [this] { ++Handled; });
    }

    TEventWait Wait;
    int Handled = 0;
};

} // namespace

TEST_F(EventWait, AnEventEndsALongSleepAndIsHandledThere) {
    PostCall();
    auto start = TClock::now();
    Wait.Sleep(60000);
    EXPECT_EQ(Handled, 1);
    EXPECT_LT(TClock::now() - start, milliseconds(30000));
}

// The frame loop counts on the full sleep: waking early only costs a pass, but a deadline left
// running from an early wake must not cut the next sleep short.
TEST_F(EventWait, WithNothingToHandleItSleepsTheWholeDeadline) {
    PostCall();
    Wait.Sleep(20);
    ASSERT_EQ(Handled, 1);
    for (int deadline : {1, 30}) {
        auto start = TClock::now();
        Wait.Sleep(deadline);
        EXPECT_GE(TClock::now() - start, milliseconds(deadline)) << deadline;
    }
    EXPECT_EQ(Handled, 1);
}

TEST_F(EventWait, NoTimeLeftReturnsWithoutHandlingAnything) {
    PostCall();
    for (int deadline : {0, -5}) {
        Wait.Sleep(deadline);
        EXPECT_EQ(Handled, 0) << deadline;
    }
}
