// art_blasts.cpp: the explosion strip (six 50 x 52 cells of a fireball that flashes, swells and
// burns out into smoke) and the two smoke strips (eight 20 x 20 cells from a dense young puff at
// the top to a faint old one at the bottom), all with alpha, colours banded like the rest of the
// art.
#include "tools/forge/art.h"
#include "tools/forge/art/art_kit.h"

#include "graphics/assetcatalog.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Paints the explosion and smoke strips pixel by pixel, each strip a column of equal cells stacked
// downwards in one transparent picture. ExplosionStrip builds a single noise field, passes it to
// PaintFireball for each frame and lets PaintSparks draw over the first two; SmokeStrip picks a
// warm or a grey set of tones and runs PaintPuff over its cells. Cell sizes and counts come from
// the catalogue entries, while the shapes are tuned by numbers in the painters. The seeds are
// fixed, so repeated calls give the same pixels.
constexpr double Tau = 2 * std::numbers::pi;
constexpr const TImageRole& Blast = Asset::Entry(Asset::ExplosionStrip);
constexpr const TImageRole& Puff = Asset::Entry(Asset::SmokeStrip);

// The limits run from hot to cold and the first match wins. PaintFireball parts flame from smoke
// at the same -0.05, so the two places must change together.
QRgb FireColour(double heat) {
    if (heat > 0.85) {
        return qRgb(255, 250, 224);
    }
    if (heat > 0.62) {
        return Palette::Gold;
    }
    if (heat > 0.38) {
        return Palette::Amber;
    }
    if (heat > 0.16) {
        return Palette::Ember;
    }
    if (heat > -0.05) {
        return Palette::DarkEmber;
    }
    return qRgb(66, 56, 58);
}

void PaintFireball(QImage& strip, int frame, const TTileNoise& noise) {
    // Both tables are indexed by frame, so the strip may have at most six cells. With swirl at
    // 0.5, the centre has heat 1.25 + 0.5 = 1.75 in frame 0, the palest band, and 1.25 - 0.85 =
    // 0.4 in frame 5, amber; halfway out, frame 5 has 0.625 - 0.85 = -0.225 and is already smoke.
    static constexpr double Radius[6] = {10, 15.5, 19.5, 21.5, 23, 24};
    static constexpr double Heat[6] = {0.5, 0.3, 0.05, -0.3, -0.6, -0.85};
    const double cx = Blast.PivotX;
    const double cy = Blast.PivotY + Blast.CellHeight * frame;
    for (int y = Blast.CellHeight * frame; y < Blast.CellHeight * (frame + 1); ++y) {
        for (int x = 0; x < Blast.CellWidth; ++x) {
            double dx = x + 0.5 - cx;
            double dy = y + 0.5 - cy;
            double d = std::hypot(dx, dy);
            // A full turn maps to 0 .. 64, the period of the noise, so the ragged edge closes
            // without a seam where atan2 jumps from pi to -pi.
            double around = (std::atan2(dy, dx) + std::numbers::pi) / Tau * 64;
            // Noise in 0 .. 1 puts the edge between 0.72 and 1.12 of the frame's radius; the step
            // of 8 per frame gives each frame another outline.
            double edge = Radius[frame] * (0.72 + 0.4 * noise.Sample(around, 8.0 * frame, 3));
            // The extra pixel leaves room for the alpha ramp below, which falls from 1 at the edge
            // to 0 one pixel outside it.
            if (d > edge + 1) {
                continue;
            }
            double swirl =
                noise.Sample(x * 1.9, (y - Blast.CellHeight * frame) * 1.9 + 9 * frame, 3);
            double heat = 1.25 * (1 - d / edge) + 0.8 * (swirl - 0.5) + Heat[frame];
            double alpha = std::clamp(edge + 1 - d, 0.0, 1.0);
            if (heat <= -0.05) {
                // Burnt-out parts turn to smoke that tears open as the blast ages.
                double holes = 0.22 + 0.035 * frame + 0.15 * d / edge;
                // In frame 5 at the very edge holes is 0.22 + 0.175 + 0.15 = 0.545, so a swirl of
                // 0.6 gives 0.33 * 0.55, about 0.18 of the alpha, and anything below 0.545 is a
                // gap.
                alpha *= std::clamp((swirl - holes) * 6, 0.0, 1.0) * (0.95 - 0.08 * frame);
            }
            if (alpha > 0.02) {
                QRgb c = heat > -0.05 ? FireColour(heat)
                                      : (swirl > 0.55 ? qRgb(92, 80, 80) : qRgb(60, 52, 56));
                strip.setPixel(x, y,
                               qRgba(qRed(c), qGreen(c), qBlue(c), static_cast<int>(alpha * 255)));
            }
        }
    }
}

// Sparks thrown out of the first frames.
void PaintSparks(QImage& strip, int frame) {
    // A seed per frame scatters the second frame's sparks differently from the first's.
    TArtRandom random(90 + frame);
    for (int i = 0; i < 14; ++i) {
        double a = random.Unit() * Tau;
        double r = (frame == 0 ? 10 : 17) + random.Range(0, 7);
        int x = static_cast<int>(Blast.PivotX + r * std::cos(a));
        int y = static_cast<int>(Blast.PivotY + r * std::sin(a)) + Blast.CellHeight * frame;
        // A spark outside its own cell is dropped, as it would otherwise show up in the
        // neighbouring frame.
        if (x >= 0 && x < Blast.CellWidth && y >= Blast.CellHeight * frame &&
            y < Blast.CellHeight * (frame + 1)) {
            strip.setPixel(x, y, i % 3 == 0 ? qRgba(255, 250, 224, 255) : qRgba(255, 196, 72, 230));
        }
    }
}

struct TSmokeTones {
    QRgb Light;
    QRgb Middle;
    QRgb Dark;
};

// Builds the puff from three overlapping discs. From cell 0 to cell 7 the radius grows from 5.2 to
// 9 while the strength falls from 0.95 to 0.2, so the puff thins as it spreads.
void PaintPuff(QImage& strip, int cell, const TSmokeTones& tones) {
    const double age = cell / 7.0;
    const double radius = 5.2 + 3.8 * age;
    const double strength = 0.95 - 0.75 * age;
    // The same seed for each cell keeps the discs in the same directions with the same
    // proportions, so the puff swells smoothly instead of jumping between frames.
    TArtRandom random(120);
    double lobes[3][3];
    for (auto& lobe : lobes) {
        double a = random.Unit() * Tau;
        lobe[0] = 10 + 2.6 * std::cos(a) * (0.6 + age);
        lobe[1] = 10.5 + 2.2 * std::sin(a) * (0.6 + age);
        lobe[2] = radius * random.Range(0.62, 0.78);
    }
    for (int y = 0; y < Puff.CellHeight; ++y) {
        for (int x = 0; x < Puff.CellWidth; ++x) {
            double best = -1e9;
            double light = 0;
            for (auto& lobe : lobes) {
                double dx = x + 0.5 - lobe[0];
                double dy = y + 0.5 - lobe[1];
                double f = lobe[2] - std::hypot(dx, dy);
                // The disc in which the pixel lies deepest decides both coverage and shading; its
                // upper left side gets the higher light.
                if (f > best) {
                    best = f;
                    light = 0.5 - 0.5 * (dx * 0.5 + dy * 0.85) / lobe[2];
                }
            }
            // Coverage is full from two pixels inside the disc's edge and reaches zero half a
            // pixel outside it.
            double alpha = std::clamp((best + 0.5) / 2.5, 0.0, 1.0) * strength;
            if (alpha <= 0) {
                continue;
            }
            // The dither threshold is added before truncation, so tones blend in a pattern: light
            // 0.5 gives 1.2 plus the threshold, which reaches the light tone on 3 of 16 pixels and
            // the middle tone on the rest.
            int tone = std::clamp(static_cast<int>(light * 2.4 + Bayer(x + 2, y)), 0, 2);
            QRgb c = tone == 2 ? tones.Light : tone == 1 ? tones.Middle : tones.Dark;
            strip.setPixel(x, Puff.CellHeight * cell + y,
                           qRgba(qRed(c), qGreen(c), qBlue(c), static_cast<int>(alpha * 255)));
        }
    }
}

} // namespace

QImage ExplosionStrip() {
    QImage strip = CataloguePicture(Asset::ExplosionStrip);
    // The first period must stay equal to the 64 that PaintFireball scales a full turn to.
    TTileNoise noise(64, 64, 4, 80);
    for (int frame = 0; frame < Blast.CellCount(); ++frame) {
        PaintFireball(strip, frame, noise);
        // Sparks come after the fireball because setPixel replaces what is there instead of
        // blending.
        if (frame < 2) {
            PaintSparks(strip, frame);
        }
    }
    return strip;
}

QImage SmokeStrip(bool neutral) {
    TSmokeTones warm = {qRgb(200, 184, 164), qRgb(150, 132, 114), qRgb(100, 86, 74)};
    TSmokeTones grey = {qRgb(214, 214, 218), qRgb(160, 160, 168), qRgb(104, 104, 114)};
    QImage strip = CataloguePicture(Asset::SmokeStrip);
    for (int cell = 0; cell < Puff.CellCount(); ++cell) {
        PaintPuff(strip, cell, neutral ? grey : warm);
    }
    return strip;
}
