// buttons.cpp: the menu buttons: table, centred column placement, drawing, hit test and focus.
#include "screens/buttons.h"

#include "platform/bitmap.h"
#include "platform/translation.h"

#include <algorithm>

namespace {

constexpr std::int32_t ButtonGap = 8;
constexpr std::int32_t AutoTop = -1;
// Orange shows on the white screens and on every sky and hill of the title alike.
constexpr std::uint32_t FocusColor = 0x00008CFF;
constexpr std::int32_t FocusGap = 1;   // white between the button's outline and the ring
constexpr std::int32_t FocusWidth = 2; // the ring itself
constexpr std::int32_t ButtonWidth = 128;
constexpr std::int32_t ButtonHeight = 32;
// Below "Exit", one gap apart, as the fourth button of the title's three-button column.
constexpr std::int32_t ColumnLeft = (GameFrameWidth - ButtonWidth) / 2;
constexpr std::int32_t HelpTop =
    (GameFrameHeight + 3 * ButtonHeight + 2 * ButtonGap) / 2 + ButtonGap;
// The two-player games flank "Game", the first button of that column.
constexpr std::int32_t GameTop = (GameFrameHeight - 3 * ButtonHeight - 2 * ButtonGap) / 2;
constexpr std::int32_t TwoPlayersLeft = ColumnLeft - ButtonGap - ButtonWidth;
constexpr std::int32_t NetworkLeft = ColumnLeft + ButtonWidth + ButtonGap;
// "Online" stands under "Network game", beside "Records".
constexpr std::int32_t OnlineTop = GameTop + ButtonHeight + ButtonGap;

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
        {gsMenu, bcTwoPlayers, "Two players", TwoPlayersLeft, GameTop},
        {gsMenu, bcNetwork, "Network game", NetworkLeft, GameTop},
        {gsMenu, bcRecords, "Records"},
        {gsMenu, bcOnline, "Online", NetworkLeft, OnlineTop},
        {gsMenu, bcExit, "Exit"},
        {gsMenu, bcHelp, "Help", ColumnLeft, HelpTop},
        {gsGameOver, bcGameOverExit, "Back"},
        {gsRoundWon, bcNextRound, "Next round"},
        {gsRoundWon, bcRoundWonExit, "Back"},
        {gsMatch, bcMatchBack, "Back"},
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
    // Counted in place rather than listed: the buttons are placed on every frame, which must not
    // allocate.
    std::int32_t count = 0; // buttons in the column
    std::int32_t rank = 0;  // this button's place in it
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (InColumn(i, button.Screen)) {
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
        if (FocusShown && Focused(screen) == i) {
            DrawFocus(canvas, r);
        }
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

bool TGButtons::InColumn(std::size_t index, TGameScreen screen) const {
    return ShowsOn(Items[index], screen) && Items[index].Top == AutoTop;
}

// The focus goes through every button of the screen in table order, the ones placed by hand
// (Help, below the column) too.
std::vector<std::size_t> TGButtons::Column(TGameScreen screen) const {
    std::vector<std::size_t> column;
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (ShowsOn(Items[i], screen)) {
            column.push_back(i);
        }
    }
    return column;
}

// Looked up in place: the focus is drawn on every frame, which must not allocate.
std::optional<std::size_t> TGButtons::Focused(TGameScreen screen) const {
    if (FocusIndex < Items.size() && ShowsOn(Items[FocusIndex], screen)) {
        return FocusIndex;
    }
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (ShowsOn(Items[i], screen)) {
            return i;
        }
    }
    return std::nullopt;
}

void TGButtons::MoveFocus(TGameScreen screen, int step) {
    FocusShown = true;
    const std::optional<std::size_t> focused = Focused(screen);
    if (!focused) {
        return;
    }
    const std::vector<std::size_t> column = Column(screen);
    const auto place = std::find(column.begin(), column.end(), *focused) - column.begin();
    const auto last = static_cast<std::ptrdiff_t>(column.size()) - 1;
    FocusIndex =
        column[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(place + step, 0, last))];
}

// A ring outside the outline, so the button itself looks as it always does.
void TGButtons::DrawFocus(TCanvas& canvas, const TRect& button) const {
    const std::uint32_t brush = canvas.BrushColor;
    const std::int32_t outer = FocusGap + FocusWidth;
    canvas.BrushColor = FocusColor;
    canvas.FillRect(
        {button.Left - outer, button.Top - outer, button.Right + outer, button.Bottom + outer});
    canvas.BrushColor = brush;
    canvas.FillRect({button.Left - FocusGap, button.Top - FocusGap, button.Right + FocusGap,
                     button.Bottom + FocusGap});
}
