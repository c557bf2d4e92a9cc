// title.cpp: the title screen and the records table.
#include "screens/title.h"

#include "audio/sound.h"
#include "graphics/tbt.h"
#include "platform/bitmap.h"
#include "platform/keys.h"
#include "profile/profile.h"
#include "screens/buttons.h"
#include "screens/context.h"
#include "screens/layers.h"
#include "screens/matchflow.h"
#include "screens/notes.h"
#include "screens/rounds.h"

#include <memory>
#include <span>

namespace {

// Handles keys, clicks and drawing for the title picture and for the records table over it. Both
// screens hold only a reference to the shared context, so a press on the title acts elsewhere: it
// starts a game, calls an asker, pushes another screen or raises QuitRequested. The network note
// lives in that context too and stays on the title until a key or click that reaches the title
// empties it.
constexpr std::int32_t BottomNoteTop = GameFrameHeight - 36;

} // namespace

bool TTitleScreen::Key(std::uint16_t key) {
    (void)key;
    Ctx.Play.NetNote.clear();
    return false;
}

bool TTitleScreen::Click(std::int32_t x, std::int32_t y) {
    Ctx.Play.NetNote.clear();
    switch (Ctx.Buttons.HitTest(x, y, gsMenu, GameFrameWidth, GameFrameHeight)) {
    case bcGame:
        StartGame(Ctx, nullptr, false);
        break;
    case bcTwoPlayers:
        AskForLocalMatch(Ctx);
        break;
    case bcNetwork:
        // An asker may be unset; the button then does nothing, but the click still counts as
        // taken.
        if (Ctx.Askers.Network) {
            Ctx.Askers.Network();
        }
        break;
    case bcOnline:
        if (Ctx.Askers.Online) {
            Ctx.Askers.Online();
        }
        break;
    case bcExit:
        QuitRequested = true;
        break;
    case bcRecords:
        // Composed afresh, so the rounds and games played since the start are in it.
        Ctx.Profile.ComposeRecords();
        Ctx.Screens.Push(std::make_unique<TRecordsScreen>(Ctx));
        Ctx.Sound.PlayRecordsSong();
        break;
    case bcHelp:
        Ctx.Screens.Push(std::make_unique<THelpLayer>(Ctx));
        break;
    default:
        break;
    }
    return true;
}

void TTitleScreen::Draw(TScreenFrame& frame) {
    Ctx.Pictures.Title.CopyToBitmapFast(frame.Bitmap);
    Ctx.Buttons.DrawButtons(frame.Bitmap, gsMenu);
    if (!Ctx.Play.NetNote.empty()) {
        DrawNote(frame.Bitmap, GameFrameWidth / 2, BottomNoteTop, std::span(&Ctx.Play.NetNote, 1),
                 true);
    }
}

bool TRecordsScreen::Key(std::uint16_t key) {
    if (key == vkEscape) {
        ShowTitle(Ctx);
    }
    // F1 alone is let pass to the screens below. Other keys stop here, so they do not reach the
    // title and its note outlives them.
    return key != vkF1;
}

bool TRecordsScreen::Click(std::int32_t x, std::int32_t y) {
    (void)x;
    (void)y;
    return true;
}

void TRecordsScreen::Draw(TScreenFrame& frame) {
    Ctx.Profile.DrawRecords(frame.Image);
    // The table goes into the image first and reaches the bitmap only by this copy, so the two
    // calls cannot change places.
    frame.Image.CopyToBitmapFast(frame.Bitmap);
}
