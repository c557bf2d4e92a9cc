// matchpage.cpp: the page between a match's rounds.
#include "screens/matchpage.h"

#include "graphics/framesize.h"
#include "platform/keys.h"
#include "screens/buttons.h"
#include "screens/context.h"
#include "screens/match.h"
#include "screens/matchflow.h"
#include "screens/netmatch.h"
#include "screens/notes.h"
#include "screens/resultscreen.h"

namespace {
// Below the page's lines, above its button.
constexpr std::int32_t NoteTop = GameFrameHeight * 3 / 5;
} // namespace

// Over the network R is off: one player cannot hold the other's game.
bool TMatchPageScreen::Key(std::uint16_t key) {
    if (!Ctx.Play.Net && WatchAgain(Ctx, key)) {
        return true;
    }
    if (key == vkEscape) {
        LeaveMatch(Ctx);
    }
    return key != vkF1;
}

bool TMatchPageScreen::Click(std::int32_t x, std::int32_t y) {
    if (Ctx.Buttons.HitTest(x, y, gsMatch, GameFrameWidth, GameFrameHeight) == bcMatchBack) {
        LeaveMatch(Ctx);
    }
    return true;
}

// Both players watch the page run out; neither has to click.
void TMatchPageScreen::Update(bool held) {
    (void)held;
    const TMatch* match = Ctx.Play.Match.get();
    if (match == nullptr || match->Over()) {
        return;
    }
    if (Left > 0) {
        --Left;
    } else {
        NextMatchRound(Ctx, *this);
    }
}

void TMatchPageScreen::Draw(TScreenFrame& frame) {
    DrawPageWithButtons(Ctx, frame, gsMatch, Page);
    const std::vector<std::string> notes = NetworkNotes(Ctx, true);
    if (!notes.empty()) {
        DrawNote(frame.Bitmap, GameFrameWidth / 2, NoteTop, notes, true);
    }
}
