// keptframe.cpp: the tiles of the kept picture that a frame draws again.
#include "battle/keptframe.h"

#include <algorithm>

namespace {
// How far ahead in the last frame's list an operation is looked for: far enough to step over the
// objects removed since, short enough that a frame of new operations costs little.
constexpr std::size_t LookAhead = 64;
} // namespace

void TDirtyTiles::SetSize(std::int32_t width, std::int32_t height) {
    Width = std::max(width, 0);
    Height = std::max(height, 0);
    // Rounded up so that a partial tile covers the remainder: a width of 100 gives 7 columns, the
    // last one 4 pixels wide. A negative size counts as empty.
    Columns = (Width + TileSize - 1) / TileSize;
    Rows = (Height + TileSize - 1) / TileSize;
    Marks.assign(static_cast<std::size_t>(Columns) * static_cast<std::size_t>(Rows), 0);
}

void TDirtyTiles::Clear() {
    std::fill(Marks.begin(), Marks.end(), std::uint8_t{0});
}

void TDirtyTiles::MarkAll() {
    std::fill(Marks.begin(), Marks.end(), std::uint8_t{1});
}

// Right and Bottom are exclusive. The near edges round down and the far ones up, so 10 to 20 marks
// tiles 0 and 1. Clipping to the picture first keeps the indices inside Marks.
void TDirtyTiles::Mark(const TRect& area) {
    const std::int32_t left = std::max(area.Left, 0) / TileSize;
    const std::int32_t top = std::max(area.Top, 0) / TileSize;
    const std::int32_t right = (std::min(area.Right, Width) + TileSize - 1) / TileSize;
    const std::int32_t bottom = (std::min(area.Bottom, Height) + TileSize - 1) / TileSize;
    for (std::int32_t row = top; row < bottom; ++row) {
        for (std::int32_t column = left; column < right; ++column) {
            Marks[static_cast<std::size_t>(row * Columns + column)] = 1;
        }
    }
}

void TDirtyTiles::Mark(std::span<const TDrawOp> ops) {
    for (const TDrawOp& op : ops) {
        Mark(op.Area);
    }
}

void TDirtyTiles::MarkChanges(std::span<const TDrawOp> was, std::span<const TDrawOp> now) {
    std::size_t next = 0;
    for (const TDrawOp& op : now) {
        // Matches only move forward through was, so two operations that swapped places are marked
        // too. A match beyond the look-ahead is missed, which costs a needless redraw but leaves
        // no stale pixel.
        const std::size_t end = std::min(was.size(), next + LookAhead);
        std::size_t found = next;
        while (found < end && !(was[found] == op)) {
            ++found;
        }
        if (found == end) {
            // next stays put, so a new operation uses up none of the old ones.
            Mark(op.Area);
            continue;
        }
        // The old operations stepped over are gone: from A B C to A C, finding C marks B.
        Mark(was.subspan(next, found - next));
        next = found + 1;
    }
    // What is left of the old list was not drawn this time, so its places must be redrawn.
    Mark(was.subspan(std::min(next, was.size())));
}

// Tiles pair up by index, so both sets need the same size; StartKeptFrame resizes them together.
void TDirtyTiles::Add(const TDirtyTiles& other) {
    for (std::size_t n = 0; n < Marks.size() && n < other.Marks.size(); ++n) {
        Marks[n] |= other.Marks[n];
    }
}

bool TDirtyTiles::MostlyMarked() const {
    const auto marked = std::count(Marks.begin(), Marks.end(), std::uint8_t{1});
    // Strictly more than half: 6 tiles of 10, but not 5. An empty picture gives false.
    return 2 * static_cast<std::size_t>(marked) > Marks.size();
}

void TDirtyTiles::Rects(std::vector<TRect>& out) const {
    out.clear();
    for (std::int32_t row = 0; row < Rows; ++row) {
        const std::int32_t top = row * TileSize;
        const std::int32_t bottom = std::min(top + TileSize, Height);
        const std::uint8_t* marks = Marks.data() + static_cast<std::size_t>(row * Columns);
        for (std::int32_t column = 0; column < Columns;) {
            if (marks[column] == 0) {
                ++column;
                continue;
            }
            std::int32_t end = column;
            while (end < Columns && marks[end] != 0) {
                ++end;
            }
            const TRect run{column * TileSize, top, std::min(end * TileSize, Width), bottom};
            column = end;
            // Only a rectangle that reaches down to this row can end where this run starts.
            const auto above = std::find_if(out.begin(), out.end(), [&](const TRect& r) {
                // Both sides must line up exactly; a wider or narrower run starts its own
                // rectangle, which keeps them from overlapping.
                return r.Bottom == run.Top && r.Left == run.Left && r.Right == run.Right;
            });
            if (above != out.end()) {
                above->Bottom = run.Bottom;
            } else {
                out.push_back(run);
            }
        }
    }
}
