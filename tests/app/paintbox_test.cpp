// paintbox_test.cpp: the drawing surface shows the surface bitmap upright, at whole scales with
// sharp pixels, centred on black, and maps presses back onto the surface's pixels.
#include "app/paintbox.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Kept to the end of the process, and shared with the other suites of the program: Qt's own
// statics (the mouse a press came from among them) still need it while they are torn down.
void Application() {
    static int argc = 1;
    static char name[] = "paintbox_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        new QApplication(argc, argv);
    }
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

TEST(PaintBox, AScaledSurfaceIsMadeOfSharpBlocksCentredOnBlack) {
    Application();
    TBitmap surface(8, 4, TPixelFormat::Bits32, TRowOrder::TopDown);
    TCanvas& canvas = surface.Canvas();
    // A checkerboard of single pixels: any smoothing would mix its colours.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            canvas.BrushColor = (x + y) % 2 == 0 ? 0xFFFFFF : 0x0000FF;
            canvas.FillRect({x, y, x + 1, y + 1});
        }
    }
    TPaintBox box(nullptr, surface);
    box.ShowSurface();
    box.resize(40, 20);
    const TView view{3, {8, 4}};
    box.SetView(view);
    const QImage shown = box.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(40, 20));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            const std::optional<QPoint> at = FramePoint(view, {8, 4}, {x, y});
            const QRgb expected = !at                            ? 0x000000u
                                  : (at->x() + at->y()) % 2 == 0 ? 0xFFFFFFu
                                                                 : 0xFF0000u;
            ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFF, expected) << x << "," << y;
        }
    }
}

TEST(PaintBox, PressesReachTheGameInSurfacePixelsAndNotFromTheBorder) {
    Application();
    TBitmap surface(8, 4, TPixelFormat::Bits32, TRowOrder::TopDown);
    TPaintBox box(nullptr, surface);
    box.resize(40, 20);
    box.SetView({3, {8, 4}});
    std::vector<QPoint> pressed;
    box.OnMouseDown = [&](int x, int y) { pressed.emplace_back(x, y); };
    for (QPointF at : {QPointF(8, 4), QPointF(10.9, 6.9), QPointF(11, 7), QPointF(7.5, 10),
                       QPointF(31.9, 15.9), QPointF(32, 10), QPointF(20, 3.9)}) {
        QMouseEvent press(QEvent::MouseButtonPress, at, box.mapToGlobal(at), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&box, &press);
    }
    EXPECT_EQ(pressed, (std::vector<QPoint>{{0, 0}, {0, 0}, {1, 1}, {7, 3}}));
}
