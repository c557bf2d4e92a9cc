// canvas.cpp: fills, outlines, polylines and copies worked straight on the bitmap's bytes, so that
// drawn 32-bit pixels get a fourth byte of 0 as on a device-independent section.
#include "platform/canvas.h"

#include "platform/bitmap.h"
#include "platform/pixelcodec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

TRect Intersect(const TRect& a, const TRect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

bool IsEmpty(const TRect& r) {
    return r.Right <= r.Left || r.Bottom <= r.Top;
}

std::uint8_t* PixelAt(TBitmap& bitmap, int x, int y) {
    return bitmap.ScanLine(y) + x * TBitmap::BytesPerPixel(bitmap.PixelFormat());
}

// The first row is written pixel by pixel and then copied into the rows below it, so a fill
// needs no memory of its own.
void FillArea(TBitmap& bitmap, const TRect& area, std::uint32_t color) {
    TRect r = Intersect(area, {0, 0, bitmap.Width(), bitmap.Height()});
    if (IsEmpty(r)) {
        return;
    }
    TPixelFormat format = bitmap.PixelFormat();
    int step = TBitmap::BytesPerPixel(format);
    PixelCodec::TBgrx pixel = PixelCodec::FromColor(color);
    std::uint8_t* first = PixelAt(bitmap, r.Left, r.Top);
    for (int x = 0; x < r.Width(); ++x) {
        PixelCodec::Write(first + x * step, format, pixel);
    }
    for (int y = r.Top + 1; y < r.Bottom; ++y) {
        std::memcpy(PixelAt(bitmap, r.Left, y), first, std::size_t(r.Width()) * step);
    }
}

// k * size / steps rounded half up, without overflow for any 32-bit coordinates.
std::int64_t RoundedShare(std::int64_t k, std::int64_t size, std::int64_t steps) {
    std::uint64_t product = std::uint64_t(k) * std::uint64_t(size);
    std::uint64_t n = std::uint64_t(steps);
    return std::int64_t(product / n + (2 * (product % n) + n) / (2 * n));
}

// Walks the major axis one pixel at a time and rounds the minor axis to the nearest pixel, so
// consecutive pixels always touch; only the steps that fall inside the bitmap's major range are
// visited, which keeps far-away end points cheap. The end point itself is left to the next segment.
void DrawSegment(TBitmap& bitmap, TPoint from, TPoint to, std::uint32_t color) {
    std::int64_t dx = std::int64_t(to.X) - from.X;
    std::int64_t dy = std::int64_t(to.Y) - from.Y;
    bool xMajor = std::llabs(dx) >= std::llabs(dy);
    std::int64_t steps = xMajor ? std::llabs(dx) : std::llabs(dy);
    if (steps == 0) {
        return;
    }
    std::int64_t majorStart = xMajor ? from.X : from.Y;
    std::int64_t majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    std::int64_t majorLimit = xMajor ? bitmap.Width() : bitmap.Height();
    std::int64_t minorStart = xMajor ? from.Y : from.X;
    std::int64_t minorDelta = xMajor ? dy : dx;
    std::int64_t minorLimit = xMajor ? bitmap.Height() : bitmap.Width();

    // Steps k with 0 <= majorStart + majorSign * k < majorLimit.
    std::int64_t first = majorSign > 0 ? -majorStart : majorStart - (majorLimit - 1);
    std::int64_t last = majorSign > 0 ? majorLimit - 1 - majorStart : majorStart;
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, steps - 1);

    PixelCodec::TBgrx pen = PixelCodec::FromColor(color);
    std::int64_t minorSign = minorDelta < 0 ? -1 : 1;
    std::int64_t minorSize = std::llabs(minorDelta);
    for (std::int64_t k = first; k <= last; ++k) {
        std::int64_t major = majorStart + majorSign * k;
        std::int64_t minor = minorStart + minorSign * RoundedShare(k, minorSize, steps);
        if (minor < 0 || minor >= minorLimit) {
            continue;
        }
        int x = static_cast<int>(xMajor ? major : minor);
        int y = static_cast<int>(xMajor ? minor : major);
        PixelCodec::Write(PixelAt(bitmap, x, y), bitmap.PixelFormat(), pen);
    }
}

// Copying from a bitmap onto its own canvas must read the pixels as they were before the copy.
struct TSourceView {
    const TBitmap& Source;
    const std::uint8_t* Bits;
    TPixelFormat Format;
    std::vector<std::uint8_t> Snapshot;

    TSourceView(const TBitmap& source, bool aliased)
        : Source(source), Bits(source.DibBits()), Format(source.PixelFormat()) {
        if (aliased) {
            Snapshot.assign(Bits, Bits + std::size_t(source.BytesPerLine()) * source.Height());
            Bits = Snapshot.data();
        }
    }

    const std::uint8_t* Pixel(int x, int y) const {
        return Bits + Source.LineOffset(y) + x * TBitmap::BytesPerPixel(Format);
    }
};

void CopyPixel(std::uint8_t* dst, TPixelFormat dstFormat, const std::uint8_t* src,
               TPixelFormat srcFormat) {
    if (dstFormat == srcFormat) {
        std::memcpy(dst, src, TBitmap::BytesPerPixel(dstFormat));
    } else {
        PixelCodec::Write(dst, dstFormat, PixelCodec::Read(src, srcFormat));
    }
}

// For the destination positions first .. last - 1 of the span destFrom .. destTo, the source
// position under each one's centre in the span sourceFrom .. sourceTo, or -1 where that lies
// outside 0 .. sourceLimit - 1.
std::vector<int> SourcePositions(int first, int last, int destFrom, int destTo, int sourceFrom,
                                 int sourceTo, int sourceLimit) {
    __extension__ typedef unsigned __int128 TWide;
    TWide destSize = TWide(std::int64_t(destTo) - destFrom);
    TWide sourceSize = TWide(std::int64_t(sourceTo) - sourceFrom);
    std::vector<int> positions;
    positions.reserve(std::size_t(last - first));
    for (int at = first; at < last; ++at) {
        TWide offset = TWide(std::int64_t(at) - destFrom);
        std::int64_t shift = std::int64_t((2 * offset + 1) * sourceSize / (2 * destSize));
        std::int64_t position = sourceFrom + shift;
        positions.push_back(position >= 0 && position < sourceLimit ? int(position) : -1);
    }
    return positions;
}

} // namespace

TCanvas::TCanvas(TBitmap& bitmap) : FBitmap(bitmap) {}

TRect TCanvas::ClipRect() const {
    return {0, 0, FBitmap.Width(), FBitmap.Height()};
}

void TCanvas::FillRect(const TRect& rect) {
    FillArea(FBitmap, rect, BrushColor);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    if (right < left) {
        std::swap(left, right);
    }
    if (bottom < top) {
        std::swap(top, bottom);
    }
    if (right == left || bottom == top) {
        return;
    }
    FillArea(FBitmap, {left, top, right, bottom}, BrushColor);
    FillArea(FBitmap, {left, top, right, top + 1}, PenColor);
    FillArea(FBitmap, {left, bottom - 1, right, bottom}, PenColor);
    FillArea(FBitmap, {left, top, left + 1, bottom}, PenColor);
    FillArea(FBitmap, {right - 1, top, right, bottom}, PenColor);
}

void TCanvas::Polyline(std::span<const TPoint> points) {
    for (std::size_t i = 1; i < points.size(); ++i) {
        DrawSegment(FBitmap, points[i - 1], points[i], PenColor);
    }
}

void TCanvas::Draw(int x, int y, const TBitmap& source) {
    TRect target = Intersect({x, y, x + source.Width(), y + source.Height()}, ClipRect());
    if (IsEmpty(target)) {
        return;
    }
    TSourceView view(source, &source == &FBitmap);
    TPixelFormat dstFormat = FBitmap.PixelFormat();
    int dstStep = TBitmap::BytesPerPixel(dstFormat);
    int srcStep = TBitmap::BytesPerPixel(view.Format);
    for (int row = target.Top; row < target.Bottom; ++row) {
        const std::uint8_t* src = view.Pixel(target.Left - x, row - y);
        std::uint8_t* dst = PixelAt(FBitmap, target.Left, row);
        if (dstFormat == view.Format) {
            std::memcpy(dst, src, std::size_t(target.Width()) * dstStep);
            continue;
        }
        for (int col = 0; col < target.Width(); ++col) {
            CopyPixel(dst + col * dstStep, dstFormat, src + col * srcStep, view.Format);
        }
    }
}

bool TCanvas::Holds(int x, int y, const TBitmap& source) const {
    const TRect placed{x, y, x + source.Width(), y + source.Height()};
    if (source.PixelFormat() != FBitmap.PixelFormat() || Intersect(placed, ClipRect()) != placed) {
        return false;
    }
    // Only read: a bitmap held against its own canvas needs no snapshot.
    TSourceView view(source, false);
    const std::size_t rowBytes =
        std::size_t(source.Width()) * TBitmap::BytesPerPixel(source.PixelFormat());
    for (int row = 0; row < source.Height(); ++row) {
        if (std::memcmp(PixelAt(FBitmap, x, y + row), view.Pixel(0, row), rowBytes) != 0) {
            return false;
        }
    }
    return true;
}

void TCanvas::CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect) {
    if (IsEmpty(dest) || IsEmpty(sourceRect)) {
        return;
    }
    TRect target = Intersect(dest, ClipRect());
    if (IsEmpty(target)) {
        return;
    }
    TSourceView view(source, &source == &FBitmap);
    std::vector<int> columns = SourcePositions(target.Left, target.Right, dest.Left, dest.Right,
                                               sourceRect.Left, sourceRect.Right, source.Width());
    std::vector<int> rows = SourcePositions(target.Top, target.Bottom, dest.Top, dest.Bottom,
                                            sourceRect.Top, sourceRect.Bottom, source.Height());
    TPixelFormat format = FBitmap.PixelFormat();
    int step = TBitmap::BytesPerPixel(format);
    // An unscaled copy in the same format moves whole rows; it presents every frame.
    bool wholeRows =
        format == view.Format &&
        std::int64_t(dest.Right) - dest.Left == std::int64_t(sourceRect.Right) - sourceRect.Left &&
        columns.front() >= 0 && columns.back() >= 0;
    for (int row = target.Top; row < target.Bottom; ++row) {
        int sy = rows[std::size_t(row - target.Top)];
        if (sy < 0) {
            continue;
        }
        std::uint8_t* dst = PixelAt(FBitmap, target.Left, row);
        if (wholeRows) {
            std::memcpy(dst, view.Pixel(columns.front(), sy), std::size_t(target.Width()) * step);
            continue;
        }
        for (int sx : columns) {
            if (sx >= 0) {
                CopyPixel(dst, format, view.Pixel(sx, sy), view.Format);
            }
            dst += step;
        }
    }
}
