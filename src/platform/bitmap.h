// bitmap.h: the platform bitmap: a picture of 8, 16, 24 or 32 bits per pixel with scan-line access,
// stored bottom-up like a device-independent section so that frames can be written straight into
// it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TCanvas;

enum class TPixelFormat { Bits8, Bits16, Bits24, Bits32 };

// Scan line y is the picture's row y counted from the top. In memory the rows lie bottom-up:
// DibBits() is the start of the last picture row, and picture row y starts at
// DibBits() + (Height() - 1 - y) * BytesPerLine(). Every row is padded to a multiple of 4 bytes.
// 8-bit pixels are grey levels, 16-bit pixels are 5-5-5 (blue in the low bits), 24-bit pixels are
// B, G, R and 32-bit pixels B, G, R and a fourth byte. ScanLine raises std::out_of_range for a row
// outside the picture.
class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height, TPixelFormat format = TPixelFormat::Bits32);
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    TPixelFormat PixelFormat() const { return FFormat; }
    int BytesPerLine() const { return FBytesPerLine; }

    // Resizing keeps the pixels of the overlapping top-left area; new pixels are 0.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, FHeight); }
    void SetHeight(int height) { SetSize(FWidth, height); }
    // Converts the pixels in place; a conversion to 32 bits gives a fourth byte of 0, one to 8 bits
    // the mean of blue, green and red, and 5-bit levels widen by repeating their top bits.
    void SetPixelFormat(TPixelFormat format);

    std::uint8_t* ScanLine(int y);
    const std::uint8_t* ScanLine(int y) const;
    // A row of a 32-bit bitmap as pixel words; lines are 4-byte aligned, so the words are too.
    std::uint32_t* PixelRow(int y) { return reinterpret_cast<std::uint32_t*>(ScanLine(y)); }
    std::uint8_t* DibBits() { return FBits.data(); }
    const std::uint8_t* DibBits() const { return FBits.data(); }

    TCanvas& Canvas();

    static int BytesPerPixel(TPixelFormat format);
    static int LineBytes(int width, TPixelFormat format);

private:
    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FFormat = TPixelFormat::Bits24;
    int FBytesPerLine = 0;
    std::vector<std::uint8_t> FBits;
    std::unique_ptr<TCanvas> FCanvas;
};
