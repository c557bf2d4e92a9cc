// game.cpp: the game's start-up of every long-lived object, and the stack of screens that keys,
// clicks and frames go through.
#include "screens/game.h"

#include "audio/sound.h"
#include "battle/battle.h"
#include "battle/replayround.h"
#include "graphics/fonts.h"
#include "graphics/gamefiles.h"
#include "graphics/gamefonts.h"
#include "graphics/packlist.h"
#include "graphics/tbt.h"
#include "net/lobby.h"
#include "net/session.h"
#include "platform/appdir.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/keys.h"
#include "platform/translation.h"
#include "profile/profile.h"
#include "screens/battlescreen.h"
#include "screens/buttons.h"
#include "screens/layers.h"
#include "screens/lobbymatch.h"
#include "screens/match.h"
#include "screens/netmatch.h"
#include "screens/rounds.h"
#include "screens/title.h"

#include <utility>

bool QuitRequested = false;

TMatchState::TMatchState() = default;
TMatchState::~TMatchState() = default;

namespace {

constexpr std::int32_t CornerMargin = 8;

// The credit line in the bottom-left corner, the logo in the bottom-right one.
void PaintCorners(TBT& target, const TBT& logo) {
    LineFont2->DrawText(target, CornerMargin, target.Height - CornerMargin - LineFont2->LineHeight,
                        "by quillon");
    logo.DrawAlpha(target, target.Width - CornerMargin - logo.Width,
                   target.Height - CornerMargin - logo.Height);
}

} // namespace

// When Create raises, the members made so far go again, and with them the globals they set.
TGame::TGame(std::function<double()> frameRate, std::uint32_t roundSeeds)
    : OwnPlayerProf(PlayerProf), OwnSystemFont(SystemFont), OwnLineFont(LineFont),
      OwnLineFont2(LineFont2), OwnSoundManager(SoundManager), RoundSeeds(roundSeeds) {
    Create(std::move(frameRate));
}

// A round still on the battle screen when the program ends is kept too.
TGame::~TGame() {
    if (Context) {
        FinishRecording(*Context, reClosed);
    }
}

void TGame::Create(std::function<double()> frameRate) {
    const std::int32_t w = GameFrameWidth;
    const std::int32_t h = GameFrameHeight;
    Frame.Bitmap = std::make_unique<TBitmap>();
    FontPack = std::make_unique<TPackListTBT>();
    Frame.Bitmap->SetPixelFormat(TPixelFormat::Bits32);
    Frame.Bitmap->SetSize(w, h);
    Frame.Image.SetSize(w, h);
    Buttons = std::make_unique<TGButtons>();
    OwnPlayerProf.Make();
    PlayerProf->RecordsBackground.SetSize(w, h);
    PlayerProf->RecordsImage.SetSize(w, h);
    OwnSystemFont.Make();
    OwnLineFont.Make();
    OwnLineFont2.Make();
    TBT logo;
    LoadGameFonts(*FontPack, AppPath(FontsFile), *SystemFont, *LineFont, *LineFont2, logo);
    BattleArt = LoadBattleArt(AppPath(ResourceFile));
    Links = BattleLinks(std::move(frameRate));
    LiveBattle = std::make_unique<TBattle>(BattleArt, Links, w, h);
    OwnSoundManager.Make(Switches);
    Pictures = std::make_unique<TPictures>(LiveBattle->Rules());
    MakePictures();

    // The pictures behind the menus differ from run to run.
    TBT& title = Pictures->Title;
    title.SetSize(w, h);
    LiveBattle->DrawPreview(ClockSeed(), title);
    LineFont->DrawTextCentered(title, title.Width / 2, 24, "pellmore");
    PaintCorners(title, logo);
    LiveBattle->DrawPreview(ClockSeed(), PlayerProf->RecordsBackground);
    PaintCorners(PlayerProf->RecordsBackground, logo);

    Context = std::make_unique<TScreenContext>(
        TScreenContext{*PlayerProf, *SoundManager, *Buttons, Screens, *LiveBattle, BattleArt, Links,
                       RoundSeeds, Recording, *Pictures, Askers, Play});
    Screens.Push(std::make_unique<TTitleScreen>(*Context));
}

// The sound manager is made after the battle, so its link looks for it when an effect plays.
TBattleLinks TGame::BattleLinks(std::function<double()> frameRate) {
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
    links.RoundStarted = [](std::int32_t round) { PlayerProf->BeginRound(round); };
    links.RoundWon = [this](std::int32_t points) {
        Recording.LastPoints = points;
        PlayerProf->RoundWon(points);
    };
    links.FrameRate = std::move(frameRate);
    links.Switches = &Switches;
    return links;
}

void TGame::MakePictures() {
    const char* context = "TBattleNotes";
    Pictures->PauseNote = {Translate(context, "PAUSE"), Translate(context, "P: go on")};
    Pictures->HelpHintNote = {Translate(context, "F1: help")};
    Pictures->ReplayNote = {Translate(context, "REPLAY"),
                            Translate(context, "F: four times faster")};
    Pictures->FastReplayNote = {Translate(context, "REPLAY x4"),
                                Translate(context, "F: normal speed")};
}

void TGame::Click(std::int32_t x, std::int32_t y) {
    Screens.Click(x, y);
}

void TGame::KeyDown(std::uint16_t key) {
    if (!Screens.Key(key) && key == vkF1) {
        Screens.Push(std::make_unique<THelpLayer>(*Context));
    }
}

void TGame::FocusLost() {
    Screens.FocusLost();
}

bool TGame::Compose(TCanvas& canvas) {
    StepNetwork(*Context);
    StepLobby(*Context);
    Screens.Update();
    // The white brush stays set for the buttons.
    Frame.Bitmap->Canvas().BrushColor = 0xFFFFFF;
    TScreenFrame frame{*Frame.Bitmap, Frame.Image, canvas, Frame.SurfaceKeepsBattle, Frame.Changed};
    Screens.Draw(frame);
    if (frame.OnSurface) {
        return true;
    }
    // The frame and the surface are the same size: an unscaled copy of the whole rectangle. The
    // still screens compose the same frame again and again, and showing it once is enough; a
    // battle that moved on is not worth a look.
    if (!frame.Moved && canvas.Holds(0, 0, *Frame.Bitmap)) {
        return false;
    }
    canvas.Draw(0, 0, *Frame.Bitmap);
    Frame.SurfaceKeepsBattle = false;
    Frame.Changed.assign(1, TRect{0, 0, GameFrameWidth, GameFrameHeight});
    return true;
}

TGameScreen TGame::CurrentScreen() const {
    return Screens.Covered()->Kind();
}

void TGame::Watch(const TReplay& replay, bool quitAtEnd) {
    ::Watch(*Context, replay, quitAtEnd);
}

bool TGame::Watching() const {
    const auto* battle = dynamic_cast<const TBattleScreen*>(Screens.Covered());
    return battle != nullptr && battle->Source().IsWatch();
}

bool TGame::HelpOpen() const {
    return Screens.Find<THelpLayer>() != nullptr;
}

bool TGame::Paused() const {
    return Screens.Find<TPauseLayer>() != nullptr;
}

void TGame::PlayRecorded(const TReplay& replay, bool quitAtEnd) {
    ::PlayRecorded(*Context, replay, quitAtEnd);
}

void TGame::HostMatch(std::uint16_t port) {
    ::HostMatch(*Context, port);
}

void TGame::JoinMatch(const std::string& host, std::uint16_t port) {
    ::JoinMatch(*Context, host, port);
}

void TGame::WatchMatch(const std::string& host, std::uint16_t port) {
    ::WatchMatch(*Context, host, port);
}

void TGame::CancelNetwork() {
    ::CancelNetwork(*Context);
}

bool TGame::NetworkBusy() const {
    return ::NetworkBusy(*Context);
}

std::string TGame::NetworkStatus() const {
    return ::NetworkStatus(*Context);
}

void TGame::OpenLobby(const std::string& server, std::uint16_t port, const std::string& nick) {
    ::OpenLobby(*Context, TLobbyAddress{server, port, nick});
}

void TGame::CloseLobby() {
    ::CloseLobby(*Context);
}

void TGame::HostOnline(std::uint16_t port) {
    ::HostOnline(*Context, port);
}

void TGame::JoinOnline(const std::string& nick) {
    ::JoinOnline(*Context, nick);
}

void TGame::WatchOnline(const std::string& nick) {
    ::WatchOnline(*Context, nick);
}
