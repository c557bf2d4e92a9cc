// main.cpp: the main window: start-up, input routing and the frame loop.
#include "app/main.h"

#include "app/fps.h"
#include "app/frameloop.h"
#include "app/keymap.h"
#include "app/lobbydialog.h"
#include "app/namedialog.h"
#include "app/netdialog.h"
#include "app/paintbox.h"
#include "app/settingspanel.h"
#include "app/zoom.h"
#include "audio/sound.h"
#include "battle/replay.h"
#include "platform/appdir.h"
#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/translation.h"
#include "profile/profile.h"
#include "screens/game.h"
#include "screens/gamescreen.h"
#include "screens/padcontrol.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <string>
#include <utility>

TMainForm::TMainForm()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      Surface(std::make_unique<TBitmap>(GameFrameWidth, GameFrameHeight, TPixelFormat::Bits32,
                                        TRowOrder::TopDown)) {
    setFocusPolicy(Qt::StrongFocus);
    PaintBox = new TPaintBox(this, *Surface);
    PaintBox->OnMouseDown = [this](int x, int y) { PaintBoxMouseDown(x, y); };
    FormCreate();
    Zoom = Panel->Values().Zoom;
    FullScreen = Panel->Values().FullScreen;
    ApplyView();
    Panel->StartGame = [this] { StartGame(); };
    // Key preview: every key passes the form before the control that has the focus.
    QCoreApplication::instance()->installEventFilter(this);
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
    AppDir = ExecutableDir();
    // Before any text is made: the panel, the caption and the menu buttons speak the player's
    // language.
    SelectLanguage(AppPath("translations\\"));
    setWindowTitle(QCoreApplication::translate("TMainForm", "Pellmore"));
    Panel = std::make_unique<TSettingsPanel>(*this, WritablePath("cfg.txt"));
    Panel->LoadSettings();
    // The counter is made after the game, as at every start; the battle asks for it per frame.
    Game = std::make_unique<TGame>([] { return FPSCounter ? FPSCounter->GetFPS() : 0.0; });
    Game->SetAskers({[this](std::function<void(std::string)> answer) {
                         AskSecondName(*this, std::move(answer));
                     },
                     [this] { OpenNetwork({.Port = DefaultMatchPort, .Begin = {}, .Online = {}}); },
                     [this] { OpenOnline(false); }});
    Panel->AttachSwitches(Game->Switches);
    Panel->AttachSound(*SoundManager);
    Running = false;
    FrameRate = 36;
    OwnFPSCounter.Make();
    QuitRequested = false;
}

void TMainForm::StartGame() {
    Panel->Hide();
    PaintBox->ShowSurface();
    PlayerProf->Load(Panel->PlayerName());
    SoundManager->PlayMenuSong();
    if (StartRound && StartRoundUse == TReplayUse::Play) {
        Game->PlayRecorded(*StartRound, true);
    } else if (StartRound) {
        Game->Watch(*StartRound, true);
    }
    Running = true;
    FrameWait.Start(0);
}

// Under the application's message loop, as the settings panel's "OK" would.
void TMainForm::StartWithRound(TReplay replay, TReplayUse use) {
    StartRound = std::make_unique<TReplay>(std::move(replay));
    StartRoundUse = use;
    QTimer::singleShot(0, this, [this] { Panel->StartGame(); });
}

void TMainForm::OpenNetwork(const TNetDialogStart& start) {
    TNetDialogStart withOnline = start;
    withOnline.Online = [this] { OpenOnline(false); };
    OpenNetDialog(*this, *Game, withOnline);
}

void TMainForm::OpenOnline(bool signIn) {
    const TSettings& values = Panel->Values();
    OpenLobbyDialog(*this, *Game,
                    {values.LobbyServer, values.LobbyNickname, signIn,
                     [this](std::string server, std::string nickname) {
                         Panel->KeepLobby(std::move(server), std::move(nickname));
                     }});
}

void TMainForm::StartWithMatch(const TNetArgument& match) {
    QTimer::singleShot(0, this, [this, match] {
        Panel->StartGame();
        if (match.Action == TNetAction::Lobby) {
            // The server named here is the one the dialog signs in to, and the one kept.
            const std::string port =
                match.Port == DefaultLobbyPort ? "" : ":" + std::to_string(match.Port);
            Panel->KeepLobby(match.Host + port, Panel->Values().LobbyNickname);
            OpenOnline(true);
            return;
        }
        TNetDialogStart start{.Port = match.Port, .Begin = match.Action, .Online = {}};
        if (match.Action != TNetAction::Host) {
            start.Address = match.Host;
        }
        OpenNetwork(start);
    });
}

void TMainForm::Terminate() {
    FTerminated = true;
    FrameWait.Stop();
    QCoreApplication::quit();
}

void TMainForm::FramePass() {
    // Sampled as the wait ends, so the frame runs on the wake-up it was due at.
    NowTick = TickCount();
    if (FrameDue(NowTick, LastFrameTick, FrameRate)) {
        PollInput();
        FPSCounter->AddFrames(1);
        PaintFrame();
        LastFrameTick = NowTick;
    }
    if (Running && !FTerminated) {
        // The time the frame took counts towards the wait; a late frame is not made up.
        FrameWait.Start(
            static_cast<int>(MillisecondsUntilFrame(TickCount(), LastFrameTick, FrameRate)));
    }
}

void TMainForm::PollInput() {
    if (QuitRequested) {
        Running = false;
        Terminate();
    }
    // A pad's presses come first, as a key's own key-down comes before the polling sees it held.
    const TPadInput pad = Pad.Poll();
    PadToGame(*Game, pad);
    for (std::uint16_t key : {std::uint16_t{vkLeft}, std::uint16_t{vkRight}, std::uint16_t{vkUp},
                              std::uint16_t{vkDown}}) {
        if (IsKeyDown(key) || PadHoldsArrow(pad, key)) {
            Game->KeyDown(key);
        }
    }
}

void TMainForm::PaintFrame() {
    if (Game->Compose(Surface->Canvas())) {
        PaintBox->RepaintSurface(Game->Composed());
    }
    SoundManager->RestWhenSilent();
}

void TMainForm::FormKeyDown(std::uint16_t key) {
    Game->KeyDown(key);
}

void TMainForm::PaintBoxMouseDown(int x, int y) {
    Game->Click(x, y);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    // A key event travels from the window to the focused widget and up its parents, passing the
    // application's filters at each stop; the window is its first stop, so it is counted there.
    auto* window = qobject_cast<QWindow*>(watched);
    if (!isKey || window == nullptr || window != windowHandle()) {
        return false;
    }
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    // The window's own keys go no further: neither the game nor the panel's controls see them.
    if (TWindowKey windowKey = WindowKeyFromQt(keyEvent->key(), keyEvent->modifiers());
        windowKey != wkNone) {
        if (event->type() == QEvent::KeyPress) {
            WindowKeyDown(windowKey);
        }
        return true;
    }
    std::uint16_t key = VirtualKeyFromQt(keyEvent->key(), keyEvent->modifiers());
    if (key == 0) {
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        SetKeyDown(key, true);
        FormKeyDown(key);
    } else if (!keyEvent->isAutoRepeat()) {
        SetKeyDown(key, false);
    }
    return false;
}

void TMainForm::changeEvent(QEvent* event) {
    // Releases are not delivered to a window without focus, so a held key would stick. A player
    // who goes to another window leaves the battle paused; a window that never had the focus, as
    // under a bare X server, loses none.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        HadFocus = true;
    } else if (event->type() == QEvent::ActivationChange) {
        ReleaseAllKeys();
        if (HadFocus) {
            Game->FocusLost();
        }
    }
    QWidget::changeEvent(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    Terminate();
    event->accept();
}

int TMainForm::WindowScale() const {
    const QSize frame(GameFrameWidth, GameFrameHeight);
    return WindowZoom(Zoom, frame, screen()->availableGeometry().size());
}

void TMainForm::ApplyView() {
    if (FullScreen) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setWindowState(windowState() | Qt::WindowFullScreen);
        // Without a window manager nobody else gives the window the screen.
        setGeometry(screen()->geometry());
    } else {
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        setFixedSize(GameFrameWidth * WindowScale(), GameFrameHeight * WindowScale());
    }
    LayOut();
}

void TMainForm::LayOut() {
    const QSize frame(GameFrameWidth, GameFrameHeight);
    const TView view = FullScreen ? FullScreenView(frame, size()) : WindowView(WindowScale());
    PaintBox->setGeometry(rect());
    PaintBox->SetView(view);
    Panel->ShowAt(view);
}

void TMainForm::WindowKeyDown(TWindowKey key) {
    if (key == wkFullScreen) {
        FullScreen = !FullScreen;
    } else if (FullScreen) {
        // Full screen has one scale, the largest that fits.
        return;
    } else {
        const int shown = WindowScale();
        const int scale =
            SteppedZoom(shown, key == wkZoomIn ? 1 : -1, QSize(GameFrameWidth, GameFrameHeight),
                        screen()->availableGeometry().size());
        // At either end nothing changes, and the setting stays as it was.
        if (scale == shown) {
            return;
        }
        Zoom = scale;
    }
    ApplyView();
    Panel->KeepView(Zoom, FullScreen);
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    if (Panel) {
        LayOut();
    }
    QWidget::resizeEvent(event);
}
