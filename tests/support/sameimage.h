// sameimage.h: the check that two images are the same in size and in every pixel.
#pragma once

#include "graphics/tbt.h"

#include <gtest/gtest.h>

inline void ExpectSameImage(const TBT& actual, const TBT& expected) {
    EXPECT_EQ(actual.Width, expected.Width);
    EXPECT_EQ(actual.Height, expected.Height);
    EXPECT_EQ(actual.Pixels, expected.Pixels);
}
