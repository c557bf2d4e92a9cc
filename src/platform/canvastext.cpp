// canvastext.cpp: canvas text through Qt in a stand-in for the 8-point "MS Sans Serif" face; the
// text is rendered off to the side and copied in, so drawn 32-bit pixels keep a fourth byte of 0.
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/cp1251.h"
#include "platform/guiapp.h"
#include "platform/pixelcodec.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>

namespace {

const QFont& CanvasFont() {
    MakeGuiApplicationIfMissing();
    static const QFont font = [] {
        QFont f("DejaVu Sans");
        f.setPixelSize(11);
        return f;
    }();
    return font;
}

QString ToQString(std::string_view text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

QColor ToQColor(std::uint32_t color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

} // namespace

int TCanvas::TextWidth(std::string_view text) const {
    return QFontMetrics(CanvasFont()).horizontalAdvance(ToQString(text));
}

// The font's full line height, whatever the text, as the toolkit measures it.
int TCanvas::TextHeight(std::string_view) const {
    return QFontMetrics(CanvasFont()).height();
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    int width = TextWidth(text);
    int height = TextHeight(text);
    if (width <= 0 || height <= 0) {
        return;
    }
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ToQColor(BrushColor));
    {
        QPainter painter(&image);
        painter.setFont(CanvasFont());
        painter.setPen(ToQColor(FontColor));
        painter.drawText(0, QFontMetrics(CanvasFont()).ascent(), ToQString(text));
    }
    int left = std::max(x, 0);
    int top = std::max(y, 0);
    int right = std::min(x + width, FBitmap.Width());
    int bottom = std::min(y + height, FBitmap.Height());
    TPixelFormat format = FBitmap.PixelFormat();
    int step = TBitmap::BytesPerPixel(format);
    for (int row = top; row < bottom; ++row) {
        const QRgb* src = reinterpret_cast<const QRgb*>(image.constScanLine(row - y));
        std::uint8_t* dst = FBitmap.ScanLine(row) + left * step;
        for (int col = left; col < right; ++col, dst += step) {
            QRgb c = src[col - x];
            PixelCodec::Write(dst, format,
                              {static_cast<std::uint8_t>(qBlue(c)),
                               static_cast<std::uint8_t>(qGreen(c)),
                               static_cast<std::uint8_t>(qRed(c)), 0});
        }
    }
}
