// _tgame.cpp: the game screens: start-up of every long-lived object, what clicks and keys mean on
// each screen, the end of a battle and the composition of each frame.
#include "screens/_tgame.h"

#include "audio/_sound.h"
#include "battle/battle.h"
#include "battle/replayfiles.h"
#include "battle/replayround.h"
#include "graphics/fonts.h"
#include "graphics/gamefiles.h"
#include "graphics/gamefonts.h"
#include "graphics/packlist.h"
#include "graphics/tbt.h"
#include "net/session.h"
#include "platform/appdir.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/keys.h"
#include "platform/translation.h"
#include "profile/profile.h"
#include "screens/buttons.h"
#include "screens/help.h"
#include "screens/match.h"
#include "screens/notes.h"
#include "screens/standin.h"
#include "screens/watching.h"

#include <optional>
#include <string>
#include <utility>

bool QuitRequested = false;

namespace {

constexpr std::int32_t CornerMargin = 8;
// The notes over the battle: the pause in the middle, the others at the bottom, clear of the
// weapon panel and of the head-up line and banners.
constexpr std::int32_t PauseNoteTop = 112;
constexpr std::int32_t BottomNoteTop = GameFrameHeight - 36;
// The weapon panel's boxes: one every 50 pixels, their middles 26 pixels in and 25 below its top.
constexpr std::int32_t WeaponBoxPitch = 50;
constexpr std::int32_t WeaponBoxMiddleX = 26;
constexpr std::int32_t WeaponBoxMiddleY = 25;
constexpr std::int32_t WeaponKeys = 4;

std::optional<TReplayAction> BattleKeyAction(std::uint16_t key) {
    switch (key) {
    case vkEscape:
        return raEscape;
    case vkLeft:
        return raLeft;
    case vkRight:
        return raRight;
    case vkUp:
        return raUp;
    case vkDown:
        return raDown;
    // Space fires as well: without a keypad, or with Num Lock off, keypad 0 never arrives.
    case vkNumpad0:
    case vkSpace:
        return raFire;
    default:
        return std::nullopt;
    }
}

// Keys 1 to 4 are the very click on the middle of that weapon's box, so the turn gate, the rule
// of a locked weapon and the recording are the click's.
std::optional<TReplayEvent> WeaponKeyClick(std::uint16_t key, std::int32_t panelTop) {
    const std::int32_t weapon = key - (vk0 + 1);
    if (weapon < 0 || weapon >= WeaponKeys) {
        return std::nullopt;
    }
    return TReplayEvent{raClick,
                        static_cast<std::int16_t>(weapon * WeaponBoxPitch + WeaponBoxMiddleX),
                        static_cast<std::int16_t>(panelTop + WeaponBoxMiddleY)};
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
    if (Recorder) {
        FinishRecording(reClosed);
    }
}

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
    Recorder = std::make_unique<TReplayRecorder>();
    BattleArt = LoadBattleArt(AppPath(ResourceFile));
    Links = BattleLinks(std::move(frameRate));
    LiveBattle = std::make_unique<TBattle>(BattleArt, Links, w, h);
    OwnSoundManager.Make(Switches);
    Help = std::make_unique<THelpCard>(LiveBattle->Rules());
    MakeNotes();

    // The pictures behind the menus differ from run to run.
    LiveBattle->DrawPreview(ClockSeed(), *TitleImage);
    LineFont->DrawTextCentered(*TitleImage, TitleImage->Width / 2, 24, "pellmore");
    PaintCorners(*TitleImage);
    LiveBattle->DrawPreview(ClockSeed(), PlayerProf->RecordsBackground);
    PaintCorners(PlayerProf->RecordsBackground);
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
    links.GameStarted = [] { PlayerProf->ResetGame(); };
    links.RoundWon = [this](std::int32_t points) {
        LastPoints = points;
        PlayerProf->RoundWon(points);
    };
    links.FrameRate = std::move(frameRate);
    links.Switches = &Switches;
    return links;
}

// The credit line in the bottom-left corner, the logo in the bottom-right one.
void TGame::PaintCorners(TBT& target) {
    LineFont2->DrawText(target, CornerMargin, target.Height - CornerMargin - LineFont2->LineHeight,
                        "by quillon");
    LogoImage->DrawAlpha(target, target.Width - CornerMargin - LogoImage->Width,
                         target.Height - CornerMargin - LogoImage->Height);
}

void TGame::MakeNotes() {
    const char* context = "TBattleNotes";
    PauseNote = {Translate(context, "PAUSE"), Translate(context, "P: go on")};
    HelpHintNote = {Translate(context, "F1: help")};
    ReplayNote = {Translate(context, "REPLAY"), Translate(context, "F: four times faster")};
    FastReplayNote = {Translate(context, "REPLAY x4"), Translate(context, "F: normal speed")};
}

void TGame::ShowMenu() {
    Screen = gsMenu;
    SoundManager->PlayMenuSong();
}

void TGame::BattleInput(const TReplayEvent& event) {
    Recorder->Add(event);
    LiveBattle->Apply(event);
}

void TGame::StartRound(bool nextRound) {
    BattlePaused = false;
    SoundManager->PlayBattleSong();
    const std::uint32_t seed = RoundSeeds.NextSeed();
    if (nextRound) {
        LiveBattle->NextRound(seed);
    } else {
        LiveBattle->StartGame(seed);
    }
    Recorder->Begin(*LiveBattle);
}

void TGame::FinishRecording(TReplayEnd end) {
    if (Recorder->Recording()) {
        LastRound = std::make_unique<TReplay>(Recorder->Finish(end, PELLMORE_VERSION));
        SaveReplay(*LastRound);
    }
}

// The watched round is a battle of its own: the live one waits untouched where its round ended.
void TGame::Watch(const TReplay& replay, bool quitAtEnd) {
    FinishRecording(reLeft);
    SoundManager->PlayBattleSong();
    WatchedRound.reset();
    WatchedRound =
        std::make_unique<TWatch>(BattleArt, Links, replay, quitAtEnd ? gsMenu : Screen, quitAtEnd);
    Screen = gsBattle;
    BattlePaused = false;
    WatchFast = false;
}

void TGame::StopWatching(TGameScreen next) {
    const bool quit = WatchedRound->QuitAtEnd;
    WatchedRound.reset();
    Screen = next;
    if (quit) {
        QuitAfterRound();
    }
}

// A result screen stays up for a moment, so the viewer sees how the round ended.
void TGame::QuitAfterRound() {
    if (Screen == gsRoundWon || Screen == gsGameOver || Screen == gsMatch) {
        QuitHold = ResultHoldFrames;
    } else {
        QuitRequested = true;
    }
}

void TGame::CountDownQuit() {
    if (QuitHold > 0 && --QuitHold == 0) {
        QuitRequested = true;
    }
}

// The profile stands where it stood when the round was played: a first round starts a game.
void TGame::PlayRecorded(const TReplay& replay, bool quitAtEnd) {
    FinishRecording(reLeft);
    StandIn = std::make_unique<TStandIn>(replay, quitAtEnd);
    SoundManager->PlayBattleSong();
    const TRoundStart& start = StandIn->Start();
    // A match's round starts a match of the same two, which the profile never hears of.
    if (start.Opponent == static_cast<std::uint8_t>(OpponentPlayer)) {
        CurrentMatch = std::make_unique<TMatch>(replay.LeftName, replay.RightName);
        LiveBattle->SetNames(replay.LeftName, replay.RightName);
    } else {
        if (start.GameRound == 0) {
            PlayerProf->ResetGame();
        }
        PlayerProf->Stats.GameRound = start.GameRound;
    }
    LiveBattle->StartRound(start);
    Recorder->Begin(*LiveBattle);
    Screen = gsBattle;
    BattlePaused = false;
}

// Given at the start of the frame, where the player's keys and clicks of the frame have come.
void TGame::GiveStandInInput() {
    if (!StandIn || Screen != gsBattle) {
        return;
    }
    for (const TReplayEvent& event : StandIn->NextInput()) {
        BattleAction(event);
    }
}

// A round recorded to its end has left the battle screen by now; one the program closed on ends
// the program here, as it did then.
void TGame::EndOfStandIn() {
    if (!StandIn || (Screen == gsBattle && !StandIn->UsedUp())) {
        return;
    }
    const bool quit = StandIn->QuitAtEnd;
    StandIn.reset();
    if (Screen == gsBattle) {
        FinishRecording(reClosed);
    }
    if (quit) {
        QuitAfterRound();
    }
}

// After the last recorded frame a finished round goes on to its result screen, on the frame its
// banner ran out as when it was played; a round that was left goes back.
void TGame::EndOfWatch() {
    if (!WatchedRound->Finished()) {
        return;
    }
    WatchedRound->Finish();
    const TBattleView view = WatchedRound->View();
    const bool over = view.Phase == PhaseOver && view.Result == StageFinished;
    // A match's round watched again goes back to the match's page, whoever won it.
    if (!over || WatchedRound->Back == gsMatch) {
        StopWatching(WatchedRound->Back);
        return;
    }
    // A match's round from the command line ends on a match page of its own two players.
    if (view.Opponent == OpponentPlayer) {
        const TSide winner = view.Winner == WinnerPlayer ? SidePlayer : SideComputer;
        ResultTexts = WatchedMatchPage(WatchedRound->Name(winner), WatchedRound->Round());
        StopWatching(gsMatch);
        return;
    }
    const bool won = view.Winner == WinnerPlayer;
    // Watched again with R, the round's page stays as it was when it was played.
    if (WatchedRound->QuitAtEnd) {
        TRoundResult result;
        result.Won = won;
        result.Round = WatchedRound->Round();
        result.Counted = false;
        ResultTexts = ResultPage(result);
    }
    StopWatching(won ? gsRoundWon : gsGameOver);
}

void TGame::Click(std::int32_t x, std::int32_t y) {
    if (StandIn || QuitHold > 0) {
        return;
    }
    NetNote.clear();
    // A click anywhere closes the help, and does nothing else.
    if (ShowingHelp) {
        ShowingHelp = false;
        return;
    }
    if (Watching()) {
        return;
    }
    switch (Buttons->HitTest(x, y, Screen, FrameBitmap->Width(), FrameBitmap->Height())) {
    case bcGame:
        Screen = gsBattle;
        StartRound(false);
        break;
    case bcTwoPlayers:
        AskForLocalMatch();
        break;
    case bcNetwork:
        if (Askers.Network) {
            Askers.Network();
        }
        break;
    case bcMatchBack:
        LeaveMatch();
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
        StartRound(true);
        break;
    case bcRecords:
        // Composed afresh, so the rounds and games played since the start are in it.
        PlayerProf->ComposeRecords();
        Screen = gsRecords;
        SoundManager->PlayRecordsSong();
        break;
    case bcHelp:
        ShowingHelp = true;
        break;
    case bcNone:
        if (Screen == gsBattle && !BattlePaused) {
            BattleAction({raClick, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
        }
        break;
    default:
        break;
    }
}

void TGame::KeyDown(std::uint16_t key) {
    if (StandIn || QuitHold > 0 || HelpKey(key)) {
        return;
    }
    NetNote.clear();
    // A network match cannot wait for one of its two players.
    if (Screen == gsBattle && (key == vkP || key == vkPause) && !NetMatch()) {
        BattlePaused = !BattlePaused;
        return;
    }
    if (Watching()) {
        WatchKey(key);
        return;
    }
    if ((Screen == gsRoundWon || Screen == gsGameOver || (Screen == gsMatch && !Net)) &&
        key == vkR && LastRound) {
        Watch(*LastRound, false);
        return;
    }
    if (Screen == gsMatch) {
        if (key == vkEscape) {
            LeaveMatch();
        }
        return;
    }
    if (Screen == gsGameOver || Screen == gsRecords) {
        if (key == vkEscape) {
            ShowMenu();
        }
        return;
    }
    if (Screen == gsBattle) {
        BattleKey(key);
    }
}

bool TGame::HelpKey(std::uint16_t key) {
    if (key == vkF1) {
        ShowingHelp = !ShowingHelp;
        return true;
    }
    if (!ShowingHelp) {
        return false;
    }
    if (key == vkEscape) {
        ShowingHelp = false;
    }
    return true;
}

void TGame::WatchKey(std::uint16_t key) {
    if (key == vkEscape) {
        StopWatching(WatchedRound->Back);
    } else if (key == vkF) {
        WatchFast = !WatchFast;
    }
}

// A paused battle hears nothing but Esc, so its recording holds no input the round did not see.
void TGame::BattleKey(std::uint16_t key) {
    if (BattlePaused && key != vkEscape) {
        return;
    }
    if (const std::optional<TReplayAction> action = BattleKeyAction(key)) {
        BattleAction({*action});
    } else if (const std::optional<TReplayEvent> click =
                   WeaponKeyClick(key, LiveBattle->View().PanelTop)) {
        BattleAction(*click);
    }
}

void TGame::FocusLost() {
    if (Screen == gsBattle && !StandIn && !NetMatch()) {
        BattlePaused = true;
    }
}

void TGame::BattleAction(const TReplayEvent& event) {
    // Over the network the lock-step gives the battle its input, on the frame it belongs to.
    if (NetMatch()) {
        if (event.Action == raEscape) {
            LeaveMatch();
        } else {
            Net->Match()->AddLocal(event);
        }
        return;
    }
    BattleInput(event);
    if (event.Action == raEscape) {
        // The battle is abandoned: the profile hears nothing of it.
        FinishRecording(reLeft);
        CurrentMatch.reset();
        ShowMenu();
    }
}

// The round is over once the result banner has run out; the battle song goes on until the
// player chooses a button.
void TGame::CheckBattleOver() {
    if (Watching()) {
        EndOfWatch();
        return;
    }
    const TBattleView view = LiveBattle->View();
    if (!view.Finished() || Screen != gsBattle) {
        return;
    }
    FinishRecording(reRoundOver);
    if (CurrentMatch) {
        MatchRoundOver(view);
        return;
    }
    const TProfileStats& stats = PlayerProf->Stats;
    TRoundResult result;
    result.Won = view.Winner == WinnerPlayer;
    result.Round = stats.GameRound + 1;
    result.Points = result.Won ? LastPoints : 0;
    result.GameWins = stats.GameWins;
    result.GamePoints = stats.GamePoints;
    result.TotalPoints = stats.TotalPoints;
    // Read before the lost game resets the game's counters.
    ResultTexts = ResultPage(result);
    if (result.Won) {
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
    if (Screen == gsGameOver || Screen == gsRoundWon || Screen == gsMatch) {
        frame.FillRect(frame.ClipRect());
    }
}

bool TGame::Compose(TCanvas& canvas) {
    StepNetwork();
    GiveStandInInput();
    CheckBattleOver();
    EndOfStandIn();
    CountDownQuit();
    StepMatchPage();
    ClearFrame();
    std::int32_t battleFrames = 0;
    switch (Screen) {
    case gsMenu:
        TitleImage->CopyToBitmapFast(*FrameBitmap);
        Buttons->DrawButtons(*FrameBitmap, gsMenu);
        if (!NetNote.empty()) {
            DrawNote(*FrameBitmap, GameFrameWidth / 2, BottomNoteTop, std::span(&NetNote, 1), true);
        }
        break;
    case gsBattle:
        battleFrames = ComposeBattle();
        if (!BattleNotesShown()) {
            PresentBattle(canvas.Bitmap());
            return true;
        }
        BattlePicture().CopyToBitmapFast(*FrameBitmap);
        DrawBattleNotes();
        break;
    case gsGameOver:
    case gsRoundWon:
    case gsMatch:
        DrawResultPage(*FrameBitmap, ResultTexts);
        Buttons->DrawButtons(*FrameBitmap, Screen);
        break;
    case gsRecords:
        PlayerProf->DrawRecords(*BattleImage);
        BattleImage->CopyToBitmapFast(*FrameBitmap);
        break;
    }
    if (ShowingHelp) {
        Help->Draw(*FrameBitmap);
    }
    // The frame and the surface are the same size: an unscaled copy of the whole rectangle. The
    // still screens compose the same frame again and again, and showing it once is enough; a
    // battle that moved on is not worth a look.
    if (battleFrames == 0 && canvas.Holds(0, 0, *FrameBitmap)) {
        return false;
    }
    canvas.Draw(0, 0, *FrameBitmap);
    SurfaceKeepsBattle = false;
    ComposedRects.assign(1, TRect{0, 0, FrameBitmap->Width(), FrameBitmap->Height()});
    return true;
}

const TBT& TGame::BattlePicture() const {
    return KeepsPicture() ? LiveBattle->Picture() : *BattleImage;
}

// A battle that moved on is not worth a look: one conversion, straight into the surface.
void TGame::PresentBattle(TBitmap& surface) {
    const TRect whole{0, 0, surface.Width(), surface.Height()};
    const bool partly = KeepsPicture() && SurfaceKeepsBattle;
    if (partly) {
        const std::span<const TRect> changed = LiveBattle->Changed();
        ComposedRects.assign(changed.begin(), changed.end());
    } else {
        ComposedRects.assign(1, whole);
    }
    BattlePicture().CopyRectsOpaque(surface, ComposedRects);
    SurfaceKeepsBattle = KeepsPicture();
}

// The one place that decides whether the battle steps: not while the help is open or the battle
// is paused, when the picture keeps the last frame; four frames at once for a round watched fast.
std::int32_t TGame::ComposeBattle() {
    // The network's frames run whatever this end looks at: the other player goes on.
    if (NetMatch() && !Watching()) {
        return Net->Frame(BattleImage.get());
    }
    std::int32_t frames = 1;
    if (ShowingHelp || BattlePaused) {
        frames = 0;
    } else if (Watching() && WatchFast) {
        frames = FastWatchFrames;
    }
    std::int32_t ran = 0;
    for (; ran < frames; ++ran) {
        if (!Watching()) {
            Recorder->EndFrame(*LiveBattle);
            LiveBattle->FrameKept();
            Recorder->AfterFrame(*LiveBattle);
        } else if (!WatchedRound->Finished()) {
            WatchedRound->Frame(*BattleImage);
        } else {
            break;
        }
    }
    return ran;
}

bool TGame::OffersHelp() const {
    const TProfileStats& stats = PlayerProf->Stats;
    return !Watching() && stats.TotalWins == 0 && stats.TotalLosses == 0 &&
           LiveBattle->View().Phase == PhaseIntro;
}

// Notes and the help card are drawn over the frame bitmap, so the battle goes through it then.
bool TGame::BattleNotesShown() const {
    return Watching() || OffersHelp() || BattlePaused || ShowingHelp;
}

void TGame::DrawBattleNotes() {
    const std::int32_t middle = GameFrameWidth / 2;
    if (Watching()) {
        DrawNote(*FrameBitmap, middle, BottomNoteTop, WatchFast ? FastReplayNote : ReplayNote,
                 true);
    } else if (OffersHelp()) {
        DrawNote(*FrameBitmap, middle, BottomNoteTop, HelpHintNote);
    }
    if (BattlePaused) {
        DrawNote(*FrameBitmap, middle, PauseNoteTop, PauseNote, true);
    }
}
