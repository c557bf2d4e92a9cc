// _tgame.cpp: the game screens: start-up of every long-lived object, what clicks and keys mean on
// each screen, the end of a battle and the composition of each frame.
#include "screens/_tgame.h"

#include "audio/_sound.h"
#include "battle/manager.h"
#include "graphics/fonts.h"
#include "graphics/gamefiles.h"
#include "graphics/gamefonts.h"
#include "graphics/packlist.h"
#include "graphics/tbt.h"
#include "platform/appdir.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/keys.h"
#include "profile/profile.h"
#include "screens/buttons.h"

#include <string>
#include <utility>

bool QuitRequested = false;

namespace {

constexpr std::int32_t CornerMargin = 8;

} // namespace

// When Create raises, the members made so far go again, and with them the globals they set.
TGame::TGame(std::function<double()> frameRate)
    : OwnPlayerProf(PlayerProf), OwnSystemFont(SystemFont), OwnLineFont(LineFont),
      OwnLineFont2(LineFont2), OwnSoundManager(SoundManager) {
    Create(std::move(frameRate));
}

TGame::~TGame() = default;

void TGame::Create(std::function<double()> frameRate) {
    FrameWidth = GameFrameWidth;
    FrameHeight = GameFrameHeight;
    const auto w = static_cast<std::int32_t>(FrameWidth);
    const auto h = static_cast<std::int32_t>(FrameHeight);
    FrameBitmap = std::make_unique<TBitmap>();
    FontPack = std::make_unique<TPackListTBT>();
    FrameBitmap->SetPixelFormat(TPixelFormat::Bits32);
    FrameBitmap->SetSize(w, h);
    TitleImage = std::make_unique<TBT>();
    TitleImage->SetSize(w, h);
    BattleImage = std::make_unique<TBT>();
    BattleImage->SetSize(FrameBitmap->Width(), FrameBitmap->Height());
    Screen = gsMenu;
    Buttons = std::make_unique<TGButtons>();
    OwnPlayerProf.Make();
    PlayerProf->RecordsBackground.SetSize(w, h);
    PlayerProf->RecordsImage.SetSize(w, h);
    OwnSystemFont.Make();
    OwnLineFont.Make();
    OwnLineFont2.Make();
    LogoImage = std::make_unique<TBT>();
    LoadGameFonts(*FontPack, AppPath(FontsFile), *SystemFont, *LineFont, *LineFont2, *LogoImage);
    Manager = std::make_unique<Tmanager>(AppPath(ResourceFile), BattleLinks(std::move(frameRate)));
    Manager->SetSize(w, h);
    Manager->Switches = &Switches;
    OwnSoundManager.Make(Switches);

    Manager->NewGame();
    Manager->DrawPreview(*TitleImage);
    LineFont->DrawTextCentered(*TitleImage, TitleImage->Width / 2, 24, "pellmore");
    PaintCorners(*TitleImage);
    Manager->NewGame();
    Manager->DrawPreview(PlayerProf->RecordsBackground);
    PaintCorners(PlayerProf->RecordsBackground);
}

// The sound manager is made after the battle, so its link looks for it when an effect plays.
TBattleLinks TGame::BattleLinks(std::function<double()> frameRate) const {
    TBattleLinks links;
    links.SystemFont = SystemFont;
    links.LineFont = LineFont;
    links.LineFont2 = LineFont2;
    links.Player = PlayerProf;
    links.PlayEffect = [](TSoundId effect) {
        if (SoundManager) {
            SoundManager->PlayEffect(effect);
        }
    };
    links.GameStarted = [] { PlayerProf->ResetGame(); };
    links.RoundWon = [](std::int32_t points) { PlayerProf->RoundWon(points); };
    links.FrameRate = std::move(frameRate);
    return links;
}

// The credit line in the bottom-left corner, the logo in the bottom-right one.
void TGame::PaintCorners(TBT& target) {
    LineFont2->DrawText(target, CornerMargin, target.Height - CornerMargin - LineFont2->LineHeight,
                        "by quillon");
    LogoImage->DrawAlpha(target, target.Width - CornerMargin - LogoImage->Width,
                         target.Height - CornerMargin - LogoImage->Height);
}

void TGame::ShowMenu() {
    Screen = gsMenu;
    SoundManager->PlayMenuSong();
}

void TGame::Click(std::int32_t x, std::int32_t y) {
    switch (Buttons->HitTest(x, y, Screen, FrameBitmap->Width(), FrameBitmap->Height())) {
    case bcGame:
        Screen = gsBattle;
        Manager->NewGame();
        SoundManager->PlayBattleSong();
        break;
    case bcExit:
        QuitRequested = true;
        break;
    case bcGameOverExit:
    case bcRoundWonExit:
        ShowMenu();
        break;
    case bcNextRound:
        Screen = gsBattle;
        PlayerProf->AdvanceRound();
        Manager->NextRound();
        SoundManager->PlayBattleSong();
        break;
    case bcRecords:
        Screen = gsRecords;
        SoundManager->PlayRecordsSong();
        break;
    case bcNone:
        if (Screen == gsBattle) {
            Manager->ClickBattle(x, y);
        }
        break;
    default:
        break;
    }
}

void TGame::KeyDown(std::uint16_t key) {
    if (Screen == gsGameOver || Screen == gsRecords) {
        if (key == vkEscape) {
            ShowMenu();
        }
        return;
    }
    if (Screen != gsBattle) {
        return;
    }
    switch (key) {
    case vkEscape:
        // The battle is abandoned: the profile hears nothing of it.
        ShowMenu();
        break;
    case vkLeft:
        Manager->DrivePlayer(true);
        break;
    case vkRight:
        Manager->DrivePlayer(false);
        break;
    case vkUp:
        Manager->TurnBarrel(true);
        break;
    case vkDown:
        Manager->TurnBarrel(false);
        break;
    // Space fires as well: without a keypad, or with Num Lock off, keypad 0 never arrives.
    case vkNumpad0:
    case vkSpace:
        Manager->FirePlayer();
        break;
    default:
        break;
    }
}

// The round is over once the result banner has run out; the battle song goes on until the
// player chooses a button.
void TGame::CheckBattleOver() {
    TBattleState state;
    Manager->GetState(state);
    if (state.Phase != PhaseOver || state.Stage != StageFinished || state.StageTimer != 0 ||
        Screen != gsBattle) {
        return;
    }
    if (state.Side == WinnerPlayer) {
        Screen = gsRoundWon;
    } else {
        Screen = gsGameOver;
        PlayerProf->GameLost();
    }
}

// The white brush stays set for the buttons; the white fill itself shows only on the screens
// without a full-frame picture, which would cover it wholly.
void TGame::ClearFrame() {
    TCanvas& frame = FrameBitmap->Canvas();
    frame.BrushColor = 0xFFFFFF;
    if (Screen == gsGameOver || Screen == gsRoundWon) {
        frame.FillRect(frame.ClipRect());
    }
}

void TGame::Compose(TCanvas& canvas) {
    CheckBattleOver();
    ClearFrame();
    switch (Screen) {
    case gsMenu:
        TitleImage->CopyToBitmapFast(*FrameBitmap);
        Buttons->DrawButtons(*FrameBitmap, gsMenu);
        break;
    case gsBattle:
        Manager->DrawFrame(*BattleImage);
        BattleImage->CopyToBitmapFast(*FrameBitmap);
        break;
    case gsGameOver:
    case gsRoundWon:
        Buttons->DrawButtons(*FrameBitmap, Screen);
        break;
    case gsRecords:
        PlayerProf->DrawRecords(*BattleImage);
        BattleImage->CopyToBitmapFast(*FrameBitmap);
        break;
    }
    // The frame and the surface are the same size: an unscaled copy of the whole rectangle.
    canvas.Draw(0, 0, *FrameBitmap);
}
