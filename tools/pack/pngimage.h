// pngimage.h: pictures between Qt images (and so PNG files) and the game's TBT, and a list of
// pictures to the bytes of a pack in the layout forge writes.
#pragma once

#include "graphics/tbt.h"
#include "tools/pack/roles.h"

#include <QImage>

#include <cstdint>
#include <vector>

// All four bytes of every pixel are kept: also the colour of fully transparent pixels, which the
// red-key pictures rely on.
TBT ImageToTBT(const QImage& picture);

QImage TBTToImage(const TBT& picture);

// Brings pixels into the values the game's drawing of the role expects. A paint program may save
// the key as opaque pure red or as any transparent colour: both become the key.
void FitPixelsToRole(TBT& picture, TPixelRole role);

// Raw pixel records, each entry packed: the game unpacks the entry and reads the record.
std::vector<std::uint8_t> PackBytes(const std::vector<TBT>& pictures);
