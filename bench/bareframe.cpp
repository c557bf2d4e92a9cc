// bareframe.cpp: the yardstick for the game's frame cost: a bare Qt window that presents one
// 684 x 320 frame with the game's loop (a frame due every 27 ms, events, tick, 1 ms sleep) and
// does nothing else. bench/framecpu.sh compares the game's process CPU with this one's.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

constexpr int FrameWidth = 684;
constexpr int FrameHeight = 320;
constexpr std::uint32_t FrameSpacing = 1000 / 36;

std::uint32_t TickCount() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

class TBareWindow : public QWidget {
public:
    TBareWindow() : Frame(FrameWidth, FrameHeight, QImage::Format_RGB32) {
        setWindowTitle("bareframe");
        setFixedSize(FrameWidth, FrameHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
        for (int y = 0; y < FrameHeight; ++y) {
            auto* row = reinterpret_cast<QRgb*>(Frame.scanLine(y));
            for (int x = 0; x < FrameWidth; ++x) {
                row[x] = qRgb(x % 256, y % 256, (x + y) % 256);
            }
        }
    }

    bool Closed = false;

    void RunLoop() {
        std::uint32_t nowTick = 0;
        std::uint32_t lastFrameTick = 0;
        while (!Closed) {
            if (nowTick - lastFrameTick >= FrameSpacing) {
                repaint();
                lastFrameTick = nowTick;
            }
            QCoreApplication::processEvents();
            nowTick = TickCount();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, Frame);
    }
    void closeEvent(QCloseEvent*) override { Closed = true; }

private:
    QImage Frame;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    TBareWindow window;
    window.show();
    QTimer::singleShot(0, &window, [&] {
        window.RunLoop();
        QCoreApplication::quit();
    });
    return QApplication::exec();
}
