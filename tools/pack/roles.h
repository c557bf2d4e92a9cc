// roles.h: checks of a picture against its row of the asset catalogue: its size, and the glyphs of
// a line-font strip. Shared by forge, pellmore-pack and the tests.
#pragma once

#include "graphics/assetcatalog.h"
#include "graphics/tbt.h"

#include <cstdint>
#include <span>
#include <string>

namespace Roles {

// The resource table, or the fonts table when fonts is set.
std::span<const TImageRole> Table(bool fonts);

bool SizeFits(const TImageRole& role, std::int32_t w, std::int32_t h);

// The allowed size as people read it: "28 x 28" or "1..100 x 1..64".
std::string SizeText(const TImageRole& role);

// The number of glyphs the line font cuts from a strip: runs of non-marker top-row pixels that
// start after a marker pixel and end before one (compared by red, green and blue only).
std::int32_t StripGlyphCount(const TBT& strip);

} // namespace Roles
