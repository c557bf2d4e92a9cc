// art_scenery.cpp: the ground texture, the three skies (clear day, dusk, overcast) and the five
// clouds. Gradients are banded and dithered so that the skies share the crisp look of the sprites.
#include "tools/forge/art.h"
#include "tools/forge/art/art_kit.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>
#include <vector>

namespace {

using TStops = std::vector<std::pair<double, QRgb>>;

// Paints the backgrounds pixel by pixel: the ground from two layers of noise with pebbles and
// specks on top, each sky as a vertical colour ramp, and the clouds as clusters of round puffs. A
// sky is built from back to front, because each helper overwrites the pixels it covers: first the
// ramp, then stars and glows if it has them, then the ridges. Gradient is the shared colour
// lookup, called directly or through Banded. The noise and random generators are given fixed
// numbers, and each picture creates its own, so no state passes between the functions.
QRgb Gradient(const TStops& stops, double t) {
    if (t <= stops.front().first) {
        return stops.front().second;
    }
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].first) {
            // Here t lies above the previous stop and no higher than this one, so span is above
            // zero even where two stops share a position. The stops must be in ascending order.
            double span = stops[i].first - stops[i - 1].first;
            return Mix(stops[i - 1].second, stops[i].second, (t - stops[i - 1].first) / span);
        }
    }
    return stops.back().second;
}

// The gradient cut into bands, neighbouring bands dithered into each other.
QRgb Banded(const TStops& stops, double t, int bands, int x, int y) {
    // With 22 bands, t = 0.52 gives level 11.44: pixels whose Bayer value is below 0.44 take band
    // 12, the others band 11. The nearer t comes to the next band, the more pixels switch to it.
    double level = std::clamp(t, 0.0, 1.0) * bands;
    double band = std::floor(level);
    if (level - band > Bayer(x, y)) {
        band += 1;
    }
    return Gradient(stops, band / bands);
}

// Channels in steps of 6, dithered: soft shapes keep the same fine grain as the banded gradients.
QRgb Posterized(QRgb c, int x, int y) {
    auto step = [&](int v) { return std::min(255, static_cast<int>(v / 6 + Bayer(x, y)) * 6); };
    return qRgb(step(qRed(c)), step(qGreen(c)), step(qBlue(c)));
}

void PaintSky(QImage& sky, const TStops& stops, int bands) {
    for (int y = 0; y < sky.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(sky.scanLine(y));
        for (int x = 0; x < sky.width(); ++x) {
            // Dividing by height - 1 puts the first row at 0 and the last at 1, so both end stops
            // are reached; the sky needs at least two rows.
            line[x] = Banded(stops, static_cast<double>(y) / (sky.height() - 1), bands, x, y);
        }
    }
}

// A ridge of distant hills: everything below height(x) takes the colour, hazier at its top edge.
template <typename THeight> void PaintRidge(QImage& sky, QRgb colour, QRgb haze, THeight height) {
    for (int x = 0; x < sky.width(); ++x) {
        double top = height(x);
        // Rows count downwards, so a larger height(x) means lower land. The haze thins out over
        // ten rows: three rows below the top, only pixels with a Bayer value above 0.3 still get
        // it.
        for (int y = std::max(0, static_cast<int>(top)); y < sky.height(); ++y) {
            double depth = (y - top) / 10.0;
            sky.setPixel(x, y, depth < 1 && depth < Bayer(x, y) ? haze : colour);
        }
    }
}

// A round glow: full colour inside radius, fading out to reach radius + fade.
void PaintGlow(QImage& sky, double cx, double cy, double radius, double fade, QRgb colour,
               double strength) {
    for (int y = 0; y < sky.height(); ++y) {
        for (int x = 0; x < sky.width(); ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // For radius 16, fade 70 and strength 0.55, a pixel at distance 51 has t = 0.5, which
            // becomes 1.65 sixths; the Bayer value decides whether it is rounded to one sixth or
            // two.
            double t = d <= radius ? 1.0 : std::max(0.0, 1 - (d - radius) / fade);
            t = std::floor(t * strength * 6 + Bayer(x, y)) / 6;
            if (t > 0) {
                sky.setPixel(x, y, Mix(sky.pixel(x, y), colour, t));
            }
        }
    }
}

} // namespace

QImage GroundTexture() {
    constexpr int Size = 128;
    static constexpr QRgb Tones[] = {qRgb(62, 36, 18), Palette::SoilDark, qRgb(92, 54, 26),
                                     Palette::Soil, qRgb(128, 80, 40)};
    TTileNoise blotches(Size, Size, 4, 11);
    TTileNoise grain(Size, Size, 16, 12);
    QImage ground(Size, Size, QImage::Format_ARGB32);
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            double v = 0.7 * blotches.Sample(x, y, 3) + 0.3 * grain.Sample(x, y, 2);
            // Noise from 0.3 to 0.7 is stretched over the five tones. For v = 0.5 the level is 2,
            // and the next line gives tone 1 where the Bayer value is below 0.25 and tone 2
            // elsewhere.
            double level = std::clamp((v - 0.3) * 2.5, 0.0, 1.0) * 4;
            int tone = std::min(4, static_cast<int>(level + Bayer(x, y) - 0.25));
            ground.setPixel(x, y, Tones[std::max(tone, 0)]);
        }
    }
    TArtRandom random(13);
    auto plot = [&](int x, int y, QRgb c) {
        // Wrapping lets a pebble cut by one edge continue at the opposite one, so the texture
        // repeats without a seam. Size is added first because % keeps the sign in C++: x = -4
        // becomes 124.
        ground.setPixel((x + Size) % Size, (y + Size) % Size, c);
    };
    for (int i = 0; i < 26; ++i) {
        int cx = random.Below(Size);
        int cy = random.Below(Size);
        double rx = random.Range(1.2, 3.6);
        double ry = rx * random.Range(0.6, 0.9);
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                double e = (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry);
                if (e <= 1) {
                    // The value is positive towards the upper left and negative towards the lower
                    // right, which lights the pebbles from the upper left.
                    double light = -(dx / rx + dy / ry);
                    QRgb c = light > 0.9    ? Palette::PebbleLight
                             : light < -0.8 ? Mix(Palette::Pebble, Palette::SoilDark, 0.5)
                                            : Palette::Pebble;
                    plot(cx + dx, cy + dy, c);
                } else if (e <= 1.6 && dy > 0) {
                    // A thin rim just outside the ellipse, below its centre only, serves as the
                    // shadow on the soil.
                    plot(cx + dx, cy + dy, Palette::SoilDark);
                }
            }
        }
    }
    for (int i = 0; i < 90; ++i) {
        plot(random.Below(Size), random.Below(Size),
             random.Below(2) != 0 ? qRgb(50, 28, 14) : Palette::SoilLight);
    }
    return ground;
}

QImage DaySky() {
    QImage sky(684, 320, QImage::Format_ARGB32);
    PaintSky(sky, {{0, qRgb(58, 106, 186)}, {0.6, qRgb(112, 170, 228)}, {1, qRgb(200, 232, 246)}},
             22);
    // A wide, faint halo comes first, then a sharp disc of nearly the same radius with a fade of
    // one pixel. The ridges follow, so that the hills cover the glow.
    PaintGlow(sky, 566, 62, 16, 70, qRgb(255, 250, 226), 0.55);
    PaintGlow(sky, 566, 62, 15, 1, qRgb(255, 252, 236), 1);
    TTileNoise far(684, 684, 5, 21);
    TTileNoise near(684, 684, 4, 22);
    PaintRidge(sky, qRgb(150, 190, 212), qRgb(176, 212, 232),
               [&](int x) { return 214 + 60 * far.Sample(x, 7, 3); });
    PaintRidge(sky, qRgb(120, 164, 178), qRgb(142, 184, 200),
               [&](int x) { return 250 + 60 * near.Sample(x, 90, 3); });
    return sky;
}

QImage DuskSky() {
    QImage sky(684, 320, QImage::Format_ARGB32);
    PaintSky(sky,
             {{0, qRgb(28, 24, 64)},
              {0.35, qRgb(78, 44, 104)},
              {0.62, qRgb(180, 78, 104)},
              {0.82, qRgb(242, 142, 84)},
              {1, qRgb(252, 206, 132)}},
             26);
    TArtRandom random(31);
    for (int i = 0; i < 90; ++i) {
        int x = random.Below(684);
        // Multiplying two random factors crowds the stars towards the top of the sky.
        int y = static_cast<int>(150 * random.Unit() * random.Unit());
        // Stars sink into the sky colour as they get lower: at row 85 the sky already has a share
        // of 0.5, before the random part is added.
        QRgb star = Mix(qRgb(255, 244, 220), sky.pixel(x, y), y / 170.0 + random.Range(0, 0.4));
        sky.setPixel(x, y, star);
        if (i % 15 == 0) {
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                // The arms are kept inside the picture: at x = 0 the left arm falls on the star
                // itself, and at row 0 the upper one does.
                sky.setPixel(x + dx < 0 ? x : std::min(683, x + dx), std::max(0, y + dy),
                             Mix(star, sky.pixel(x, y), 0.5));
            }
        }
    }
    PaintGlow(sky, 190, 262, 30, 120, qRgb(255, 214, 150), 0.5);
    PaintGlow(sky, 190, 262, 30, 1, qRgb(255, 232, 176), 1);
    TTileNoise far(684, 684, 6, 32);
    TTileNoise near(684, 684, 9, 33);
    // The exponent raises the land where the noise is middling: a sample of 0.5 puts the top at
    // row 226 instead of 240, so high ground is broad and the dips are narrow.
    PaintRidge(sky, qRgb(134, 62, 98), qRgb(170, 80, 100),
               [&](int x) { return 200 + 80 * std::pow(far.Sample(x, 3, 4), 1.6); });
    PaintRidge(sky, qRgb(76, 38, 80), qRgb(100, 48, 90),
               [&](int x) { return 236 + 70 * std::pow(near.Sample(x, 40, 4), 1.4); });
    return sky;
}

QImage OvercastSkyTile() {
    // Three of these tiles side by side are 684 pixels wide, the width of the other two skies. The
    // noise is created with the same width as the tile.
    constexpr int W = 228;
    constexpr int H = 320;
    QImage sky(W, H, QImage::Format_ARGB32);
    TStops base = {{0, qRgb(88, 100, 122)}, {0.7, qRgb(150, 160, 176)}, {1, qRgb(184, 190, 200)}};
    TStops cloud = {{0, qRgb(112, 122, 140)}, {0.5, qRgb(168, 176, 190)}, {1, qRgb(218, 222, 230)}};
    TTileNoise noise(W, H, 3, 41);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Stretching y by 2.6 squeezes the noise vertically, which makes the cloud banks wider
            // than they are tall.
            double n = noise.Sample(x, y * 2.6, 4);
            double edge = std::clamp((n - 0.46) / 0.1, 0.0, 1.0);
            // A smooth step from clear sky to cloud, thinning towards the horizon: n = 0.51 gives
            // edge 0.5 and a step of 0.5, which at row 160 is scaled by 0.725 to about 0.36.
            double density = edge * edge * (3 - 2 * edge) * (1 - 0.55 * y / H);
            // Compares the noise with a point a little lower down: where the cloud is thicker here
            // than below, it is lit as an upper side. A difference of 0.05 gives 0.9.
            double light = std::clamp(0.55 + 7 * (n - noise.Sample(x, y * 2.6 + 10, 4)), 0.0, 1.0);
            QRgb clear = Gradient(base, static_cast<double>(y) / (H - 1));
            sky.setPixel(x, y, Posterized(Mix(clear, Gradient(cloud, light), density), x, y));
        }
    }
    TTileNoise ridge(W, W, 3, 42);
    PaintRidge(sky, qRgb(112, 122, 138), qRgb(132, 142, 156),
               [&](int x) { return 262 + 40 * ridge.Sample(x, 5, 3); });
    return sky;
}

QImage Cloud(int kind) {
    static constexpr int Sizes[5][2] = {{96, 40}, {80, 34}, {62, 28}, {100, 44}, {72, 32}};
    static constexpr QRgb Tones[] = {qRgb(170, 186, 214), qRgb(200, 212, 234), qRgb(230, 236, 248),
                                     qRgb(252, 252, 255)};
    // kind indexes the table unchecked, so it must lie between 0 and 4.
    int w = Sizes[kind][0];
    int h = Sizes[kind][1];
    TArtRandom random(50 + kind);
    struct TPuff {
        double X, Y, R;
    };
    std::vector<TPuff> puffs;
    int count = 4 + random.Below(3);
    double bottom = h - 4.0;
    for (int i = 0; i < count; ++i) {
        double t = (i + 0.5) / count;
        // The sine makes the middle puffs the largest, so the cloud bulges in the centre and
        // tapers at both ends.
        double r =
            (0.32 + 0.45 * std::sin(t * std::numbers::pi) * random.Range(0.75, 1.05)) * (h - 6);
        // The inset of 0.7 r at each side keeps large puffs from running far past the picture's
        // edges.
        double x = 4 + r * 0.7 + t * (w - 8 - r * 1.4);
        puffs.push_back({x, std::min(bottom - r * 0.55, bottom - 3.0), r});
    }
    QImage picture = NewPicture(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double px = x + 0.5;
            double py = y + 0.5;
            double best = -1e9;
            double light = 0;
            for (const TPuff& p : puffs) {
                double f = p.R - std::hypot(px - p.X, py - p.Y);
                // The puff in which the pixel lies deepest decides its light, so the borders
                // between puffs stay visible as shading.
                if (f > best) {
                    best = f;
                    light = 0.55 + 0.5 * ((px - p.X) * -0.35 + (py - p.Y) * -0.95) / p.R;
                }
            }
            // The first factor softens the round outline over three pixels, the second cuts the
            // puffs to a flat base: full up to two pixels above bottom, gone one pixel below it.
            double alpha = std::clamp((best + 0.5) / 3.0, 0.0, 1.0) *
                           std::clamp((bottom - py + 1.0) / 3.0, 0.0, 1.0);
            if (alpha <= 0) {
                continue;
            }
            light =
                std::clamp(light - 0.35 * std::clamp((py - bottom + 8) / 8, 0.0, 1.0), 0.0, 1.0);
            int tone = std::clamp(static_cast<int>(light * 3 + Bayer(x, y)), 0, 3);
            QRgb c = Tones[tone];
            picture.setPixel(x, y,
                             qRgba(qRed(c), qGreen(c), qBlue(c), static_cast<int>(alpha * 235)));
        }
    }
    return picture;
}
