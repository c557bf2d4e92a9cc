// main.h: TMainForm, the program's only window: it owns the game and runs the frame loop.
#pragma once

#include "app/commandline.h"
#include "app/fps.h"
#include "app/keymap.h"
#include "app/netdialog.h"
#include "app/zoom.h"
#include "platform/eventwait.h"
#include "platform/gamepad.h"
#include "platform/ownedglobal.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class TBitmap;
class TGame;
class TPaintBox;
class TSettingsPanel;
struct TReplay;

// Creating the form runs FormCreate, which fills the settings panel and creates the game; the
// game's EAssetError (or any other std::exception) reaches the caller. The form then waits on its
// settings panel; "OK" starts the game. The form shows the 684 x 320 frame at the zoom of cfg.txt,
// in a window of its own or on a full screen; Ctrl+Plus, Ctrl+Minus and F11 change it.
//
// The frame loop runs on the application's event loop: a pass at each frame's due time, window
// events in between. An error raised by the game, in a frame or in a handler of a click or a key,
// leaves through the application's event dispatch, which must end the program.
class TMainForm : public QWidget {
public:
    TMainForm();
    ~TMainForm() override;

    // Leaves the settings panel and starts the frame loop, whose first pass comes from the event
    // loop; the application's event loop ends with the frame loop.
    void StartGame();
    // Starts the game without its settings panel, as the player last saved it, showing or playing
    // the round; the program ends with it.
    void StartWithRound(TReplay replay, TReplayUse use);
    // Starts the game without its settings panel, as the player last saved it, and hosts or joins
    // the network match at once, or opens the online lobby and signs in.
    void StartWithMatch(const TNetArgument& match);
    // Asks the application to end: the frame loop stops after its current pass.
    void Terminate();
    bool Terminated() const { return FTerminated; }

    std::uint32_t NowTick = 0;
    std::uint32_t LastFrameTick = 0;
    bool Running = false;
    std::uint32_t FrameRate = 36;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<TBitmap> Surface;
    TPaintBox* PaintBox = nullptr;
    std::unique_ptr<TSettingsPanel> Panel;
    TOwnedGlobal<TFPS> OwnFPSCounter{FPSCounter};
    std::unique_ptr<TGame> Game;
    bool FTerminated = false;
    bool HadFocus = false;
    TEventWait FrameWait{[this] { FramePass(); }};
    TGamepad Pad;
    int Zoom = AutoZoom;
    bool FullScreen = false;
    std::unique_ptr<TReplay> StartRound;
    TReplayUse StartRoundUse = TReplayUse::Watch;

    void FormCreate();
    // The network dialog, and from it or from --lobby the online lobby's, with cfg.txt's server
    // and nickname; signIn: at once.
    void OpenNetwork(const TNetDialogStart& start);
    void OpenOnline(bool signIn);
    void FormKeyDown(std::uint16_t key);
    void PaintBoxMouseDown(int x, int y);
    // One pass of the frame loop: the frame when it is due, then the wait for the next one.
    void FramePass();
    void PollInput();
    void PaintFrame();
    // The scale of the window outside full screen.
    int WindowScale() const;
    // Sizes the window, or makes it full screen, for Zoom and FullScreen.
    void ApplyView();
    // Lays the frame and the panel out in the window as it now is.
    void LayOut();
    void WindowKeyDown(TWindowKey key);
};
