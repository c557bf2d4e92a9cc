// art_linefont.cpp: the strips of the two proportional fonts: 51 glyphs drawn from DejaVu Sans
// Bold with a dark outline (and a shadow below for the title font) so that they read on any sky,
// laid out between marker columns under a marker row that the game cuts them by.
#include "tools/forge/art.h"
#include "tools/forge/art/art_kit.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The strip order the game indexes glyphs by; the apostrophe also stands for the backquote.
constexpr const char GlyphOrder[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890!.,:?'-()=/+%<>";

// Pixels of the marker row: both fully transparent, told apart by colour only.
constexpr QRgb MarkerColour = qRgba(255, 0, 255, 0);
constexpr QRgb RunColour = qRgba(0, 0, 0, 0);

struct TFontStyle {
    int PixelSize;
    int Baseline;
    bool Shadow;
    QRgb Top;
    QRgb Middle;
    QRgb Bottom;
};

TFontStyle StyleFor(int height, bool titles) {
    int pixelSize = height - 2;
    int baseline = static_cast<int>(std::lround(2 + 0.74 * pixelSize));
    if (titles) {
        return {pixelSize, baseline, true, Palette::Cream, Palette::Gold, Palette::Amber};
    }
    return {pixelSize,           baseline,           false, qRgb(255, 255, 255),
            qRgb(232, 240, 255), qRgb(170, 198, 240)};
}

// Coverage of one character, one value per pixel in 0 .. 1.
std::vector<double> Coverage(const QFont& font, char c, int w, int h, int baseline) {
    QImage mask(w, h, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(4, baseline), QString(QChar(c)));
    painter.end();
    std::vector<double> coverage(static_cast<std::size_t>(w * h));
    for (int y = 1; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            coverage[y * w + x] = qAlpha(mask.pixel(x, y)) / 255.0;
        }
    }
    return coverage;
}

// Porter-Duff "over" of a colour with coverage a onto a non-premultiplied pixel.
QRgb Over(QRgb below, QRgb colour, double a) {
    double b = qAlpha(below) / 255.0;
    double out = a + b * (1 - a);
    if (out <= 0) {
        return below;
    }
    auto channel = [&](int top, int bottom) {
        return static_cast<int>(std::lround((top * a + bottom * b * (1 - a)) / out));
    };
    return qRgba(channel(qRed(colour), qRed(below)), channel(qGreen(colour), qGreen(below)),
                 channel(qBlue(colour), qBlue(below)), static_cast<int>(std::lround(out * 255)));
}

QImage Glyph(const QFont& font, const TFontStyle& style, char c, int height) {
    const int w = QFontMetrics(font).horizontalAdvance(QChar(c)) + 10;
    std::vector<double> fill = Coverage(font, c, w, height, style.Baseline);
    auto at = [&](int x, int y) {
        return x >= 0 && x < w && y >= 1 && y < height ? fill[y * w + x] : 0.0;
    };
    auto outline = [&](int x, int y) {
        double m = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                m = std::max(m, at(x + dx, y + dy) * (dx != 0 && dy != 0 ? 0.8 : 1.0));
            }
        }
        return std::min(1.0, m * 1.6);
    };
    QImage glyph = NewPicture(w, height);
    for (int y = 1; y < height; ++y) {
        double t = std::clamp((y - 2.0) / (style.Baseline - 2.0), 0.0, 1.0);
        QRgb face = t < 0.5 ? Mix(style.Top, style.Middle, t * 2)
                            : Mix(style.Middle, style.Bottom, t * 2 - 1);
        for (int x = 0; x < w; ++x) {
            QRgb p = qRgba(0, 0, 0, 0);
            if (style.Shadow) {
                p = Over(p, Palette::Ink, 0.6 * outline(x, y - 1));
            }
            p = Over(p, Palette::Ink, outline(x, y));
            glyph.setPixel(x, y, Over(p, face, at(x, y)));
        }
    }
    return glyph;
}

// The columns that hold ink, at least one.
std::pair<int, int> InkColumns(const QImage& glyph) {
    int first = glyph.width();
    int last = -1;
    for (int x = 0; x < glyph.width(); ++x) {
        for (int y = 0; y < glyph.height(); ++y) {
            if (qAlpha(glyph.pixel(x, y)) > 0) {
                first = std::min(first, x);
                last = x;
            }
        }
    }
    return last < 0 ? std::pair{0, 0} : std::pair{first, last};
}

} // namespace

// The first ink column of every glyph shares the marker column before its run (only the top row
// marks), so outlined letters stand one column closer than their runs alone would allow.
QImage LineFontStrip(int height, bool titles) {
    TFontStyle style = StyleFor(height, titles);
    QFont font(DejaVuFamily("DejaVuSans-Bold"));
    font.setPixelSize(style.PixelSize);
    font.setHintingPreference(QFont::PreferFullHinting);
    std::vector<QImage> glyphs;
    int width = 1;
    for (const char* c = GlyphOrder; *c != 0; ++c) {
        QImage glyph = Glyph(font, style, *c, height);
        auto [first, last] = InkColumns(glyph);
        glyphs.push_back(glyph.copy(first, 0, std::max(last - first + 1, 2), height));
        width += glyphs.back().width();
    }
    QImage strip = NewPicture(width, height);
    int x = 0;
    for (const QImage& glyph : glyphs) {
        for (int gx = 0; gx < glyph.width(); ++gx, ++x) {
            strip.setPixel(x, 0, gx == 0 ? MarkerColour : RunColour);
            for (int y = 1; y < height; ++y) {
                strip.setPixel(x, y, glyph.pixel(gx, y));
            }
        }
    }
    strip.setPixel(x, 0, MarkerColour);
    return strip;
}
