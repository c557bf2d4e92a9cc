// paintbox.cpp: the drawing surface of the main window.
#include "app/paintbox.h"

#include "platform/bitmap.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent, const TBitmap& surface) : QWidget(parent), FSurface(surface) {
    // Every pixel is painted from the surface, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::ShowSurface() {
    FShowing = true;
    update();
}

void TPaintBox::paintEvent(QPaintEvent*) {
    if (!FShowing) {
        QPainter(this).fillRect(rect(), palette().window());
        return;
    }
    if (FSurface.Width() == 0 || FSurface.Height() == 0 ||
        FSurface.PixelFormat() != TPixelFormat::Bits32) {
        return;
    }
    // The surface rows lie bottom-up in memory; the fourth byte is ignored by RGB32.
    QImage image(FSurface.DibBits(), FSurface.Width(), FSurface.Height(), FSurface.BytesPerLine(),
                 QImage::Format_RGB32);
    QPainter painter(this);
    painter.setTransform(QTransform(1, 0, 0, -1, 0, FSurface.Height()));
    painter.drawImage(0, 0, image);
}

// A double click arrives here too (QWidget's default handler passes it on), so every press
// reaches the game.
void TPaintBox::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown) {
        QPoint at = event->position().toPoint();
        OnMouseDown(at.x(), at.y());
    }
}
