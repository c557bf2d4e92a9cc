// paintbox.cpp: the drawing surface of the main window.
#include "app/paintbox.h"

#include "platform/bitmap.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <cmath>
#include <optional>

TPaintBox::TPaintBox(QWidget* parent, const TBitmap& surface) : QWidget(parent), FSurface(surface) {
    // Every pixel is painted from the surface, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::ShowSurface() {
    FShowing = true;
    update();
}

void TPaintBox::SetView(const TView& view) {
    FViewAt = view;
    update();
}

void TPaintBox::RepaintSurface(std::span<const TRect> changed) {
    QRegion region;
    for (const TRect& r : changed) {
        region += QRect(FViewAt.Origin + QPoint(r.Left, r.Top) * FViewAt.Scale,
                        QSize(r.Width(), r.Height()) * FViewAt.Scale);
    }
    repaint(region);
}

void TPaintBox::paintEvent(QPaintEvent* event) {
    if (!FShowing) {
        QPainter(this).fillRect(rect(), palette().window());
        return;
    }
    if (FSurface.Width() == 0 || FSurface.Height() == 0 ||
        FSurface.PixelFormat() != TPixelFormat::Bits32 ||
        FSurface.RowOrder() != TRowOrder::TopDown) {
        return;
    }
    if (!ViewIsCurrent()) {
        // The fourth byte is ignored by RGB32.
        FView = QImage(FSurface.DibBits(), FSurface.Width(), FSurface.Height(),
                       FSurface.BytesPerLine(), QImage::Format_RGB32);
    }
    QPainter painter(this);
    const QRect frame(FViewAt.Origin, FView.size() * FViewAt.Scale);
    // Only the border: the frame covers the rest, and full screen is large.
    for (const QRect& border : QRegion(rect()).subtracted(frame)) {
        painter.fillRect(border, Qt::black);
    }
    // Nearest neighbour, also over the desktop's own device pixel ratio: the game's pixels stay
    // sharp blocks at every scale.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Only the parts asked for: a battle frame repaints a few small rectangles, and scaling the
    // whole frame for them would cost what the whole repaint costs.
    for (const QRect& asked : event->region()) {
        const QRect target = asked.intersected(frame);
        if (target.isEmpty()) {
            continue;
        }
        const int scale = FViewAt.Scale;
        const QPoint from = target.topLeft() - frame.topLeft();
        const QPoint to = target.bottomRight() - frame.topLeft();
        const QRect source(QPoint(from.x() / scale, from.y() / scale),
                           QPoint(to.x() / scale, to.y() / scale));
        painter.drawImage(QRect(frame.topLeft() + source.topLeft() * scale, source.size() * scale),
                          FView, source);
    }
}

bool TPaintBox::ViewIsCurrent() const {
    return FView.constBits() == FSurface.DibBits() && FView.width() == FSurface.Width() &&
           FView.height() == FSurface.Height() && FView.bytesPerLine() == FSurface.BytesPerLine();
}

// A double click arrives here too (QWidget's default handler passes it on), so every press
// reaches the game.
void TPaintBox::mousePressEvent(QMouseEvent* event) {
    const QSize frame(FSurface.Width(), FSurface.Height());
    // Down to the whole pixel: at a fractional device pixel ratio a press lies between them.
    const QPoint pressed(static_cast<int>(std::floor(event->position().x())),
                         static_cast<int>(std::floor(event->position().y())));
    const std::optional<QPoint> at = FramePoint(FViewAt, frame, pressed);
    if (OnMouseDown && at) {
        OnMouseDown(at->x(), at->y());
    }
}
