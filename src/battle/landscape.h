// landscape.h: the drawing steps of the terrain generator, open to tests.
#pragma once

#include "platform/canvas.h"

#include <array>
#include <cstdint>
#include <vector>

class TBitmap;

using TControlPoints = std::array<TPoint, 13>;

// Copies picture unscaled onto canvas at every multiple of its size that meets area; the tiling is
// anchored at the canvas origin. An empty picture copies nothing.
void TileBitmap(TCanvas& canvas, const TBitmap& picture, const TRect& area);
// The segments + 1 points of the degree-12 Bezier curve of points, in single precision: the first
// is points[12], the last points[0].
std::vector<TPoint> BezierPoints(const TControlPoints& points, std::int32_t segments);
// The curve as a polyline with a solid black pen one pixel wide.
void BezierPolyline(TCanvas& canvas, const TControlPoints& points, std::int32_t segments);
