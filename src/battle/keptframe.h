// keptframe.h: the battle's picture kept from one frame to the next, and the bookkeeping that finds
// where a frame must draw again: the operations of the last frame, and the tiles of the picture
// that the difference between two frames' operations touches.
#pragma once

#include "graphics/drawscope.h"
#include "graphics/tbt.h"

#include <cstdint>
#include <span>
#include <vector>

// The picture cut into square tiles, each marked or not; the marked ones come out as rectangles
// that never overlap, so that a blend clipped to them lands on a pixel once.
class TDirtyTiles {
public:
    static constexpr std::int32_t TileSize = 16;

    void SetSize(std::int32_t width, std::int32_t height);
    void Clear();
    void MarkAll();
    void Mark(const TRect& area);
    void Mark(std::span<const TDrawOp> ops);
    // Marks what differs between two frames' operations: those of either frame that have no equal
    // in the other, matched in the order both were drawn in, so that the pixels outside the marks
    // see the same operations in the same order.
    void MarkChanges(std::span<const TDrawOp> was, std::span<const TDrawOp> now);
    // Marks every tile that other marks.
    void Add(const TDirtyTiles& other);
    // Most of the picture marked: drawing it whole costs no more than finding its parts.
    bool MostlyMarked() const;
    // The marked tiles, cut to the picture, as rows of runs joined downwards where they line up.
    void Rects(std::vector<TRect>& out) const;

private:
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Columns = 0;
    std::int32_t Rows = 0;
    std::vector<std::uint8_t> Marks;
};

// Owned by the manager; drawing only, never hashed.
struct TKeptFrame {
    TBT Picture;
    TDrawScope Scope;
    // The last frame's operations: the layers before the world's step and the text after it.
    std::vector<TDrawOp> Layers;
    std::vector<TDrawOp> Texts;
    TDirtyTiles Redraw;
    TDirtyTiles Shown;
    // Where the last frame changed the picture.
    std::vector<TRect> Changed;
    // The next frame draws everything: nothing is kept yet, or the landscape is new.
    bool Whole = true;
};
