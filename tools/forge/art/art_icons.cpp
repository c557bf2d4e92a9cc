// art_icons.cpp: the sixteen 48 x 48 weapon panel icons: for each weapon (round shot, shell,
// heavy bomb, rocket) a locked, an empty, an available and a selected look. The plate lies inside
// the click rectangle (7, 6) - (44, 44); the ammunition count is written below it by the game.
#include "tools/forge/art.h"
#include "tools/forge/art/art_kit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Builds a weapon icon in layers. WeaponIcon has the weapon drawn alone on a transparent layer,
// lets Restyle darken or drain it according to the state, and then stacks plate, weapon, pips and,
// for a locked weapon, the padlock. The separate layer matters because Restyle rewrites raw pixels
// and would change the plate too. The weapon painters draw around the origin with the nose to the
// right, and WeaponLayer moves and turns their coordinates into place.
const QRectF Plate(7.5, 6.5, 37, 37);

QPen Outline(double width = 1.0) {
    return QPen(QColor(Palette::Ink), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Shades a body lying along the x axis, from a highlight on its upper side to the edge colour
// below. It fits only shapes centred on y = 0, and it turns with them because the gradient is in
// the painter's coordinates.
QLinearGradient Across(double halfWidth, QRgb edge, QRgb middle) {
    QLinearGradient gradient(0, -halfWidth, 0, halfWidth);
    gradient.setColorAt(0, QColor(Mix(middle, qRgb(255, 255, 255), 0.35)));
    gradient.setColorAt(0.35, QColor(middle));
    gradient.setColorAt(1, QColor(edge));
    return gradient;
}

void PaintPlate(QPainter& painter, Asset::TIconState state) {
    // Both tables are indexed by the state's number, so their order must follow the enumeration.
    static constexpr QRgb Tops[] = {qRgb(62, 64, 74), qRgb(46, 56, 80), Palette::PanelLight,
                                    qRgb(92, 140, 214)};
    static constexpr QRgb Bottoms[] = {qRgb(34, 35, 42), qRgb(26, 32, 50), Palette::Panel,
                                       qRgb(40, 66, 128)};
    QLinearGradient fill(0, Plate.top(), 0, Plate.bottom());
    fill.setColorAt(0, QColor(Tops[state]));
    fill.setColorAt(1, QColor(Bottoms[state]));
    // The glow must be painted before the plate. Its 4-pixel stroke reaches 2 pixels outside the
    // plate's edge and the 1.6-pixel outline then covers 0.8 of that, leaving a halo of about 1.2
    // pixels.
    if (state == Asset::isSelected) {
        painter.setPen(QPen(QColor(255, 210, 90, 110), 4.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(Plate, 7, 7);
    }
    painter.setPen(Outline(1.6));
    painter.setBrush(fill);
    painter.drawRoundedRect(Plate, 7, 7);
    // Locked and empty weapons share the slate rim.
    QRgb rim = state == Asset::isSelected    ? Palette::Gold
               : state == Asset::isAvailable ? qRgb(132, 166, 224)
                                             : Palette::Slate;
    painter.setPen(QPen(QColor(rim), state == Asset::isSelected ? 1.6 : 1.0));
    painter.setBrush(Qt::NoBrush);
    // The inset keeps the rim inside the dark outline instead of on top of it.
    painter.drawRoundedRect(Plate.adjusted(1.6, 1.6, -1.6, -1.6), 5.5, 5.5);
}

void PaintRoundShot(QPainter& painter) {
    painter.setPen(QPen(QColor(255, 244, 214, 170), 1.6, Qt::SolidLine, Qt::RoundCap));
    for (double dy : {-3.5, 0.0, 3.5}) {
        painter.drawLine(QPointF(-13, dy), QPointF(-8 + (dy == 0.0 ? 1 : 0), dy));
    }
    // The gradient's centre lies up and to the left of the ball's centre at (3, 0), and the
    // highlight is still on the upper left after the layer's turn.
    QRadialGradient ball(QPointF(1.5, -2.5), 9);
    ball.setColorAt(0, QColor(Palette::SteelLight));
    ball.setColorAt(0.5, QColor(Palette::Steel));
    ball.setColorAt(1, QColor(Palette::Track));
    painter.setPen(Outline());
    painter.setBrush(ball);
    painter.drawEllipse(QPointF(3, 0), 7, 7);
}

void PaintShell(QPainter& painter) {
    QPainterPath nose;
    nose.moveTo(1, -4.5);
    nose.cubicTo(7, -4.5, 11, -1.5, 12.5, 0);
    nose.cubicTo(11, 1.5, 7, 4.5, 1, 4.5);
    nose.closeSubpath();
    painter.setPen(Outline());
    painter.setBrush(Across(4.5, Palette::Track, Palette::SteelLight));
    painter.drawPath(nose);
    painter.setBrush(Across(4.5, qRgb(150, 96, 30), Palette::Gold));
    // The case ends at x = 1, where the nose begins, so the two meet without a gap. The band
    // follows because it lies on the case.
    painter.drawRect(QRectF(-12, -4.5, 13, 9));
    painter.setBrush(QColor(Palette::Ember));
    painter.drawRect(QRectF(-3, -4.5, 2.2, 9));
}

void PaintBomb(QPainter& painter) {
    painter.setPen(Outline());
    painter.setBrush(Across(5, Palette::Track, Palette::Steel));
    // The fins go first: they reach to x = -9 and the body starts at -10, so the body hides their
    // roots.
    QPolygonF fins({{-9, -2}, {-14, -7}, {-14.5, 7}, {-9, 2}});
    painter.drawPolygon(fins);
    QPainterPath body;
    body.moveTo(-10, -3.5);
    body.cubicTo(-6, -7.5, 6, -7.5, 10, -3);
    body.cubicTo(13.5, -1, 13.5, 1, 10, 3);
    body.cubicTo(6, 7.5, -6, 7.5, -10, 3.5);
    body.closeSubpath();
    painter.setBrush(Across(6.5, Palette::DarkEmber, Palette::Ember));
    painter.drawPath(body);
    painter.setBrush(QColor(Palette::Gold));
    // The half height of 6.3 stays just within the body, which bulges to about 6.4 near its
    // middle.
    painter.drawRect(QRectF(1.5, -6.3, 2.4, 12.6));
}

void PaintRocket(QPainter& painter) {
    QPainterPath flame;
    flame.moveTo(-9, -2.6);
    flame.cubicTo(-13, -3.5, -17, -1.5, -21, 0);
    flame.cubicTo(-17, 1.5, -13, 3.5, -9, 2.6);
    flame.closeSubpath();
    QLinearGradient fire(-21, 0, -9, 0);
    // Alpha 0 at the tail lets the flame fade into the plate once the layer is laid over it.
    fire.setColorAt(0, QColor(204, 72, 40, 0));
    fire.setColorAt(0.4, QColor(Palette::Amber));
    fire.setColorAt(1, QColor(Palette::Cream));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fire);
    painter.drawPath(flame);
    // The flame was drawn without a pen, so the outline has to be set again for the fins and the
    // body.
    painter.setPen(Outline());
    painter.setBrush(QColor(Palette::Ember));
    // The fins run forward to x = -5 under the body, which is drawn afterwards and covers their
    // inner edges.
    painter.drawPolygon(QPolygonF({{-5, -2.5}, {-10.5, -7}, {-10, -2.5}}));
    painter.drawPolygon(QPolygonF({{-5, 2.5}, {-10.5, 7}, {-10, 2.5}}));
    painter.setBrush(Across(3, Palette::Steel, qRgb(236, 238, 244)));
    painter.drawRect(QRectF(-10, -2.8, 15, 5.6));
    QPainterPath cone;
    cone.moveTo(5, -2.8);
    cone.quadTo(11, -2.2, 13.5, 0);
    cone.quadTo(11, 2.2, 5, 2.8);
    cone.closeSubpath();
    painter.setBrush(Across(3, Palette::DarkEmber, Palette::Ember));
    painter.drawPath(cone);
}

QImage WeaponLayer(int weapon) {
    QImage layer = CataloguePicture(Asset::FirstWeaponIcon);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    // (26, 25) is the centre of Plate: 7.5 + 18.5 and 6.5 + 18.5. Moving before turning makes the
    // weapon rotate about that point, and the negative angle lifts the nose to the upper right.
    painter.translate(26, 25);
    painter.rotate(-35);
    switch (weapon) {
    case 0:
        PaintRoundShot(painter);
        break;
    case 1:
        PaintShell(painter);
        break;
    case 2:
        PaintBomb(painter);
        break;
    // Any number other than 0 to 2 draws the rocket.
    default:
        PaintRocket(painter);
        break;
    }
    return layer;
}

// A locked weapon shows only its dark shape; an empty one its colours drained.
void Restyle(QImage& layer, Asset::TIconState state) {
    // Relies on the order of the states: available and selected come after locked and empty and
    // keep their colours.
    if (state >= Asset::isAvailable) {
        return;
    }
    for (int y = 0; y < layer.height(); ++y) {
        // Reading the line as QRgb works because the layer is ARGB32, with 32 bits a pixel and
        // colours not multiplied by alpha.
        QRgb* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            QRgb p = line[x];
            int grey = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
            // For a locked weapon the red channel is squeezed into 20 .. 62: grey 240 becomes (60,
            // 61, 66). For an empty one, grey 200 is first tinted to (200, 200, 208) and then
            // moved 30 percent towards the plate's blue, giving (154, 157, 170).
            QRgb c = state == Asset::isLocked
                         ? qRgb(20 + grey / 6, 21 + grey / 6, 26 + grey / 6)
                         : Mix(qRgb(grey, grey, grey + 8), qRgb(46, 56, 80), 0.3);
            // The old alpha is kept so that the smoothed edges still blend with the plate.
            line[x] = qRgba(qRed(c), qGreen(c), qBlue(c), qAlpha(p));
        }
    }
}

// One pip per step up the arsenal, in the plate's top-left corner.
void PaintPips(QPainter& painter, int weapon, Asset::TIconState state) {
    QRgb colour = state >= Asset::isAvailable ? Palette::Gold : Palette::Slate;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(colour));
    // Weapon 0 gets one pip and weapon 3 gets four, at x = 11, 15, 19 and 23.
    for (int k = 0; k <= weapon; ++k) {
        painter.drawRect(QRectF(11 + 4 * k, 10, 2, 2));
    }
}

void PaintPadlock(QPainter& painter) {
    painter.setPen(QPen(QColor(Palette::Ink), 3.4, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt measures arcs in sixteenths of a degree, so this is the upper half of the ellipse. The
    // wide dark stroke under the narrow bright one leaves a border of 0.9 pixels on either side.
    painter.drawArc(QRectF(29.5, 23.5, 8, 9), 0, 180 * 16);
    painter.setPen(QPen(QColor(Palette::SteelLight), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(29.5, 23.5, 8, 9), 0, 180 * 16);
    painter.setPen(Outline());
    QLinearGradient brass(0, 28, 0, 38);
    brass.setColorAt(0, QColor(Palette::Gold));
    brass.setColorAt(1, QColor(150, 96, 30));
    painter.setBrush(brass);
    // The shackle's ends lie at y = 28, the top of this body, so drawing the body later hides
    // their round caps.
    painter.drawRoundedRect(QRectF(27.5, 28, 12, 10), 1.5, 1.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Palette::Ink));
    painter.drawEllipse(QPointF(33.5, 32), 1.3, 1.3);
    painter.drawRect(QRectF(33, 32, 1, 3.5));
}

} // namespace

QImage WeaponIcon(int weapon, Asset::TIconState state) {
    QImage picture = CataloguePicture(Asset::FirstWeaponIcon);
    QImage layer = WeaponLayer(weapon);
    Restyle(layer, state);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The order is the stacking order: the plate would cover anything painted before it, and the
    // padlock has to lie over the weapon.
    PaintPlate(painter, state);
    painter.drawImage(0, 0, layer);
    PaintPips(painter, weapon, state);
    if (state == Asset::isLocked) {
        PaintPadlock(painter);
    }
    return picture;
}
