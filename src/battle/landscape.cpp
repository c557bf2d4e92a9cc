// landscape.cpp: the hill line, ground mask, ground picture and sky of a round.
#include "battle/landscape.h"

#include "battle/manager.h"
#include "graphics/assetlayout.h"
#include "platform/bitmap.h"

#include <cmath>
#include <cstring>

namespace {

// Depth of the darkened band under the surface, in pixels.
constexpr std::int32_t ShadeDepth = 42;
constexpr std::uint8_t CurveMark = 200;
constexpr std::uint8_t BandMark = 255;

std::int32_t FloorDiv(std::int32_t a, std::int32_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// The outer two points at each side keep the ends of the terrain in the upper part of the field;
// the inner ones may dip below the bottom edge.
TControlPoints RandomControlPoints(TRoundRandom& random, std::int32_t width, std::int32_t height) {
    TControlPoints points;
    std::int32_t step = width / 12;
    for (std::int32_t i = 0; i <= 12; ++i) {
        bool outer = i <= 1 || i >= 11;
        points[i].X = i * step;
        points[i].Y =
            outer ? random.Next(height - 2 * height / 5) : random.Next(height + height / 4);
    }
    return points;
}

double Power(double base, std::int32_t exponent) {
    double result = 1.0;
    for (std::int32_t n = 0; n < exponent; ++n) {
        result *= base;
    }
    return result;
}

// The curve meets column 0 only in its end point; column 1's pixels give both the same surface.
void CopyLeftEdge(TBitmap& curve) {
    if (curve.Width() < 2) {
        return;
    }
    for (std::int32_t y = 0; y < curve.Height(); ++y) {
        std::uint32_t* row = curve.PixelRow(y);
        row[0] = row[1];
    }
}

} // namespace

void TileBitmap(TCanvas& canvas, const TBitmap& picture, const TRect& area) {
    std::int32_t w = picture.Width();
    std::int32_t h = picture.Height();
    if (w <= 0 || h <= 0) {
        return;
    }
    for (std::int32_t j = FloorDiv(area.Top, h); j * h < area.Bottom; ++j) {
        for (std::int32_t i = FloorDiv(area.Left, w); i * w < area.Right; ++i) {
            canvas.Draw(i * w, j * h, picture);
        }
    }
}

std::vector<TPoint> BezierPoints(const TControlPoints& points, std::int32_t segments) {
    std::array<float, 13> binomial{};
    binomial[0] = 1.0f;
    for (std::int32_t j = 1; j <= 12; ++j) {
        binomial[j] = binomial[j - 1] * static_cast<float>(13 - j) / static_cast<float>(j);
    }
    std::vector<TPoint> curve(static_cast<std::size_t>(segments) + 1);
    float dt = 1.0f / static_cast<float>(segments);
    for (std::int32_t i = 0; i <= segments; ++i) {
        float t = static_cast<float>(i) * dt;
        float x = 0.0f;
        float y = 0.0f;
        for (std::int32_t j = 0; j <= 12; ++j) {
            auto weight = static_cast<float>(binomial[j] * Power(1.0 - t, j) * Power(t, 12 - j));
            // Each product is added at full precision and only the running sum is rounded to
            // single precision; rounding the product as well moves ties such as 85.5 (i = 42 on
            // evenly spread points) to the other pixel.
            x = static_cast<float>(x + static_cast<long double>(weight) * points[j].X);
            y = static_cast<float>(y + static_cast<long double>(weight) * points[j].Y);
        }
        curve[i] = {static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y))};
    }
    return curve;
}

void BezierPolyline(TCanvas& canvas, const TControlPoints& points, std::int32_t segments) {
    canvas.PenColor = 0x000000;
    canvas.Polyline(BezierPoints(points, segments));
}

void Tmanager::BuildLandscape() {
    TBitmap curve(Width, Height, TPixelFormat::Bits32);
    curve.Canvas().BrushColor = 0xFFFFFF;
    curve.Canvas().FillRect({0, 0, Width, Height});
    TBitmap texture;
    GroundMask.SetSize(Width, Height);
    PaintGroundTexture(texture);
    PaintSky(texture);
    // The sky above still comes from the old sequence; the hills come from the new one.
    Rng.SeedLandscape();
    BezierPolyline(curve.Canvas(), RandomControlPoints(Rng, Width, Height), 48);
    CopyLeftEdge(curve);
    MarkCurve(curve);
    FillAndShade();
    GroundChanged();
    GroundImage.LoadFromBitmap(GroundBitmap);
    GroundSpans.Build(GroundImage, Asset::AirKey);
    // The ground covers the colour of everything under it, and what a frame draws between sky and
    // ground (clouds, plants, tanks, shells, dirt) never takes its alpha from the colours beneath:
    // the sky is drawn only in the air, with the same pixels in the end.
    SkySpans.Build(SkyImage, Asset::RedKey);
    SkySpans.LeaveOut(GroundSpans);
    // The operations that draw the new sky and ground are those that drew the old ones.
    Kept.Whole = true;
}

void Tmanager::PaintGroundTexture(TBitmap& texture) {
    Art.Resources.GetItem(Asset::GroundTexture).Image.CopyToBitmap(texture);
    GroundBitmap.SetSize(Width, Height);
    TileBitmap(GroundBitmap.Canvas(), texture, {0, 0, Width, Height});
    GroundBitmap.SetPixelFormat(TPixelFormat::Bits32);
}

// One of three skies with equal chances: the tile repeated, or either picture stretched.
void Tmanager::PaintSky(TBitmap& texture) {
    std::int32_t kind = Random(3);
    static constexpr std::int32_t Source[3] = {Asset::OvercastSky, Asset::DuskSky, Asset::DaySky};
    Art.Resources.GetItem(Source[kind]).Image.CopyToBitmap(texture);
    SkyBitmap.SetSize(Width, Height);
    TRect whole{0, 0, Width, Height};
    if (kind == 0) {
        TileBitmap(SkyBitmap.Canvas(), texture, whole);
    } else if (texture.Width() > 0 && texture.Height() > 0) {
        SkyBitmap.Canvas().CopyRect(whole, texture, {0, 0, texture.Width(), texture.Height()});
    }
    SkyBitmap.SetPixelFormat(TPixelFormat::Bits32);
    SkyImage.LoadFromBitmap(SkyBitmap);
    SkyBitmap.SetWidth(0);
}

// Every pixel of the drawn line is ground; the fourth byte remembers where the line ran.
void Tmanager::MarkCurve(TBitmap& curve) {
    for (std::int32_t y = 0; y < Height; ++y) {
        const std::uint8_t* line = curve.ScanLine(y);
        std::uint8_t* ground = GroundBitmap.ScanLine(y);
        std::uint32_t* mask = GroundMask.Row(y);
        for (std::int32_t x = 0; x < Width; ++x) {
            bool onCurve = line[4 * x] == 0;
            if (onCurve) {
                mask[x] = 1;
            }
            ground[4 * x + 3] = onCurve ? CurveMark : 0;
        }
    }
}

// Each column is ground from its first curve pixel down; the first 42 ground pixels brighten
// from 1/42 of the texture colour to the full colour. Rows are walked in memory order with the
// state of every column kept aside.
void Tmanager::FillAndShade() {
    std::vector<std::uint8_t> solid(static_cast<std::size_t>(Width), 0);
    std::vector<std::int32_t> band(static_cast<std::size_t>(Width), ShadeDepth);
    for (std::int32_t y = 0; y < Height; ++y) {
        std::uint32_t* mask = GroundMask.Row(y);
        std::uint8_t* ground = GroundBitmap.ScanLine(y);
        for (std::int32_t x = 0; x < Width; ++x) {
            std::uint8_t* pixel = ground + 4 * x;
            solid[x] = solid[x] || mask[x] == 1;
            if (!solid[x]) {
                std::memcpy(pixel, &Asset::AirKey, 4);
                continue;
            }
            mask[x] = 1;
            if (band[x] > 0) {
                std::int32_t k = --band[x];
                pixel[3] = BandMark;
                for (std::int32_t c = 0; c < 3; ++c) {
                    pixel[c] = static_cast<std::uint8_t>(pixel[c] * (ShadeDepth - k) / ShadeDepth);
                }
            }
        }
    }
}
