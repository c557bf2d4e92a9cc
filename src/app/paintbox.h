// paintbox.h: TPaintBox, the drawing surface of the main window: shows the surface bitmap at a
// whole-number scale with sharp pixels and reports mouse presses in surface pixels.
#pragma once

#include "app/zoom.h"
#include "platform/canvas.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <span>

class TBitmap;

class TPaintBox : public QWidget {
public:
    // The surface stays owned by the caller and must outlive the paint box. Only a 32-bit top-down
    // surface is shown: its rows go to the window as they lie, with no turning over.
    TPaintBox(QWidget* parent, const TBitmap& surface);

    // Until the game starts the surface stays empty: the form's face shows under the settings
    // panel. From then on every paint shows the surface.
    void ShowSurface();
    // Where the surface lies in the box and at what scale; the rest of the box is black.
    void SetView(const TView& view);

    // Repaints now only the window's pixels that show these rectangles of the surface.
    void RepaintSurface(std::span<const TRect> changed);

    // Called for a press of any mouse button on the surface, with the surface coordinates;
    // presses on the black border around it are not reported.
    std::function<void(int x, int y)> OnMouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const TBitmap& FSurface;
    bool FShowing = false;
    TView FViewAt;
    // A view of the surface's memory, made again only when the surface is resized.
    QImage FView;

    bool ViewIsCurrent() const;
};
