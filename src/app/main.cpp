// main.cpp: the main window: start-up, input routing and the frame loop.
#include "app/main.h"

#include "app/_fps.h"
#include "app/frameloop.h"
#include "app/keymap.h"
#include "app/paintbox.h"
#include "audio/_sound.h"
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
#include <QSettings>
#include <QWindow>

#include <utility>

namespace {

// The settings panel will own cfg.txt; until then its "debug" key alone is read here. A missing
// key or a value that is not a number leaves the overlay on, as a fresh installation has it.
bool ReadDebugSwitch() {
    const QSettings ini(QString::fromStdString(AppDir + "cfg.txt"), QSettings::IniFormat);
    bool isNumber = false;
    const int value = ini.value("default/debug").toInt(&isNumber);
    return !isNumber || value != 0;
}

} // namespace

TMainForm::TMainForm()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      Surface(std::make_unique<TBitmap>(GameFrameWidth, GameFrameHeight, TPixelFormat::Bits32)) {
    setWindowTitle("Pellmore");
    setFixedSize(GameFrameWidth, GameFrameHeight);
    setFocusPolicy(Qt::StrongFocus);
    PaintBox = new TPaintBox(this, *Surface);
    PaintBox->setGeometry(0, 0, GameFrameWidth, GameFrameHeight);
    PaintBox->OnMouseDown = [this](int x, int y) { PaintBoxMouseDown(x, y); };
    FormCreate();
    // Key preview: every key passes the form before the control that has the focus.
    QCoreApplication::instance()->installEventFilter(this);
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
    AppDir = ExecutableDir();
    Randomize();
    Game = std::make_unique<TGame>();
    Game->Switches.ShowDebug = ReadDebugSwitch();
    Running = false;
    FrameRate = 36;
    OwnFPSCounter.Make();
    QuitRequested = false;
}

// Until the settings panel lands, the game starts at once for the nameless player.
void TMainForm::StartGame() {
    PlayerProf->Load("");
    PlayerProf->ComposeRecords();
    SoundManager->PlayMenuSong();
    Running = true;
    RunLoop();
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
    for (std::uint16_t key : {vkLeft, vkRight, vkUp, vkDown}) {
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
