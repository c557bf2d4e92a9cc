// notes.h: boxed notes laid over a screen: lines in the canvas font on a white face with a black
// outline, as the menu buttons are drawn, so that any language the player reads shows.
#pragma once

#include "platform/canvas.h"

#include <cstdint>
#include <span>
#include <string>

class TBitmap;

// Dark blue, for the first line of a page or a note.
constexpr std::uint32_t HeadingColour = 0x903000;

// The lines (Windows-1251), each centred, in a box centred on centreX whose top is at top; the
// first line in HeadingColour when heading is set. Returns the box.
TRect DrawNote(TBitmap& bitmap, std::int32_t centreX, std::int32_t top,
               std::span<const std::string> lines, bool heading = false);
// One line of text centred on centreX, its top at top, on the canvas's brush.
void DrawCentredText(TCanvas& canvas, std::int32_t centreX, std::int32_t top,
                     const std::string& text);
