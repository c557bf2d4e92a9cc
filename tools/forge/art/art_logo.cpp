// art_logo.cpp: the logo for the bottom-right corner of the title and records pictures: a small
// badge with a tank aiming at a star, with alpha around it; drawn larger, the desktop icon.
#include "tools/forge/art.h"
#include "tools/forge/art/art_kit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace {

QPolygonF Star(QPointF centre, double outer, double inner) {
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        double r = i % 2 == 0 ? outer : inner;
        star << QPointF(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    }
    return star;
}

void PaintBadge(QPainter& painter) {
    QLinearGradient fill(0, 2, 0, 38);
    fill.setColorAt(0, QColor(Palette::PanelLight));
    fill.setColorAt(1, QColor(Palette::Panel));
    painter.setPen(QPen(QColor(Palette::Ink), 1.6));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(1.5, 1.5, 61, 37), 9, 9);
    painter.setPen(QPen(QColor(Palette::Gold), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(3.5, 3.5, 57, 33), 7, 7);
}

void PaintTank(QPainter& painter) {
    QColor cream(Palette::Cream);
    painter.setPen(QPen(cream, 2.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(33, 17), QPointF(46, 10.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(cream);
    QPainterPath dome;
    dome.moveTo(23, 20);
    dome.cubicTo(23.5, 13.5, 27, 12.5, 29.5, 12.5);
    dome.cubicTo(32, 12.5, 35.5, 13.5, 36, 20);
    dome.closeSubpath();
    painter.drawPath(dome);
    painter.drawPolygon(
        QPolygonF({{14, 25}, {15, 21}, {19, 19.5}, {43, 19.5}, {48, 22}, {48, 25}}));
    painter.drawRoundedRect(QRectF(12.5, 25.5, 37, 7), 3.5, 3.5);
    painter.setBrush(QColor(Palette::Panel));
    for (int i = 0; i < 6; ++i) {
        painter.drawEllipse(QPointF(17 + 5.6 * i, 29), 1.6, 1.6);
    }
    painter.setBrush(QColor(Palette::Gold));
    painter.setPen(QPen(QColor(Palette::Ink), 0.8));
    painter.drawPolygon(Star(QPointF(52.5, 10.5), 5.2, 2.2));
}

} // namespace

QImage Logo() {
    QImage picture = NewPicture(64, 40);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintBadge(painter);
    PaintTank(painter);
    return picture;
}

QImage AppIcon(int size) {
    QImage picture = NewPicture(size, size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The badge is drawn as vectors, so it stays sharp at every size: full width, centred upright.
    const double scale = size / 64.0;
    painter.translate(0, (size - 40 * scale) / 2);
    painter.scale(scale, scale);
    PaintBadge(painter);
    PaintTank(painter);
    return picture;
}
