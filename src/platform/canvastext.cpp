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

// Enough for every caption of every screen; an odd text drawn once ages out.
constexpr std::size_t KeptTextPictures = 32;

} // namespace

int TCanvas::TextWidth(std::string_view text) const {
    for (const TTextPicture& picture : FTextPictures) {
        if (picture.Text == text) {
            return picture.Width;
        }
    }
    return QFontMetrics(CanvasFont()).horizontalAdvance(ToQString(text));
}

// The font's full line height, whatever the text, as the toolkit measures it.
int TCanvas::TextHeight(std::string_view) const {
    static const int height = QFontMetrics(CanvasFont()).height();
    return height;
}

const TCanvas::TTextPicture& TCanvas::TextPicture(std::string_view text) {
    for (const TTextPicture& picture : FTextPictures) {
        if (picture.Text == text && picture.BrushColor == BrushColor &&
            picture.FontColor == FontColor) {
            return picture;
        }
    }
    // Measured before the new picture joins the list, where it would be found half made.
    const int width = TextWidth(text);
    const int height = TextHeight(text);
    if (FTextPictures.size() == KeptTextPictures) {
        FTextPictures.erase(FTextPictures.begin());
    }
    TTextPicture& picture = FTextPictures.emplace_back();
    picture.Text = text;
    picture.BrushColor = BrushColor;
    picture.FontColor = FontColor;
    picture.Width = width;
    picture.Height = height;
    if (picture.Width <= 0 || picture.Height <= 0) {
        return picture;
    }
    QImage image(picture.Width, picture.Height, QImage::Format_RGB32);
    image.fill(ToQColor(BrushColor));
    {
        QPainter painter(&image);
        painter.setFont(CanvasFont());
        painter.setPen(ToQColor(FontColor));
        painter.drawText(0, QFontMetrics(CanvasFont()).ascent(), ToQString(text));
    }
    picture.Pixels.reserve(std::size_t(picture.Width) * std::size_t(picture.Height));
    for (int row = 0; row < picture.Height; ++row) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        picture.Pixels.insert(picture.Pixels.end(), line, line + picture.Width);
    }
    return picture;
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
    const TTextPicture& picture = TextPicture(text);
    int left = std::max(x, 0);
    int top = std::max(y, 0);
    int right = std::min(x + picture.Width, FBitmap.Width());
    int bottom = std::min(y + picture.Height, FBitmap.Height());
    TPixelFormat format = FBitmap.PixelFormat();
    int step = TBitmap::BytesPerPixel(format);
    for (int row = top; row < bottom; ++row) {
        const std::uint32_t* src = picture.Pixels.data() + std::size_t(row - y) * picture.Width;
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
