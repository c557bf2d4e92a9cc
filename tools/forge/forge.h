// forge.h: the asset forge: every picture, font, effect and song of the game, made at build time,
// the same bytes on every build.
#pragma once

#include <string>

// Each writes its files into dir (the game's folder, with a trailing '/').
void ForgeFonts(const std::string& dir);
void ForgeResources(const std::string& dir);
void ForgeEffects(const std::string& dir);
void ForgeSongs(const std::string& dir);
// A labelled contact sheet of every image of both packs found in dir.
void ForgeSheet(const std::string& dir, const std::string& pngFile);
// The desktop icon at every usual size, as DIR/hicolor/NxN/apps/NAME.png (a freedesktop icon
// theme).
void ForgeIcons(const std::string& dir, const std::string& name);
