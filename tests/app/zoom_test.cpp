// zoom_test.cpp: the window's whole-number scale, the full-screen frame on black, and presses
// mapped back onto the frame's pixels.
#include "app/zoom.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The size at scale 1, from which the expected numbers in these tests are worked out.
const QSize Frame(684, 320);

} // namespace

TEST(Zoom, AutoTakesTheLargestWholeScaleWithinFourFifthsOfTheScreen) {
    struct TCase {
        QSize Available;
        int Expected;
    };
    // Four fifths of 1710 x 800 is 1368 x 640, exactly twice the frame, so one pixel less either
    // way falls back to 1. Scale 4 is the ceiling even on 7680 x 4320, and 1 the floor even on an
    // empty area.
    const TCase cases[] =
        {
            {{1920, 1080}, 2}, {{1920, 1040}, 2}, {{1600, 900}, 1},  {{1366, 768}, 1},
            {{2560, 1440}, 2}, {{3840, 2160}, 4}, {{7680, 4320}, 4}, {{800, 600}, 1},
            {{960, 540}, 1}, // 1920 x 1080 at a desktop scale of 2
            {{1710, 800}, 2},  {{1709, 800}, 1},  {{1710, 799}, 1},  {{0, 0}, 1},
        };
    for (const TCase& c : cases) {
        EXPECT_EQ(AutoScale(Frame, c.Available), c.Expected)
            << c.Available.width() << "x" << c.Available.height();
    }
}

// Ctrl+Plus on a 1920 x 1080 screen once went to scales 3 and 4, and the window overhung it.
TEST(Zoom, WindowNeverOverhangsTheAvailableArea) {
    struct TCase {
        QSize Available;
        int Shown;
        int Step;
        int Expected;
    };
    // Stepping may use the whole area, not four fifths of it: 2052 x 960 is exactly three frames
    // each way and allows 3, while a pixel less keeps 2. The result stays between 1 and 4, and is
    // 1 even where the frame itself does not fit.
    const TCase steps[] = {
        {{1920, 1080}, 2, +1, 2}, {{1920, 1080}, 2, -1, 1}, {{1920, 1080}, 1, -1, 1},
        {{2052, 960}, 2, +1, 3},  {{2051, 960}, 2, +1, 2},  {{2052, 959}, 2, +1, 2},
        {{3840, 2160}, 3, +1, 4}, {{3840, 2160}, 4, +1, 4}, {{600, 300}, 1, +1, 1},
    };
    for (const TCase& c : steps) {
        EXPECT_EQ(SteppedZoom(c.Shown, c.Step, Frame, c.Available), c.Expected)
            << c.Available.width() << "x" << c.Available.height() << " from " << c.Shown;
    }
    // A scale kept in cfg.txt from a larger screen is cut to this one's; auto stays auto.
    EXPECT_EQ(WindowZoom(4, Frame, {1920, 1080}), 2);
    // A kept scale that fits is left alone, even where auto would choose a larger one.
    EXPECT_EQ(WindowZoom(1, Frame, {1920, 1080}), 1);
    EXPECT_EQ(WindowZoom(3, Frame, {3840, 2160}), 3);
    EXPECT_EQ(WindowZoom(AutoZoom, Frame, {1920, 1080}), AutoScale(Frame, {1920, 1080}));
}

TEST(Zoom, FullScreenCentresTheLargestFittingFrame) {
    struct TCase {
        QSize Screen;
        TView Expected;
    };
    // The margins are split evenly: at scale 2 the frame is 1368 x 640, so 1920 x 1080 leaves (552
    // / 2, 440 / 2) = (276, 220). On 600 x 300 the origin is held at (0, 0) instead of going
    // negative.
    const TCase cases[] = {
        {{1920, 1080}, {2, {276, 220}}}, {{1366, 768}, {1, {341, 224}}},
        {{3840, 2160}, {4, {552, 440}}}, {{2052, 960}, {3, {0, 0}}},
        {{684, 320}, {1, {0, 0}}},       {{600, 300}, {1, {0, 0}}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FullScreenView(Frame, c.Screen), c.Expected)
            << c.Screen.width() << "x" << c.Screen.height();
    }
    // In a window there is no black border, so the origin is zero.
    EXPECT_EQ(WindowView(3), (TView{3, {0, 0}}));
}

TEST(Zoom, PressesLandOnTheSameFramePixelAtEveryScale) {
    struct TCase {
        TView View;
        QPoint At;
        std::optional<QPoint> Expected;
    };
    // The origin is taken off, then the rest divided by the scale and rounded down: (834 - 276) /
    // 2 = 279 and (430 - 220) / 2 = 105. Presses outside the frame give no point. At scale 4, -1
    // needs care, as integer division alone would turn it into pixel 0.
    const TCase cases[] = {
        {{1, {0, 0}}, {279, 105}, QPoint(279, 105)},
        {{2, {0, 0}}, {0, 0}, QPoint(0, 0)},
        {{2, {0, 0}}, {1, 1}, QPoint(0, 0)},
        {{2, {0, 0}}, {2, 3}, QPoint(1, 1)},
        {{2, {0, 0}}, {1367, 639}, QPoint(683, 319)},
        {{2, {0, 0}}, {1368, 0}, std::nullopt},
        {{2, {276, 220}}, {834, 430}, QPoint(279, 105)}, // "Game" on a full 1920 x 1080 screen
        {{2, {276, 220}}, {275, 300}, std::nullopt},
        {{2, {276, 220}}, {900, 219}, std::nullopt},
        {{2, {276, 220}}, {276 + 1368, 300}, std::nullopt},
        {{2, {276, 220}}, {300, 220 + 640}, std::nullopt},
        {{3, {10, 20}}, {12, 22}, QPoint(0, 0)},
        {{3, {10, 20}}, {13, 23}, QPoint(1, 1)},
        {{3, {10, 20}}, {10 + 2051, 20 + 959}, QPoint(683, 319)},
        {{4, {0, 0}}, {-1, 5}, std::nullopt},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FramePoint(c.View, Frame, c.At), c.Expected)
            << "scale " << c.View.Scale << " at " << c.At.x() << "," << c.At.y();
    }
}
