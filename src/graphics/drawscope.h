// drawscope.h: TDrawScope, what a raster image's drawing operations do instead of drawing the whole
// of their area: note each operation and where it lands, or draw only inside some rectangles. A
// picture kept from frame to frame uses both to draw again only where a frame differs.
#pragma once

#include "platform/canvas.h"

#include <cstdint>
#include <vector>

enum class TDrawKind : std::uint8_t {
    DrawAlphaOp,
    DrawKeyedOp,
    DrawRectKeyedOp,
    DrawSpansOp,
    PutOp
};

// One drawing operation as it lands: what it draws from (the source image or run table, where its
// visible part starts there, the key or the pixel's value) and the part of the destination it
// covers, already clipped. Two equal operations drawn over equal pixels leave equal pixels.
struct TDrawOp {
    TDrawKind Kind = TDrawKind::PutOp;
    const void* Source = nullptr;
    std::int32_t SrcX = 0;
    std::int32_t SrcY = 0;
    std::uint32_t Value = 0;
    TRect Area;

    bool operator==(const TDrawOp&) const = default;
};

// Set on an image by whoever draws into it and taken off again before anyone else draws there.
struct TDrawScope {
    // While noting, the operations draw nothing and are appended to Ops.
    bool Noting = false;
    std::vector<TDrawOp> Ops;
    // Otherwise they draw only inside these rectangles, which must not overlap: a blend drawn twice
    // over a pixel would darken it twice.
    std::vector<TRect> Clip;
};
