// art_kit.h: the forge's drawing kit: the DejaVu faces, the one palette of
// the game's artwork, seeded randomness and tileable noise, and the hand-over of finished pictures
// to a pack file. Nothing here reads the clock: the same bytes come out of every build.
#pragma once

#include "graphics/assetlayout.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// The family of a DejaVu face loaded from its file, e.g. "DejaVuSans-Bold"; makes the off-screen
// Qt application that fonts need when there is none.
QString DejaVuFamily(const char* face);

// A transparent ARGB32 picture.
QImage NewPicture(int w, int h);
// A transparent picture of the size the asset catalogue fixes for that row of resource.txt.
QImage CataloguePicture(std::int32_t index);
// The red key as Qt holds a pixel, which is the word order of a platform bitmap.
constexpr QRgb RedKeyPixel = Asset::RedKeyBitmap;
// Pixels with alpha of 128 or more become opaque; the rest become the red key.
void KeyOnRed(QImage& picture);
// Checks each picture against its role and writes the pack whole or not at all.
void WritePack(const std::string& fileName, const std::vector<QImage>& pictures, bool fonts);

// Colours shared by every picture so that the scene reads as one.
namespace Palette {
constexpr QRgb Ink = qRgb(26, 22, 34);
constexpr QRgb Night = qRgb(38, 34, 72);
constexpr QRgb Cream = qRgb(255, 244, 214);
constexpr QRgb Gold = qRgb(255, 196, 72);
constexpr QRgb Amber = qRgb(240, 140, 48);
constexpr QRgb Ember = qRgb(204, 72, 40);
constexpr QRgb DarkEmber = qRgb(118, 40, 34);
constexpr QRgb SoilDark = qRgb(70, 40, 20);
constexpr QRgb Soil = qRgb(110, 64, 30);
constexpr QRgb SoilLight = qRgb(146, 94, 50);
constexpr QRgb Pebble = qRgb(156, 136, 112);
constexpr QRgb PebbleLight = qRgb(198, 180, 152);
constexpr QRgb LeafDark = qRgb(36, 84, 40);
constexpr QRgb Leaf = qRgb(74, 140, 52);
constexpr QRgb LeafLight = qRgb(138, 196, 72);
constexpr QRgb LeafTip = qRgb(196, 226, 110);
constexpr QRgb Steel = qRgb(96, 104, 120);
constexpr QRgb SteelLight = qRgb(176, 184, 198);
constexpr QRgb Track = qRgb(44, 44, 54);
constexpr QRgb Blue = qRgb(72, 128, 214);
constexpr QRgb BlueLight = qRgb(150, 198, 250);
constexpr QRgb BlueDark = qRgb(36, 68, 138);
constexpr QRgb Red = qRgb(214, 82, 56);
constexpr QRgb RedLight = qRgb(252, 162, 112);
constexpr QRgb RedDark = qRgb(128, 38, 30);
constexpr QRgb Panel = qRgb(30, 44, 78);
constexpr QRgb PanelLight = qRgb(64, 100, 164);
constexpr QRgb Slate = qRgb(70, 74, 86);
} // namespace Palette

// Mixes two colours; t = 0 gives a, t = 1 gives b.
QRgb Mix(QRgb a, QRgb b, double t);
// Threshold of the 4 x 4 ordered dither at (x, y), in 0 .. 1.
double Bayer(int x, int y);

// A fixed-seed generator: the standard engine's sequence is the same everywhere.
class TArtRandom {
public:
    explicit TArtRandom(std::uint32_t seed) : Engine(seed) {}
    double Unit() { return static_cast<double>(Engine() >> 8) / 16777216.0; }
    double Range(double low, double high) { return low + (high - low) * Unit(); }
    int Below(int n) { return static_cast<int>(Engine() % static_cast<std::uint32_t>(n)); }

private:
    std::mt19937 Engine;
};

// Smooth value noise in 0 .. 1 that repeats every PeriodX x PeriodY pixels, with octaves.
class TTileNoise {
public:
    TTileNoise(int periodX, int periodY, int cells, std::uint32_t seed);
    double Sample(double x, double y, int octaves) const;

private:
    int PeriodX;
    int PeriodY;
    int Cells;
    std::vector<double> Lattice; // 8 * Cells square, enough for every octave
    double Octave(double x, double y, int cells) const;
};
