// main.cpp: the main window: start-up, input routing and the frame loop.
#include "app/main.h"

#include "app/_fps.h"
#include "app/frameloop.h"
#include "app/keymap.h"
#include "app/paintbox.h"
#include "app/settingspanel.h"
#include "audio/_sound.h"
#include "battle/replay.h"
#include "platform/appdir.h"
#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/random.h"
#include "profile/profile.h"
#include "screens/_tgame.h"
#include "screens/gamescreen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include <utility>

TMainForm::TMainForm()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      Surface(std::make_unique<TBitmap>(GameFrameWidth, GameFrameHeight, TPixelFormat::Bits32,
                                        TRowOrder::TopDown)) {
    setWindowTitle("Pellmore");
    setFixedSize(GameFrameWidth, GameFrameHeight);
    setFocusPolicy(Qt::StrongFocus);
    PaintBox = new TPaintBox(this, *Surface);
    PaintBox->setGeometry(0, 0, GameFrameWidth, GameFrameHeight);
    PaintBox->OnMouseDown = [this](int x, int y) { PaintBoxMouseDown(x, y); };
    FormCreate();
    // The frame loop runs inside the "OK" handler, under Qt's event dispatch, which must not see
    // the game's errors.
    Panel->StartGame = [this] { Guarded([&] { StartGame(); }); };
    // Key preview: every key passes the form before the control that has the focus.
    QCoreApplication::instance()->installEventFilter(this);
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
    AppDir = ExecutableDir();
    Panel = std::make_unique<TSettingsPanel>(*this, WritablePath("cfg.txt"));
    Panel->LoadSettings();
    Randomize();
    // The counter is made after the game, as at every start; the battle asks for it per frame.
    Game = std::make_unique<TGame>([] { return FPSCounter ? FPSCounter->GetFPS() : 0.0; });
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
    PlayerProf->ComposeRecords();
    SoundManager->PlayMenuSong();
    if (ToWatch) {
        Game->Watch(*ToWatch, true);
    }
    Running = true;
    RunLoop();
}

// Under the application's message loop, as the settings panel's "OK" would.
void TMainForm::Watch(TReplay replay) {
    ToWatch = std::make_unique<TReplay>(std::move(replay));
    QTimer::singleShot(0, this, [this] { Panel->StartGame(); });
}

void TMainForm::Terminate() {
    FTerminated = true;
    QCoreApplication::quit();
}

void TMainForm::RunLoop() {
    while (Running && !FTerminated) {
        if (FrameDue(NowTick, LastFrameTick, FrameRate)) {
            PollInput();
            FPSCounter->AddFrames(1);
            PaintFrame();
            LastFrameTick = NowTick;
        }
        QCoreApplication::processEvents();
        if (PendingError) {
            std::rethrow_exception(std::exchange(PendingError, nullptr));
        }
        NowTick = TickCount();
        SleepMilliseconds(1);
    }
}

void TMainForm::PollInput() {
    if (QuitRequested) {
        Running = false;
        Terminate();
    }
    for (std::uint16_t key : {std::uint16_t{vkLeft}, std::uint16_t{vkRight}, std::uint16_t{vkUp},
                              std::uint16_t{vkDown}}) {
        if (IsKeyDown(key)) {
            Game->KeyDown(key);
        }
    }
}

void TMainForm::PaintFrame() {
    Game->Compose(Surface->Canvas());
    PaintBox->repaint();
}

void TMainForm::FormKeyDown(std::uint16_t key) {
    Guarded([&] { Game->KeyDown(key); });
}

void TMainForm::PaintBoxMouseDown(int x, int y) {
    Guarded([&] { Game->Click(x, y); });
}

template <class TAction> void TMainForm::Guarded(TAction action) {
    if (PendingError) {
        return;
    }
    try {
        action();
    } catch (...) {
        PendingError = std::current_exception();
        Terminate();
    }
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
    // Releases are not delivered to a window without focus, so a held key would stick.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        ReleaseAllKeys();
    }
    QWidget::changeEvent(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    Terminate();
    event->accept();
}
