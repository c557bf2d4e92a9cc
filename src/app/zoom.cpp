// zoom.cpp: whole-number scales of the frame and the mapping of presses back onto it.
#include "app/zoom.h"

#include <algorithm>

// Integer division yields whole scales here: FittingScale takes the tighter of the two axis
// quotients, and its floor of 1 keeps the upper bound valid for the clamps in WindowZoom and
// SteppedZoom. WindowView and FullScreenView turn a scale into a view, which FramePoint inverts to
// find the pixel under a press.
int FittingScale(QSize frame, QSize room) {
    if (frame.isEmpty()) {
        return 1;
    }
    const int scale = std::min(room.width() / frame.width(), room.height() / frame.height());
    return std::clamp(scale, 1, MaxZoom);
}

int AutoScale(QSize frame, QSize available) {
    constexpr int ComfortPercent = 80;
    // On a 1920-wide area a 640-wide frame gets at most 1536 / 640 = 2, not the 3 that would fill
    // it.
    return FittingScale(frame, {available.width() * ComfortPercent / 100,
                                available.height() * ComfortPercent / 100});
}

int WindowZoom(int zoom, QSize frame, QSize available) {
    if (zoom == AutoZoom) {
        return AutoScale(frame, available);
    }
    return std::clamp(zoom, 1, FittingScale(frame, available));
}

int SteppedZoom(int shown, int step, QSize frame, QSize available) {
    return std::clamp(shown + step, 1, FittingScale(frame, available));
}

TView WindowView(int scale) {
    return {std::clamp(scale, 1, MaxZoom), {0, 0}};
}

TView FullScreenView(QSize frame, QSize screen) {
    const int scale = FittingScale(frame, screen);
    const QSize shown(frame.width() * scale, frame.height() * scale);
    // A frame larger than the screen keeps its top-left corner on it.
    return {scale,
            {std::max(0, (screen.width() - shown.width()) / 2),
             std::max(0, (screen.height() - shown.height()) / 2)}};
}

std::optional<QPoint> FramePoint(const TView& view, QSize frame, QPoint at) {
    const QPoint offset = at - view.Origin;
    // Tested before dividing, because integer division rounds towards zero: at scale 3 an offset
    // of -2 would become pixel 0.
    if (offset.x() < 0 || offset.y() < 0) {
        return std::nullopt;
    }
    const QPoint pixel(offset.x() / view.Scale, offset.y() / view.Scale);
    if (pixel.x() >= frame.width() || pixel.y() >= frame.height()) {
        return std::nullopt;
    }
    return pixel;
}
