// resultscreen.cpp: the round-won and game-over screens.
#include "screens/resultscreen.h"

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/keys.h"
#include "screens/buttons.h"
#include "screens/context.h"
#include "screens/rounds.h"

// Handles the keys, clicks and picture of the page shown after a round. R starts the last recorded
// round over the page, and the buttons lead to the next round or the title. WatchAgain returns
// false when no round has been recorded, leaving the caller to decide about the key.
bool WatchAgain(TScreenContext& ctx, std::uint16_t key) {
    if (key != vkR || !ctx.Recording.LastRound) {
        return false;
    }
    Watch(ctx, *ctx.Recording.LastRound, false);
    return true;
}

// The white fill shows only on these screens: the others have a full-frame picture.
void DrawPageWithButtons(TScreenContext& ctx, TScreenFrame& frame, TGameScreen kind,
                         const TResultPage& page) {
    TCanvas& canvas = frame.Bitmap.Canvas();
    canvas.FillRect(canvas.ClipRect());
    DrawResultPage(frame.Bitmap, page);
    ctx.Buttons.DrawButtons(frame.Bitmap, kind);
}

bool TResultScreen::Key(std::uint16_t key) {
    if (WatchAgain(Ctx, key)) {
        return true;
    }
    if (key == vkEscape && FKind == gsGameOver) {
        ShowTitle(Ctx);
    }
    // Every key but F1 stops here, even one that did nothing; F1 goes on to the screens below.
    return key != vkF1;
}

bool TResultScreen::Click(std::int32_t x, std::int32_t y) {
    switch (Ctx.Buttons.HitTest(x, y, FKind, GameFrameWidth, GameFrameHeight)) {
    case bcNextRound:
        // Passing this makes the battle replace the page instead of covering it.
        StartGame(Ctx, this, true);
        break;
    case bcGameOverExit:
    case bcRoundWonExit:
        ShowTitle(Ctx);
        break;
    default:
        break;
    }
    return true;
}

void TResultScreen::Draw(TScreenFrame& frame) {
    DrawPageWithButtons(Ctx, frame, FKind, Page);
}
