// buttons.cpp: the menu buttons: table, centred column placement, drawing and hit test.
#include "screens/buttons.h"

#include "platform/bitmap.h"
#include "platform/translation.h"

namespace {

constexpr std::int32_t ButtonGap = 8;
constexpr std::int32_t AutoTop = -1;
constexpr std::int32_t ButtonWidth = 128;
constexpr std::int32_t ButtonHeight = 32;
// Below "Exit", one gap apart, as the fourth button of the title's three-button column.
constexpr std::int32_t HelpLeft = (GameFrameWidth - ButtonWidth) / 2;
constexpr std::int32_t HelpTop =
    (GameFrameHeight + 3 * ButtonHeight + 2 * ButtonGap) / 2 + ButtonGap;

} // namespace

TGButtons::TGButtons() {
    const struct {
        TGameScreen Screen;
        TButtonCode Code;
        const char* Caption;
        std::int32_t Left = 24;
        std::int32_t Top = AutoTop;
    } table[] = {
        {gsMenu, bcGame, "Game"},
        {gsMenu, bcContinue, "Continue"},
        {gsMenu, bcRecords, "Records"},
        {gsMenu, bcExit, "Exit"},
        {gsMenu, bcHelp, "Help", HelpLeft, HelpTop},
        {gsGameOver, bcGameOverExit, "Back"},
        {gsRoundWon, bcNextRound, "Next round"},
        {gsRoundWon, bcRoundWonExit, "Back"},
    };
    // In the player's language, as the window shows its other texts.
    for (const auto& row : table) {
        AddButton(row.Screen, row.Code, row.Left, row.Top, ButtonWidth, ButtonHeight,
                  Translate("TGButtons", row.Caption));
    }
    SetVisible(bcContinue, false);
}

void TGButtons::AddButton(TGameScreen screen, TButtonCode code, std::int32_t left, std::int32_t top,
                          std::int32_t width, std::int32_t height, const std::string& caption) {
    Items.push_back({code, screen, left, top, width, height, caption, true});
}

void TGButtons::SetVisible(TButtonCode code, bool visible) {
    for (TButtons& button : Items) {
        if (button.Code == code) {
            button.Visible = visible;
            return;
        }
    }
}

bool TGButtons::ShowsOn(const TButtons& button, TGameScreen screen) const {
    return button.Visible && button.Screen == screen;
}

TRect TGButtons::ButtonRect(std::size_t index, std::int32_t w, std::int32_t h) const {
    const TButtons& button = Items[index];
    if (button.Top != AutoTop) {
        return {button.Left, button.Top, button.Left + button.Width, button.Top + button.Height};
    }
    const TGameScreen screen = button.Screen;
    std::int32_t count = 0; // buttons in the column
    std::int32_t rank = 0;  // this button's place in it
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (ShowsOn(Items[i], screen) && Items[i].Top == AutoTop) {
            rank += i < index ? 1 : 0;
            ++count;
        }
    }
    const std::int32_t columnTop = (h - (count * button.Height + (count - 1) * ButtonGap)) / 2;
    const std::int32_t top = columnTop + rank * (button.Height + ButtonGap);
    const std::int32_t left = (w - button.Width) / 2;
    return {left, top, left + button.Width, top + button.Height};
}

void TGButtons::DrawButtons(TBitmap& bitmap, TGameScreen screen) {
    TCanvas& canvas = bitmap.Canvas();
    for (std::size_t i = 0; i < Items.size(); ++i) {
        const TButtons& button = Items[i];
        if (!ShowsOn(button, screen)) {
            continue;
        }
        const TRect r = ButtonRect(i, bitmap.Width(), bitmap.Height());
        canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
        const int tw = canvas.TextWidth(button.Caption);
        const int th = canvas.TextHeight(button.Caption);
        canvas.TextOut(r.Left + (r.Width() - tw) / 2, r.Top + (r.Height() - th) / 2,
                       button.Caption);
    }
}

TButtonCode TGButtons::HitTest(std::int32_t x, std::int32_t y, TGameScreen screen, std::int32_t w,
                               std::int32_t h) const {
    TButtonCode result = bcNone;
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (!ShowsOn(Items[i], screen)) {
            continue;
        }
        const TRect r = ButtonRect(i, w, h);
        // Strict on every side: a press on the outline hits nothing.
        if (r.Left < x && x < r.Right && r.Top < y && y < r.Bottom) {
            result = Items[i].Code;
        }
    }
    return result;
}
