// bitmap.cpp: the platform bitmap's memory layout, resizing and in-place format conversion.
#include "platform/bitmap.h"

#include "platform/canvas.h"
#include "platform/pixelcodec.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

// Keeps the pixels in one byte vector of padded rows, in step with the size, format and line
// length. Resizing and conversion fill a new vector first and swap it in last, so a failed
// allocation leaves the old picture whole. Both replace the memory, so pointers from ScanLine or
// DibBits must be fetched again afterwards.
TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, TPixelFormat format, TRowOrder order)
    : FFormat(format), FOrder(order) {
    SetSize(width, height);
}

TBitmap::~TBitmap() = default;

int TBitmap::BytesPerPixel(TPixelFormat format) {
    switch (format) {
    case TPixelFormat::Bits8:
        return 1;
    case TPixelFormat::Bits16:
        return 2;
    case TPixelFormat::Bits24:
        return 3;
    case TPixelFormat::Bits32:
        return 4;
    }
    return 4;
}

int TBitmap::LineBytes(int width, TPixelFormat format) {
    // Rounds up to a multiple of 4: 5 pixels of 24 bits take 15 bytes, and (15 + 3) / 4 * 4 gives
    // 16.
    return (std::max(width, 0) * BytesPerPixel(format) + 3) / 4 * 4;
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight &&
        FBits.size() == std::size_t(FBytesPerLine) * height) {
        return;
    }
    int lineBytes = LineBytes(width, FFormat);
    std::vector<std::uint8_t> bits(std::size_t(lineBytes) * height, 0);
    int keptRows = std::min(height, FHeight);
    int keptBytes = std::min(width, FWidth) * BytesPerPixel(FFormat);
    // Bottom-up, picture row y moves in memory when the height changes.
    for (int y = 0; y < keptRows && keptBytes > 0; ++y) {
        std::memcpy(bits.data() + MemoryRow(y, height) * lineBytes, FBits.data() + LineOffset(y),
                    keptBytes);
    }
    // The fields change only after the copy, because LineOffset has to find the rows by the old
    // height and line length.
    FWidth = width;
    FHeight = height;
    FBytesPerLine = lineBytes;
    FBits = std::move(bits);
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == FFormat) {
        return;
    }
    int lineBytes = LineBytes(FWidth, format);
    std::vector<std::uint8_t> bits(std::size_t(lineBytes) * FHeight, 0);
    int oldStep = BytesPerPixel(FFormat);
    int newStep = BytesPerPixel(format);
    // Rows are taken in memory order: the height stays the same, so each row keeps its place and
    // only its length changes.
    for (int row = 0; row < FHeight; ++row) {
        const std::uint8_t* src = FBits.data() + std::size_t(row) * FBytesPerLine;
        std::uint8_t* dst = bits.data() + std::size_t(row) * lineBytes;
        for (int x = 0; x < FWidth; ++x) {
            PixelCodec::Write(dst + x * newStep, format,
                              PixelCodec::Read(src + x * oldStep, FFormat));
        }
    }
    FFormat = format;
    FBytesPerLine = lineBytes;
    FBits = std::move(bits);
}

std::uint8_t* TBitmap::ScanLine(int y) {
    return const_cast<std::uint8_t*>(std::as_const(*this).ScanLine(y));
}

const std::uint8_t* TBitmap::ScanLine(int y) const {
    if (y < 0 || y >= FHeight) {
        throw std::out_of_range("Scan line index out of range");
    }
    return FBits.data() + LineOffset(y);
}

TCanvas& TBitmap::Canvas() {
    if (!FCanvas) {
        // Made on first use and then kept, so colours set on the canvas last between calls. It
        // holds a reference to this bitmap.
        FCanvas = std::make_unique<TCanvas>(*this);
    }
    return *FCanvas;
}
