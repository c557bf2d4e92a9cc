// art_tanks.cpp: the barrels (28 x 28, turning about the centre, pointing right), the hulls
// (32 x 32, tracks ending on the centre row, turret around the barrel pivot 8 pixels above the
// centre and 2 towards the rear) and the shell. The player is blue, the computer red.
#include "tools/forge/art.h"
#include "tools/forge/art/art_kit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Paints the tank parts as antialiased vector shapes and the shell from a small grid of letters.
// Barrel and Hull first pick a colour set, which the gradient helpers then spread over each shape.
// The hull is painted from back to front, turret, body and tracks, so that each part hides the
// lower edge of the one before.
struct TTankColours {
    QRgb Light;
    QRgb Main;
    QRgb Dark;
};

TTankColours ColoursOf(bool player) {
    if (player) {
        return {Palette::BlueLight, Palette::Blue, Palette::BlueDark};
    }
    return {Palette::RedLight, Palette::Red, Palette::RedDark};
}

QPen InkPen() {
    return QPen(QColor(Palette::Ink), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The gradient lies in picture coordinates, not relative to the shape, so top and bottom must be
// changed together with the shape they shade.
QLinearGradient Vertical(double top, double bottom, const TTankColours& c) {
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, QColor(c.Light));
    gradient.setColorAt(0.45, QColor(c.Main));
    gradient.setColorAt(1, QColor(c.Dark));
    return gradient;
}

// Shaded like a cylinder, so that it looks the same turned half a turn for the computer.
QLinearGradient Cylinder(double top, double bottom, const TTankColours& c) {
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, QColor(c.Dark));
    gradient.setColorAt(0.5, QColor(c.Light));
    gradient.setColorAt(1, QColor(c.Dark));
    return gradient;
}

void PaintTracks(QPainter& painter) {
    painter.setPen(InkPen());
    painter.setBrush(QColor(Palette::Track));
    painter.drawRoundedRect(QRectF(4.5, 12.0, 23, 4.5), 2.25, 2.25);
    painter.setPen(Qt::NoPen);
    for (double x : {7.5, 11.75, 16.0, 20.25, 24.5}) {
        painter.setBrush(QColor(Palette::Steel));
        painter.drawEllipse(QPointF(x, 14.4), 1.55, 1.55);
        painter.setBrush(QColor(Palette::SteelLight));
        painter.drawEllipse(QPointF(x - 0.3, 14.0), 0.55, 0.55);
    }
}

void PaintBody(QPainter& painter, const TTankColours& c) {
    QPolygonF body({{5.0, 12.5}, {5.5, 9.6}, {8.5, 8.2}, {23.5, 8.2}, {27.8, 10.2}, {27.5, 12.5}});
    painter.setPen(InkPen());
    painter.setBrush(Vertical(8.2, 12.5, c));
    painter.drawPolygon(body);
    painter.setPen(QPen(QColor(c.Light), 0.8));
    painter.drawLine(QPointF(9, 9.2), QPointF(23, 9.2));
}

void PaintTurret(QPainter& painter, const TTankColours& c) {
    QPainterPath dome;
    dome.moveTo(8.8, 8.6);
    // The dome reaches down to 8.6 while the body begins at 8.2, so the body, painted later,
    // covers the joint.
    dome.cubicTo(9.0, 4.6, 11.5, 3.6, 14.5, 3.6);
    dome.cubicTo(17.5, 3.6, 20.0, 4.6, 20.2, 8.6);
    dome.closeSubpath();
    painter.setPen(InkPen());
    painter.setBrush(Vertical(3.6, 8.6, c));
    painter.drawPath(dome);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(c.Light));
    painter.drawEllipse(QPointF(12.6, 5.6), 1.1, 0.8);
}

} // namespace

QImage Barrel(bool player) {
    TTankColours c = ColoursOf(player);
    // Both sides take the player's catalogue entry, so the two barrels start from the same blank
    // picture.
    QImage picture = CataloguePicture(Asset::PlayerBarrel);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(InkPen());
    painter.setBrush(Cylinder(12.6, 15.4, c));
    // The barrel is centred on row 14, the middle of the picture, and starts one pixel behind the
    // centre, so its rear end stays at the pivot as it turns.
    painter.drawRect(QRectF(13.0, 12.6, 10.5, 2.8));
    // Cylinder reads only Light and Dark, so this set makes the muzzle one shade darker than the
    // barrel: Main along the middle and Ink at the edges.
    painter.setBrush(Cylinder(12.1, 15.9, {c.Main, c.Dark, Palette::Ink}));
    painter.drawRect(QRectF(22.5, 12.1, 3.5, 3.8));
    return picture;
}

QImage Hull(bool player) {
    TTankColours c = ColoursOf(player);
    QImage picture = CataloguePicture(Asset::PlayerHull);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintTurret(painter, c);
    PaintBody(painter, c);
    PaintTracks(painter);
    // Painting ends before the return copies or mirrors the picture, so neither happens with a
    // painter still active on it.
    painter.end();
    // The computer faces left: its pivot lies 2 pixels right of the centre instead of left.
    return player ? picture : picture.mirrored(true, false);
}

QImage Shell() {
    static constexpr const char* Rows[5] = {".ddd.", "dlmmd", "dmmmd", "dmmkd", ".ddd."};
    QImage picture = NewPicture(5, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            char p = Rows[y][x];
            // A dot matches none of the letters and becomes RedKeyPixel, the background mark.
            // KeyOnRed must therefore run after the whole grid has been filled.
            QRgb c = p == 'd'   ? qRgb(36, 36, 46)
                     : p == 'l' ? qRgb(232, 232, 238)
                     : p == 'm' ? qRgb(110, 114, 128)
                     : p == 'k' ? qRgb(70, 72, 84)
                                : RedKeyPixel;
            picture.setPixel(x, y, c);
        }
    }
    KeyOnRed(picture);
    return picture;
}
