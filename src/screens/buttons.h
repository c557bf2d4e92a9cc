// buttons.h: TGButtons, the menu buttons of every screen: the table, their placement in a centred
// column, drawing on the frame bitmap, the hit test of a mouse press and the focus a pad moves.
#pragma once

#include "platform/canvas.h"
#include "screens/gamescreen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TBitmap;

// What a button does; HitTest answers bcNone when no button was hit.
enum class TButtonCode : std::int16_t {
    bcNone = -1,
    bcGame = 0,
    bcExit = 1,
    bcContinue = 2,
    bcGameOverExit = 3,
    bcNextRound = 4,
    bcRoundWonExit = 5,
    bcRecords = 6,
    bcHelp = 7,
    bcTwoPlayers = 8,
    bcNetwork = 9,
    bcMatchBack = 10,
    bcOnline = 11,
};
using enum TButtonCode;

// Top = -1 places the button in the centred column of its screen; Left is then unused.
struct TButtons {
    TButtonCode Code = bcGame;
    TGameScreen Screen = gsMenu;
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::string Caption; // Windows-1251
    bool Visible = true;
};

class TGButtons {
public:
    // List order is the column order on screen and the order of the hit test.
    std::vector<TButtons> Items;

    // Builds the table of every screen, captions in the selected language; "Continue" is hidden
    // for good. "Help" stands right under the title's column, which keeps its place.
    TGButtons();

    void AddButton(TGameScreen screen, TButtonCode code, std::int32_t left, std::int32_t top,
                   std::int32_t width, std::int32_t height, const std::string& caption);
    // The first button with this code; an unknown code changes nothing.
    void SetVisible(TButtonCode code, bool visible);
    // Draws with the canvas's current pen, brush and font, explicitly placed buttons too; the
    // focus, once shown, as a ring around its button.
    void DrawButtons(TBitmap& bitmap, TGameScreen screen);
    // Code of the visible button of the screen strictly inside whose outline (x, y) lies, else
    // bcNone.
    TButtonCode HitTest(std::int32_t x, std::int32_t y, TGameScreen screen, std::int32_t w,
                        std::int32_t h) const;
    // Where a button of the screen lies on a w x h frame; explicit buttons at their own rectangle.
    TRect ButtonRect(std::size_t index, std::int32_t w, std::int32_t h) const;

    // The focus of a pad: hidden until a pad is first used, so keyboard and mouse players see the
    // buttons as ever; then it stays. On a screen it has not been moved on yet, it rests on the
    // first button of the column.
    void ShowFocus() { FocusShown = true; }
    bool FocusVisible() const { return FocusShown; }
    // Shows the focus and moves it step buttons along the screen's column, stopping at its ends.
    void MoveFocus(TGameScreen screen, int step);
    // The index in Items of the screen's focused button; nothing on a screen without a column.
    std::optional<std::size_t> Focused(TGameScreen screen) const;

private:
    bool FocusShown = false;
    std::size_t FocusIndex = 0;

    bool ShowsOn(const TButtons& button, TGameScreen screen) const;
    // The indexes of the screen's buttons in the centred column, top first.
    bool InColumn(std::size_t index, TGameScreen screen) const;
    std::vector<std::size_t> Column(TGameScreen screen) const;
    void DrawFocus(TCanvas& canvas, const TRect& button) const;
};
