// art.h: the painters of every picture of resource.txt and fonts.txt, one per role, each returning
// a finished ARGB32 picture in the size and keying its role asks for.
#pragma once

#include "graphics/assetcatalog.h"

#include <QImage>

// art_scenery.cpp
QImage GroundTexture();
QImage DaySky();
QImage DuskSky();
QImage OvercastSkyTile();
QImage Cloud(int kind);

// art_flora.cpp: kinds 0 to 3 are grass tufts, 4 to 10 plants, on the red key.
QImage Flora(int kind);

// art_tanks.cpp
QImage Barrel(bool player);
QImage Hull(bool player);
QImage Shell();

// art_icons.cpp: state 0 locked, 1 available without ammunition, 2 available, 3 selected.
QImage WeaponIcon(int weapon, Asset::TIconState state);

// art_blasts.cpp
QImage ExplosionStrip();
QImage SmokeStrip(bool neutral);

// art_sysfont.cpp, art_linefont.cpp, art_logo.cpp
QImage SystemFontPicture();
// titles: the warm title face of LineFont; otherwise the plain face of LineFont2.
QImage LineFontStrip(int height, bool titles);
QImage Logo();
// The logo's badge for the desktop: size x size, transparent above and below.
QImage AppIcon(int size);
