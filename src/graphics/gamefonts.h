// gamefonts.h: LoadGameFonts, the fonts and the logo of fonts.txt made ready to draw with, for the
// game screens and for the tools that draw battle frames.
#pragma once

#include <string>

class TBT;
class TGLineFont;
class TGSystemFont;
class TPackListTBT;

// Loads the pack at fileName into pack and each of its pictures into its font or the logo. Raises
// EAssetError naming the file when it is missing, damaged or incomplete, or when a line-font strip
// gives fewer glyphs than a font needs: refused here, it cannot fail in the middle of a frame.
void LoadGameFonts(TPackListTBT& pack, const std::string& fileName, TGSystemFont& systemFont,
                   TGLineFont& lineFont, TGLineFont& lineFont2, TBT& logo);
