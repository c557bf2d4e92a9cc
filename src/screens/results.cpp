// results.cpp: the texts of the result screens.
#include "screens/results.h"

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/translation.h"
#include "screens/gamescreen.h"
#include "screens/notes.h"

namespace {

// Turns a round's result into two blocks of translated lines and draws them above and below the
// buttons. ResultPage picks the won or lost wording once, and DrawResultPage then only centres the
// stored strings, so drawing does no translation. The figures come from TRoundResult as they are;
// nothing is added up here.
const char* const Context = "TResults";

constexpr std::int32_t AboveTop = 36;
// Under the lowest button of either result screen.
constexpr std::int32_t BelowTop = 220;
constexpr std::int32_t LinePitch = 18;

std::vector<std::string> WonLines(const TRoundResult& r) {
    std::vector<std::string> lines = {Translate(Context, "Round %1 won!", {r.Round})};
    // An uncounted round leaves before the points line, so its page never shows figures that were
    // not earned.
    if (!r.Counted) {
        lines.push_back(CountsNothingLine());
        return lines;
    }
    lines.push_back(Translate(Context, "+%1 points: %2 in this game, %3 in all.",
                              {r.Points, r.GamePoints, r.TotalPoints}));
    return lines;
}

std::vector<std::string> LostLines(const TRoundResult& r) {
    std::vector<std::string> lines = {
        Translate(Context, "Game over: the computer won round %1.", {r.Round}),
        Translate(Context, "One lost round ends the game."),
    };
    if (!r.Counted) {
        lines.push_back(CountsNothingLine());
        return lines;
    }
    lines.push_back(Translate(Context, "This game: %1 rounds won, %2 points. In all: %3 points.",
                              {r.GameWins, r.GamePoints, r.TotalPoints}));
    return lines;
}

void DrawLines(TCanvas& canvas, std::int32_t top, const std::vector<std::string>& lines,
               bool heading) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only the first line of a block can be the heading. With top at 36 the heading is drawn
        // at 36, the second line at 54 and the third at 72.
        canvas.FontColor = heading && i == 0 ? HeadingColour : 0x000000;
        DrawCentredText(canvas, GameFrameWidth / 2, top + static_cast<std::int32_t>(i) * LinePitch,
                        lines[i]);
    }
    canvas.FontColor = 0x000000;
}

} // namespace

std::string WatchAgainLine() {
    return Translate(Context, "R: watch this round again");
}

std::string BackToMenuLine() {
    return Translate(Context, "Esc: back to the menu");
}

std::string CountsNothingLine() {
    return Translate(Context, "Watching a round counts nothing.");
}

TResultPage ResultPage(const TRoundResult& result) {
    TResultPage page;
    page.Above = result.Won ? WonLines(result) : LostLines(result);
    page.Below.push_back(WatchAgainLine());
    // Esc is offered only after a loss, matching TResultScreen::Key, which goes back to the title
    // on Esc only for gsGameOver. A new key line here needs its handling there.
    if (!result.Won) {
        page.Below.push_back(BackToMenuLine());
    }
    return page;
}

void DrawResultPage(TBitmap& frame, const TResultPage& page) {
    TCanvas& canvas = frame.Canvas();
    // Sets the brush that DrawCentredText draws on, so the text's background matches the white
    // page.
    canvas.BrushColor = 0xFFFFFF;
    DrawLines(canvas, AboveTop, page.Above, true);
    DrawLines(canvas, BelowTop, page.Below, false);
}
