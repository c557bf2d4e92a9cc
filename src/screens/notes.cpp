// notes.cpp: boxed notes and centred lines in the canvas font.
#include "screens/notes.h"

#include "platform/bitmap.h"

#include <algorithm>

namespace {

// Measures text in the canvas's font as it stands and centres it on an x coordinate, either as a
// lone line or stacked in an outlined box. DrawNote paints the box before its lines, since the
// white fill would cover them.
constexpr std::int32_t Padding = 5;

} // namespace

void DrawCentredText(TCanvas& canvas, std::int32_t centreX, std::int32_t top,
                     const std::string& text) {
    canvas.TextOut(centreX - canvas.TextWidth(text) / 2, top, text);
}

TRect DrawNote(TBitmap& bitmap, std::int32_t centreX, std::int32_t top,
               std::span<const std::string> lines, bool heading) {
    TCanvas& canvas = bitmap.Canvas();
    std::int32_t width = 0;
    for (const std::string& line : lines) {
        width = std::max(width, canvas.TextWidth(line));
    }
    const std::int32_t lineHeight = canvas.TextHeight("");
    const auto count = static_cast<std::int32_t>(lines.size());
    // An odd width puts its spare pixel on the right: 101 wide gives 55 left of centreX and 56
    // right of it, padding included. No lines still gives a 10 by 10 box.
    const TRect box{centreX - width / 2 - Padding, top, centreX + (width + 1) / 2 + Padding,
                    top + count * lineHeight + 2 * Padding};
    canvas.BrushColor = 0xFFFFFF;
    canvas.PenColor = 0x000000;
    canvas.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
    for (std::int32_t i = 0; i < count; ++i) {
        canvas.FontColor = heading && i == 0 ? HeadingColour : 0x000000;
        DrawCentredText(canvas, centreX, top + Padding + i * lineHeight,
                        lines[static_cast<std::size_t>(i)]);
    }
    canvas.FontColor = 0x000000;
    return box;
}
