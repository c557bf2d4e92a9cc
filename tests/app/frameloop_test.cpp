// frameloop_test.cpp: frame pacing on the wrapping 32-bit tick count.
#include "app/frameloop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(FrameDue, TwentySevenMillisecondsApartAtThirtySixFrames) {
    struct TCase {
        std::uint32_t Now;
        std::uint32_t Last;
        bool Due;
    };
    const std::vector<TCase> cases = {
        {0, 0, false}, // the first pass never runs a frame
        {26, 0, false},
        {27, 0, true},
        {1027, 1000, true},
        {1026, 1000, false},
        {16, 0xFFFFFFFFu - 15, true}, // 16 ms before the wrap plus 16 after: 32 ms
        {5, 0xFFFFFFFFu - 10, false}, // 16 ms across the wrap
        {0x80000001u, 0, true},       // 2^31 and more still count as elapsed
        {0x80000000u, 0, true},
        {5, 10, true}, // a tick behind the last frame is a huge difference
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FrameDue(c.Now, c.Last, 36), c.Due) << c.Now << " after " << c.Last;
    }
}

TEST(FrameDue, SpacingIsThousandDivFrameRate) {
    EXPECT_TRUE(FrameDue(100, 0, 10));
    EXPECT_FALSE(FrameDue(99, 0, 10));
    EXPECT_TRUE(FrameDue(1, 0, 1000));
    EXPECT_TRUE(FrameDue(1000, 0, 0));
}

// The window thread sleeps this long between passes, so an error here either wakes it late (a
// dropped frame) or never lets it sleep.
TEST(MillisecondsUntilFrame, RestOfTheSpacingAndZeroOnceDue) {
    struct TCase {
        std::uint32_t Now;
        std::uint32_t Last;
        std::uint32_t FrameRate;
        std::uint32_t Until;
    };
    const std::vector<TCase> cases = {
        {0, 0, 36, 27},
        {1, 0, 36, 26},
        {26, 0, 36, 1},
        {27, 0, 36, 0},
        {500, 0, 36, 0},
        {1010, 1000, 36, 17},
        {99, 0, 10, 1},
        {0, 0, 0, 1000},
        {0, 0, 2000, 0},
        {0, 0, 1000, 1},
        {5, 0xFFFFFFFFu - 10, 36, 11}, // 16 ms across the wrap
        {16, 0xFFFFFFFFu - 15, 36, 0}, // 32 ms across the wrap
        {0x80000000u, 0, 36, 0},       // 2^31 and more still count as elapsed
        {5, 10, 36, 0},                // a tick behind the last frame is a huge difference
    };
    for (const TCase& c : cases) {
        std::uint32_t until = MillisecondsUntilFrame(c.Now, c.Last, c.FrameRate);
        EXPECT_EQ(until, c.Until) << c.Now << " after " << c.Last << " at " << c.FrameRate;
        EXPECT_EQ(FrameDue(c.Now + until, c.Last, c.FrameRate), true)
            << c.Now << " after " << c.Last;
        if (until > 0) {
            EXPECT_FALSE(FrameDue(c.Now + until - 1, c.Last, c.FrameRate)) << c.Now;
        }
    }
}
