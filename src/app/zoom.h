// zoom.h: the whole-number scale at which the window shows the game's frame, in a window of its
// own or centred on a full screen, and where a press on the window lands on the frame.
#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

// The zoom setting: AutoZoom, or a fixed scale from 1 to MaxZoom.
constexpr int AutoZoom = 0;
constexpr int MaxZoom = 4;

// The largest scale, 1 to MaxZoom, at which frame fits into room; 1 when none does.
int FittingScale(QSize frame, QSize room);
// The scale of AutoZoom: the window takes at most about 80% of the screen's available area, so
// that it fits comfortably beside the desktop's panels. Sizes are Qt's, which already carry the
// desktop's own device pixel ratio.
int AutoScale(QSize frame, QSize available);

// The scale a window is shown at for the zoom setting: AutoScale for AutoZoom; a fixed scale no
// larger than fits into available, so a scale kept from a larger screen never overhangs this one.
int WindowZoom(int zoom, QSize frame, QSize available);
// The scale one step (+1 larger, -1 smaller) from shown, from 1 up to the largest that fits into
// available; shown itself at either end.
int SteppedZoom(int shown, int step, QSize frame, QSize available);

// How the frame lies in the window: its scale and its top-left corner.
struct TView {
    int Scale = 1;
    QPoint Origin;

    bool operator==(const TView&) const = default;
};

// A window fits the frame exactly; a full screen holds the largest fitting frame in its middle.
TView WindowView(int scale);
TView FullScreenView(QSize frame, QSize screen);
// The frame pixel under a point of the window; none in the border around the frame.
std::optional<QPoint> FramePoint(const TView& view, QSize frame, QPoint at);
