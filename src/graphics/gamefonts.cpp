// gamefonts.cpp: fonts.txt read into the fonts and the logo, with the glyphs of each strip counted.
#include "graphics/gamefonts.h"

#include "graphics/asseterror.h"
#include "graphics/assetlayout.h"
#include "graphics/assetpack.h"
#include "graphics/fonts.h"
#include "graphics/packlist.h"
#include "platform/bitmap.h"

#include <cstdint>

// Turns one pack of pictures into ready fonts and a logo. Each image passes through the same
// 32-bit work bitmap, which CopyToBitmap resizes, before its target loads it. If a strip is
// refused, the fonts already loaded stay changed and the logo is untouched.
void LoadGameFonts(TPackListTBT& pack, const std::string& fileName, TGSystemFont& systemFont,
                   TGLineFont& lineFont, TGLineFont& lineFont2, TBT& logo) {
    LoadAssetPack(pack, fileName, Asset::FontCount);
    TBitmap work(0, 0, TPixelFormat::Bits32);
    pack.GetItem(Asset::SystemFont).Image.CopyToBitmap(work);
    systemFont.LoadFromBitmap(work);
    TGLineFont* lineFonts[] = {&lineFont, &lineFont2};
    for (std::int32_t i = 0; i < 2; ++i) {
        // The second strip must directly follow the first in the pack, since i is added to the
        // index.
        pack.GetItem(Asset::LineFont + i).Image.CopyToBitmap(work);
        lineFonts[i]->LoadFromBitmap(work);
        const std::int32_t glyphs = lineFonts[i]->GlyphImages.Count();
        if (glyphs < Asset::StripGlyphs) {
            throw EAssetError(fileName + ": the font strip of image " +
                              std::to_string(Asset::LineFont + i) + " gives " +
                              std::to_string(glyphs) + " glyphs; the font needs " +
                              std::to_string(Asset::StripGlyphs) + ".");
        }
    }
    // Because work is 32-bit, the logo keeps its stored alpha and no red key is applied.
    pack.GetItem(Asset::Logo).Image.CopyToBitmap(work);
    logo.LoadFromBitmap(work);
}
