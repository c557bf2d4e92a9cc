// paintbox_test.cpp: the drawing surface shows the surface bitmap upright and unscaled.
#include "app/paintbox.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

QApplication& Application() {
    static int argc = 1;
    static char name[] = "paintbox_test";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    return application;
}

} // namespace

TEST(PaintBox, ShowsTheTopRowOfTheSurfaceAtTheTop) {
    Application();
    TBitmap surface(8, 4, TPixelFormat::Bits32, TRowOrder::TopDown);
    TCanvas& canvas = surface.Canvas();
    canvas.BrushColor = 0x0000FF; // red
    canvas.FillRect({0, 0, 8, 1});
    canvas.BrushColor = 0xFF0000; // blue
    canvas.FillRect({0, 1, 8, 4});
    canvas.BrushColor = 0x00FF00; // green
    canvas.FillRect({7, 3, 8, 4});
    TPaintBox box(nullptr, surface);
    box.ShowSurface();
    box.resize(8, 4);
    const QImage shown = box.grab().toImage();
    ASSERT_EQ(shown.width(), 8);
    EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, 0xFF0000u); // QRgb is 0xRRGGBB
    EXPECT_EQ(shown.pixel(3, 2) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(shown.pixel(7, 3) & 0xFFFFFF, 0x00FF00u);

    // A later frame in the same memory is shown as it is then.
    canvas.BrushColor = 0x00FF00;
    canvas.FillRect({0, 0, 1, 1});
    EXPECT_EQ(box.grab().toImage().pixel(0, 0) & 0xFFFFFF, 0x00FF00u);
}
