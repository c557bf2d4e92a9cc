// canvas.h: drawing on a platform bitmap: fill, rectangle, polyline, text in the default font,
// and unscaled or stretched copies between bitmaps. Texts are Windows-1251 bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TBitmap;

struct TPoint {
    int X = 0;
    int Y = 0;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;  // exclusive
    int Bottom = 0; // exclusive
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }

    bool operator==(const TRect&) const = default;
};

// Colours are 0x00BBGGRR. The pen starts solid black 1 pixel wide, the brush white, the font
// black in the default sans face at 8 points. A canvas belongs to its bitmap (TBitmap::Canvas).
// Fills, outlines, lines and text give drawn 32-bit pixels a fourth byte of 0; Draw and CopyRect
// copy all bytes. A bitmap may be copied onto its own canvas.
class TCanvas {
public:
    explicit TCanvas(TBitmap& bitmap);

    std::uint32_t BrushColor = 0xFFFFFF;
    std::uint32_t PenColor = 0x000000;
    std::uint32_t FontColor = 0x000000;

    // The bitmap drawn on, for a caller that writes a whole picture straight into its memory.
    TBitmap& Bitmap() const { return FBitmap; }
    TRect ClipRect() const;
    void FillRect(const TRect& rect);
    // Outline with the pen, inside filled with the brush; right and bottom edges exclusive.
    void Rectangle(int left, int top, int right, int bottom);
    // One pixel wide, gap-free line through the points; clipped to the bitmap. The last point
    // itself is left out, as the toolkit does.
    void Polyline(std::span<const TPoint> points);
    // Text drawn opaquely on the brush colour with its top-left corner at (x, y). Text needs a Qt
    // GUI application; an off-screen one is made when the program has none. The canvas keeps the
    // last few texts it drew as pixels, so a caption drawn every frame is shaped only once.
    void TextOut(int x, int y, std::string_view text);
    int TextWidth(std::string_view text) const;
    // The font's line height, the same for every text.
    int TextHeight(std::string_view text) const;
    // Unscaled copy of all bytes of each pixel of source with its top-left corner at (x, y).
    void Draw(int x, int y, const TBitmap& source);
    // Whether Draw(x, y, source) would change nothing: source lies wholly on the canvas, in its
    // pixel format, and every byte of it is there already.
    bool Holds(int x, int y, const TBitmap& source) const;
    // Nearest-pixel copy of the source rectangle of source onto the destination rectangle.
    void CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect);

private:
    // A text as drawn on one brush colour in one font colour: rows of 0x00RRGGBB, top row first.
    struct TTextPicture {
        std::string Text;
        std::uint32_t BrushColor = 0;
        std::uint32_t FontColor = 0;
        int Width = 0;
        int Height = 0;
        std::vector<std::uint32_t> Pixels;
    };

    TBitmap& FBitmap;
    std::vector<TTextPicture> FTextPictures; // oldest first

    const TTextPicture& TextPicture(std::string_view text);
};
