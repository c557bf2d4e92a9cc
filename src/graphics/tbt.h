// tbt.h: TBT, the one raster image of the program: 32-bit pixel words (red in bits 0-7, green 8-15,
// blue 16-23, alpha 24-31), row-major, top row first, with its clipped drawing operations.
#pragma once

#include "graphics/drawscope.h"

#include <cstdint>
#include <span>
#include <vector>

class TBitmap;
class TMemoryStream;

class TBT {
public:
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t RowBytes = 0;
    std::vector<std::uint32_t> Pixels; // empty while the image is 0 x 0
    // Every drawing operation below (drawn onto this image) and PutPixel follow it while it is set;
    // owned by whoever set it.
    TDrawScope* Scope = nullptr;

    // Discards the old pixels; every new pixel is 0. Negative sizes are taken as 0.
    void SetSize(std::int32_t width, std::int32_t height);
    void Clear();
    std::uint32_t GetPixel(std::int32_t x, std::int32_t y) const;
    void PutPixel(std::int32_t x, std::int32_t y, std::uint32_t value);
    // Pixel words from one row to the next: every row walk steps by it.
    std::size_t RowStep() const { return static_cast<std::size_t>(RowBytes) / 4; }
    std::uint32_t* Row(std::int32_t y) {
        return Pixels.data() + static_cast<std::size_t>(y) * RowStep();
    }
    const std::uint32_t* Row(std::int32_t y) const {
        return Pixels.data() + static_cast<std::size_t>(y) * RowStep();
    }

    // A bitmap that is not 32-bit is converted to 24-bit in place first; pure red becomes the
    // transparent 0x000000FF and every other 24-bit colour is opaque.
    void LoadFromBitmap(TBitmap& bitmap);
    void CopyToBitmap(TBitmap& bitmap) const;
    // Same bytes as CopyToBitmap, written straight into the bitmap's pixel memory.
    void CopyToBitmapFast(TBitmap& bitmap) const;
    // The pixels of the rectangles only, into a 32-bit bitmap of this image's size (made so when it
    // is not), with the fourth byte 0xFF as an RGB32 surface has it: a picture whose fourth byte
    // differs shows the same.
    void CopyRectsOpaque(TBitmap& bitmap, std::span<const TRect> rects) const;
    // Reads a "GDBT" record from offset 0. A short stream, a wrong signature, a length past the
    // end, or a negative or too large size (see PackFormat::MaxPixelBytes) leave the image
    // unchanged. Corrupt packed pixels raise
    // EDecompressionError after the image was resized.
    void LoadFromStream(TMemoryStream& stream);

    // Each draws this image (or a rectangle of it) onto dst with its top-left corner at (x, y),
    // clipped to dst. DrawAlpha blends by the source alpha, a transparent pixel leaving dst as it
    // was; DrawKeyed leaves out pixels equal to key and keeps dst's alpha; DrawRectKeyed leaves
    // out pixels of key's colour (any alpha) and copies the rest whole. A rectangle reaching
    // outside this image draws only its part inside.
    void DrawAlpha(TBT& dst, std::int32_t x, std::int32_t y) const;
    void DrawKeyed(TBT& dst, std::int32_t x, std::int32_t y, std::uint32_t key) const;
    void DrawRectKeyed(TBT& dst, std::int32_t x, std::int32_t y, std::int32_t srcX,
                       std::int32_t srcY, std::int32_t w, std::int32_t h, std::uint32_t key) const;
};

// The runs of pixels that DrawKeyed would draw of one picture with one key, row by row, found once
// for a picture that stays as it is (the ground and sky of a round), so that drawing it copies runs
// instead of testing every pixel every frame. Build it again whenever the picture changes.
class TKeyedSpans {
public:
    void Build(const TBT& picture, std::uint32_t key);
    // Leaves out every pixel that cover draws: for a picture that another one wholly paints over
    // in the same place, where nothing drawn between them depends on its colour.
    void LeaveOut(const TKeyedSpans& cover);
    // The same pixels as picture.DrawKeyed(dst, x, y, key) with the picture and key of Build, less
    // what LeaveOut took away.
    void Draw(const TBT& picture, TBT& dst, std::int32_t x, std::int32_t y) const;

private:
    struct TRun {
        std::int32_t First = 0;
        std::int32_t Last = 0; // exclusive
    };
    // A range of the picture's columns or rows, end exclusive.
    struct TCut {
        std::int64_t First = 0;
        std::int64_t Last = 0;
    };
    void DrawPart(const TBT& picture, TBT& dst, std::int32_t x, std::int32_t y, TCut cols,
                  TCut rows) const;
    std::vector<TRun> Runs;
    // Row y's runs are Runs[RowStart[y]] up to Runs[RowStart[y + 1]]; empty before Build.
    std::vector<std::size_t> RowStart;
};

// Copies all four bytes of every pixel of src (32-bit) into dst (32-bit) with src's top-left
// corner at (x, y), clipped to dst. Raises std::invalid_argument when either is not 32-bit.
void CopyBitmapPixels(const TBitmap& src, TBitmap& dst, std::int32_t x, std::int32_t y);
