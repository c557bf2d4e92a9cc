// sprites.cpp: the sprite factory: loads resource.txt and derives every sprite set of the battle.
#include "battle/sprites.h"

#include "battle/art.h"
#include "battle/battle.h"
#include "graphics/assetcatalog.h"
#include "graphics/assetpack.h"
#include "platform/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace {

void TakeImage(const TPackListTBT& resources, std::int32_t index, TBitmap& picture) {
    resources.GetItem(index).Image.CopyToBitmap(picture);
}

// The pixel loops below step through rows four bytes at a time, so the format is forced to 32 bits
// whatever the bitmap held before. Callers lay a background afterwards and rely on nothing left in
// the frame.
void MakeFrame(TBitmap& frame, std::int32_t width, std::int32_t height) {
    frame.SetPixelFormat(TPixelFormat::Bits32);
    frame.SetSize(width, height);
}

void FillRed(TBitmap& bitmap) {
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        std::fill_n(bitmap.PixelRow(y), bitmap.Width(), Asset::RedKeyBitmap);
    }
}

// Rotations of one picture in equal steps of a whole turn; grass and plants keep a red
// background for keyed drawing, hulls and barrels a clear one for alpha drawing.
void AddRotations(TPackListTBT& pack, TBitmap& picture, TBitmap& frame, std::int32_t steps,
                  bool redBackground) {
    std::int32_t w = picture.Width();
    std::int32_t h = picture.Height();
    // The frame is a square on the picture's longer side, with the picture centred in it. A 10 by
    // 30 picture gives a 30 by 30 frame, offsets 10 and 0, and c = 15.
    std::int32_t size = std::max(w, h);
    const long double step = 2.0L * std::numbers::pi_v<long double> / steps;
    for (std::int32_t r = 0; r < steps; ++r) {
        // One frame serves every step, so its background must be laid again each time: RotateInto
        // leaves pixels without a source untouched, and the previous angle would show through.
        MakeFrame(frame, size, size);
        if (redBackground) {
            FillRed(frame);
        } else {
            ClearBitmap(frame);
        }
        // Frame 0 is the unturned picture. With 24 steps a frame adds 15 degrees, so frame 6 is a
        // quarter turn; with 64 steps it adds 5.625 degrees.
        RotateInto(picture, frame, (size - w) / 2, (size - h) / 2, size / 2,
                   static_cast<double>(r * step));
        pack.AddFromBitmap(frame);
    }
}

// Cells of an animation strip lie one under the other; cell order picks which comes first.
void AddStripCells(TPackListTBT& pack, TBitmap& picture, TBitmap& frame, std::int32_t strip,
                   bool bottomFirst, bool grey) {
    const TImageRole& role = Asset::Entry(strip);
    const std::int32_t width = role.CellWidth;
    const std::int32_t height = role.CellHeight;
    const std::int32_t cells = role.CellCount();
    for (std::int32_t n = 0; n < cells; ++n) {
        // With 8 cells and bottomFirst, n = 0 takes cell 7 and n = 7 takes cell 0.
        std::int32_t cell = bottomFirst ? cells - 1 - n : n;
        MakeFrame(frame, width, height);
        ClearBitmap(frame);
        // The negative offset shifts the strip up until the wanted cell lies at the frame's top:
        // cell 3 of height 20 needs -60.
        CopyBitmapPixels(picture, frame, 0, -height * cell);
        // Only the frame turns grey; the strip in picture keeps its colours for the cells still to
        // be cut.
        if (grey) {
            MakeGrey(frame);
        }
        pack.AddFromBitmap(frame);
    }
}

} // namespace

void RotateInto(const TBitmap& source, TBitmap& target, std::int32_t x0, std::int32_t y0,
                std::int32_t c, double angle) {
    double s = std::sin(angle);
    double co = std::cos(angle);
    std::int32_t w = source.Width();
    std::int32_t h = source.Height();
    // The loop bounds are clipped here so that x0 + x and y0 + y stay inside the target without a
    // test per pixel. With x0 = -3 the loop starts at x = 3; with x0 = 4 and a target 10 wide it
    // ends before x = 6.
    std::int32_t xFrom = std::max(0, -x0);
    std::int32_t xTo = std::min(w, target.Width() - x0);
    std::int32_t yFrom = std::max(0, -y0);
    std::int32_t yTo = std::min(h, target.Height() - y0);
    for (std::int32_t y = yFrom; y < yTo; ++y) {
        std::uint32_t* row = target.PixelRow(y0 + y);
        // Doubled coordinates keep the pixel centres whole, so the rounding below is exact.
        double ry = 2.0 * (y - c) + 1.0;
        for (std::int32_t x = xFrom; x < xTo; ++x) {
            // Column c gives 1 and column c - 1 gives -1, so the turning point lies on the corner
            // between pixels. At angle 0, u equals rx and sx comes back as x. At a quarter turn
            // the pixel (c, c) has rx = ry = 1, so u = -1 and v = 1, and it takes source pixel (c
            // - 1, c).
            double rx = 2.0 * (x - c) + 1.0;
            auto u = static_cast<std::int32_t>(std::nearbyint(rx * co - ry * s));
            auto v = static_cast<std::int32_t>(std::nearbyint(rx * s + ry * co));
            std::int32_t sx = (u - 1) / 2 + c;
            std::int32_t sy = (v - 1) / 2 + c;
            // A turned corner can point outside the source; such a pixel is skipped and keeps its
            // background. The copy moves all four bytes, so the fourth one travels with its
            // colour.
            if (sx >= 0 && sx < w && sy >= 0 && sy < h) {
                std::memcpy(&row[x0 + x], source.ScanLine(sy) + 4 * sx, 4);
            }
        }
    }
}

// Going through ScanLine for each row means nothing depends on the rows lying next to each other
// in memory.
void ClearBitmap(TBitmap& bitmap) {
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        std::memset(bitmap.ScanLine(y), 0, static_cast<std::size_t>(bitmap.BytesPerLine()));
    }
}

void MakeGrey(TBitmap& bitmap) {
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        std::uint8_t* p = bitmap.ScanLine(y);
        for (std::int32_t x = 0; x < bitmap.Width(); ++x, p += 4) {
            // The sum is computed as int, so three bytes of 255 make 765 without wrapping. 200,
            // 100 and 51 become 117, in whatever order the colours lie.
            auto grey = static_cast<std::uint8_t>((p[0] + p[1] + p[2]) / 3);
            p[0] = grey;
            p[1] = grey;
            p[2] = grey;
        }
    }
}

TBattleArt::TBattleArt(const std::string& resourceFile) {
    LoadAssetPack(Resources, resourceFile, Asset::ResourceCount);
    TBitmap picture;
    TBitmap frame;
    for (std::int32_t i = Asset::FirstGrass; i < Asset::FirstGrass + Asset::GrassCount; ++i) {
        TakeImage(Resources, i, picture);
        AddRotations(GrassSprites, picture, frame, 24, true);
    }
    for (std::int32_t i = Asset::FirstPlant; i < Asset::FirstPlant + Asset::PlantCount; ++i) {
        TakeImage(Resources, i, picture);
        AddRotations(PlantSprites, picture, frame, 24, true);
    }
    // The order here must match the order of the tank parts in the resource file, since part n
    // goes to pack n. TankPartCount must not exceed the four entries.
    TPackListTBT* turned[] = {&PlayerBarrels, &ComputerBarrels, &PlayerHulls, &ComputerHulls};
    for (std::int32_t n = 0; n < Asset::TankPartCount; ++n) {
        TakeImage(Resources, Asset::FirstTankPart + n, picture);
        AddRotations(*turned[n], picture, frame, 64, false);
    }
    TakeImage(Resources, Asset::Shell, picture);
    ShellImage.LoadFromBitmap(picture);
    for (std::int32_t i = Asset::FirstCloud; i < Asset::FirstCloud + Asset::CloudCount; ++i) {
        TakeImage(Resources, i, picture);
        CloudSprites.AddFromBitmap(picture);
    }
    // The icons have no count of their own: they run up to the explosion strip, so no other image
    // may stand between them and it.
    for (std::int32_t i = Asset::FirstWeaponIcon; i < Asset::ExplosionStrip; ++i) {
        TakeImage(Resources, i, picture);
        WeaponIcons.AddFromBitmap(picture);
    }
    TakeImage(Resources, Asset::ExplosionStrip, picture);
    AddStripCells(ExplosionFrames, picture, frame, Asset::ExplosionStrip, false, false);
    // Both smoke strips go into SmokeFrames, the coloured cells first and the grey ones after
    // them. Swapping the two blocks would change which frame numbers are grey.
    TakeImage(Resources, Asset::SmokeStrip, picture);
    AddStripCells(SmokeFrames, picture, frame, Asset::SmokeStrip, true, false);
    TakeImage(Resources, Asset::GreySmokeStrip, picture);
    AddStripCells(SmokeFrames, picture, frame, Asset::GreySmokeStrip, true, true);
}

std::shared_ptr<const TBattleArt> LoadBattleArt(const std::string& resourceFile) {
    return std::make_shared<const TBattleArt>(resourceFile);
}
