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
