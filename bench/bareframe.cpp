// bareframe.cpp: the yardstick for the game's frame cost: a bare Qt window that presents one
// 684 x 320 frame every 27 ms and does nothing else. By default it runs the game's old polling loop
// (a frame due every 27 ms, events, tick, 1 ms sleep); `bareframe --qtimer` leaves the waiting to
// Qt's own event loop and a precise 27 ms timer, the least a Qt program can pay for the same
// frames. bench/framecpu.sh compares the game's CPU and wakeups with both.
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
    explicit TBareWindow(const QString& title)
        : Frame(FrameWidth, FrameHeight, QImage::Format_RGB32) {
        setWindowTitle(title);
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
    bool onTimer = QCoreApplication::arguments().contains("--qtimer");
    // framecpu.sh finds each mode's window by its title.
    TBareWindow window(onTimer ? "bareframe-qtimer" : "bareframe");
    window.show();
    QTimer frameTimer;
    if (onTimer) {
        frameTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&frameTimer, &QTimer::timeout, &window, [&] { window.repaint(); });
        frameTimer.start(static_cast<int>(FrameSpacing));
    } else {
        QTimer::singleShot(0, &window, [&] {
            window.RunLoop();
            QCoreApplication::quit();
        });
    }
    return QApplication::exec();
}
