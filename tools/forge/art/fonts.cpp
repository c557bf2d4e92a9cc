// fonts.cpp: fonts.txt: the fixed-cell font, the strips of LineFont and LineFont2, and the logo.
#include "graphics/gamefiles.h"
#include "tools/forge/art.h"
#include "tools/forge/art/art_kit.h"
#include "tools/forge/forge.h"

#include "platform/guiapp.h"

#include <vector>

namespace {

// LineFont: titles, names and banners; ten records rows of height + 4 fit between rows 48 and 320.
constexpr int LineFontHeight = 20;
// LineFont2: health lines, countdown, ammunition counts and the credit line.
constexpr int LineFont2Height = 14;

} // namespace

void ForgeFonts(const std::string& dir) {
    MakeGuiApplicationIfMissing();
    std::vector<QImage> pictures = {SystemFontPicture(), LineFontStrip(LineFontHeight, true),
                                    LineFontStrip(LineFont2Height, false), Logo()};
    WritePack(dir + FontsFile, pictures, true);
}
