// art_flora.cpp: the four grass tufts (20 x 20, grown from the bottom centre) and the seven
// plants (5 x 5, and 10 x 10 with the stem on column 2), all on the red key.
#include "tools/forge/art.h"
#include "tools/forge/art/art_kit.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws grass tufts and small plants on the red key. Flora sends kinds below 4 to GrassTuft, which
// strokes seeded random blades with DrawBlade and tops three stalks with DrawHead for the last two
// kinds; higher kinds go to FromRows, which turns tables of letters into pixels. A letter without
// a case, such as the dot, becomes the key colour. Both routes end in KeyOnRed, which turns the
// pixels left transparent into the key.
QRgb PixelColour(char c) {
    switch (c) {
    case 'd':
        return Palette::LeafDark;
    case 'g':
        return Palette::Leaf;
    case 'l':
        return Palette::LeafLight;
    case 't':
        return Palette::LeafTip;
    case 'w':
        return qRgb(244, 244, 250);
    case 'y':
        return qRgb(250, 210, 70);
    case 'o':
        return Palette::Amber;
    case 'r':
        return qRgb(222, 60, 60);
    case 'R':
        return qRgb(250, 128, 112);
    case 'b':
        return qRgb(92, 104, 214);
    case 'B':
        return qRgb(156, 172, 250);
    default:
        return RedKeyPixel;
    }
}

// Needs h rows of five letters and a width of at least 5. Columns from 5 on stay transparent here
// and become key in KeyOnRed, which is how a five-column tall plant fills a 10 x 10 picture.
QImage FromRows(const char* const* rows, int w, int h) {
    QImage picture = NewPicture(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < 5; ++x) {
            picture.setPixel(x, y, PixelColour(rows[y][x]));
        }
    }
    KeyOnRed(picture);
    return picture;
}

// Rows of the plants, five columns each; the stem ends on column 2 of the bottom row.
constexpr const char* SmallPlants[4][5] = {
    {".....", "l...l", ".g.g.", "..g..", "..d.."},
    {"..r..", ".ror.", "..r..", ".lg..", "..d.."},
    {".y.y.", "..o..", ".y.y.", "..gl.", "..d.."},
    {".l...", ".g..t", "..gl.", "..g..", "..d.."},
};
constexpr const char* TallPlants[3][10] = {
    {".w.w.", "wwyww", ".wyw.", "w.g.w", "..g..", "..gl.", ".lg..", "l.g..", "..g..", "..d.."},
    {"..b..", ".bBb.", "..b..", ".bBb.", "..b..", ".bgb.", "..g..", ".lg..", "..gl.", "..d.."},
    {".r.r.", "rrrrr", "rRrrr", ".rrr.", "..g..", ".lg..", "..gl.", "..g..", "l.g.l", "..d.."},
};

// A blade in pixel coordinates of the 20 x 20 picture, drawn as a curve with one control point.
struct TBlade {
    double Base; // x of the root on the bottom row
    double TipX;
    double TipY;
    double Bend; // sideways pull of the middle
    bool Dry;
};

// A blade two pixels wide at the root, one at the tip, darker near the ground.
void DrawBlade(QImage& picture, const TBlade& blade) {
    double x0 = blade.Base;
    double y0 = 19.5;
    // The curve passes halfway between the chord and this control point, so a Bend of 2 moves the
    // middle of the blade by 1 pixel.
    double cx = (x0 + blade.TipX) / 2 + blade.Bend;
    double cy = (y0 + blade.TipY) / 2;
    // The steps must stay shorter than a pixel or the blade shows gaps; one 18 pixels tall climbs
    // 0.3 pixels a step.
    for (int i = 0; i <= 60; ++i) {
        double t = i / 60.0;
        double x = (1 - t) * (1 - t) * x0 + 2 * (1 - t) * t * cx + t * t * blade.TipX;
        double y = (1 - t) * (1 - t) * y0 + 2 * (1 - t) * t * cy + t * t * blade.TipY;
        QRgb c = t < 0.25  ? Palette::LeafDark
                 : t < 0.6 ? Palette::Leaf
                 : t < 0.9 ? Palette::LeafLight
                           : Palette::LeafTip;
        if (blade.Dry) {
            c = Mix(c, qRgb(196, 176, 84), 0.55);
        }
        int px = static_cast<int>(std::floor(x));
        int py = static_cast<int>(std::floor(y));
        // Parts of a blade outside the picture are dropped, and the second root column has its own
        // check on the right.
        if (px >= 0 && px < 20 && py >= 0 && py < 20) {
            picture.setPixel(px, py, c);
            if (t < 0.35 && px + 1 < 20) {
                picture.setPixel(px + 1, py, Mix(c, Palette::LeafDark, 0.4));
            }
        }
    }
}

// Draws a four-pixel ear for kind 2 and otherwise a flower of three petals. Nothing is clipped
// here: the caller must leave a column on either side, and a row above for the flower or three
// rows below for the ear.
void DrawHead(QImage& picture, int x, int y, int kind) {
    if (kind == 2) {
        for (int i = 0; i < 4; ++i) {
            picture.setPixel(x, y + i, i == 0 ? qRgb(236, 214, 130) : qRgb(204, 168, 80));
            if (i % 2 == 1) {
                picture.setPixel(x - 1, y + i, qRgb(176, 140, 64));
            }
        }
        return;
    }
    // Neighbouring head positions alternate between yellow and white petals.
    QRgb petal = (x + y) % 2 == 0 ? qRgb(250, 210, 70) : qRgb(244, 244, 250);
    picture.setPixel(x, y, Palette::Amber);
    picture.setPixel(x - 1, y, petal);
    picture.setPixel(x + 1, y, petal);
    picture.setPixel(x, y - 1, petal);
}

QImage GrassTuft(int kind) {
    static constexpr int Blades[4] = {10, 7, 6, 7};
    static constexpr double Heights[4][2] = {{6, 11}, {11, 18}, {7, 12}, {6, 11}};
    TArtRandom random(70 + kind);
    QImage picture = CataloguePicture(Asset::FirstGrass);
    for (int i = 0; i < Blades[kind]; ++i) {
        // Spreads the blades over -1 .. 1 from left to right; with 7 blades t runs from -0.857 to
        // 0.857. Outer blades lean further out and are shorter, here by 0.25 * 0.73, about 18
        // percent.
        double t = (i + 0.5) / Blades[kind] * 2 - 1;
        double height = random.Range(Heights[kind][0], Heights[kind][1]) * (1 - 0.25 * t * t);
        // Braces evaluate their values left to right, so the random draws happen in a fixed order;
        // moving a field changes the picture. In kind 1, blades 1 and 4 of the seven are dry.
        TBlade blade{10 + 2.5 * t + random.Range(-0.5, 0.5), 10 + 8 * t + random.Range(-1.5, 1.5),
                     19.5 - height, random.Range(-2, 2), kind == 1 && i % 3 == 1};
        DrawBlade(picture, blade);
    }
    if (kind >= 2) {
        for (int i = 0; i < 3; ++i) {
            // The stalks stand on columns 5 or 6, 9 or 10 and 13 or 14, so heads three pixels wide
            // cannot overlap.
            int x = 5 + 4 * i + random.Below(2);
            int top = kind == 2 ? 1 + random.Below(3) : 4 + random.Below(4);
            // The stalk ends on row top + 3. The ear then covers rows top to top + 3, while the
            // flower has its centre on top + 2, directly above the stalk's tip.
            DrawBlade(picture, {10.0 + i - 1, x + 0.5, top + 3.5, 0, kind == 2});
            DrawHead(picture, x, top + (kind == 2 ? 0 : 2), kind);
        }
    }
    KeyOnRed(picture);
    return picture;
}

} // namespace

QImage Flora(int kind) {
    // The kind is not checked: it must be 0 to 10. Kind 9, for example, picks row 1 of TallPlants.
    if (kind < 4) {
        return GrassTuft(kind);
    }
    if (kind < 8) {
        return FromRows(SmallPlants[kind - 4], 5, 5);
    }
    return FromRows(TallPlants[kind - 8], 10, 10);
}
