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
    painter.drawImage(0, 0, FView);
}

bool TPaintBox::ViewIsCurrent() const {
    return FView.constBits() == FSurface.DibBits() && FView.width() == FSurface.Width() &&
           FView.height() == FSurface.Height() && FView.bytesPerLine() == FSurface.BytesPerLine();
}

// A double click arrives here too (QWidget's default handler passes it on), so every press
// reaches the game.
void TPaintBox::mousePressEvent(QMouseEvent* event) {
    if (OnMouseDown) {
        QPoint at = event->position().toPoint();
        OnMouseDown(at.x(), at.y());
    }
}
