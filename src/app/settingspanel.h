// settingspanel.h: TSettingsPanel, the start-up controls over the drawing surface: aim switch,
// player name, MIDI device, music and sound switches with their volumes, debug switch, and the
// buttons "OK", "Отмена", "Сохранить".
#pragma once

#include "app/settings.h"
#include "app/zoom.h"

#include <QCoreApplication>
#include <QRect>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;
class TNameFilter;
class TSoundManager;
struct TSwitches;

// The controls are children of the form, in front of what it holds already; they stay alive when
// hidden. The Qt names of the controls are those of the fields below. Their captions are in the
// language selected before the panel is made.
class TSettingsPanel {
    Q_DECLARE_TR_FUNCTIONS(TSettingsPanel)

public:
    TSettingsPanel(QWidget& form, std::string cfgPath);
    // Deletes the controls, so that none of them calls into a panel that is gone.
    ~TSettingsPanel();
    TSettingsPanel(const TSettingsPanel&) = delete;
    TSettingsPanel& operator=(const TSettingsPanel&) = delete;

    // Fills the name list with the stored player names and the controls from cfg.txt.
    void LoadSettings();
    // Once the game exists: its switches follow the check boxes and the volume sliders from now on.
    void AttachSwitches(TSwitches& switches);
    // Once the sound manager exists: the device list shows its MIDI devices with the first chosen,
    // as the manager opened it, and a choice in the list goes to the manager; the music's volume
    // follows its slider.
    void AttachSound(TSoundManager& sound);
    // Hides every control for good.
    void Hide();
    // Lays the controls out over the frame as the window shows it: places and font grow with the
    // scale, so the panel looks as it does at scale 1.
    void ShowAt(const TView& view);
    // The settings as read from cfg.txt (the window's zoom among them).
    const TSettings& Values() const { return State.Values(); }
    // The window's zoom changed: kept in cfg.txt at once.
    void KeepView(int zoom, bool fullScreen) { State.KeepView(zoom, fullScreen); }
    // The lobby dialog signed in: its server and nickname kept in cfg.txt at once.
    void KeepLobby(std::string server, std::string nickname) {
        State.KeepLobby(std::move(server), std::move(nickname));
    }
    // The name to play under, Windows-1251.
    const std::string& PlayerName() const { return State.Values().Name; }

    // Run by "OK" after the settings are saved: the form's StartGame.
    std::function<void()> StartGame;

private:
    QWidget& Form;
    TSettingsState State;
    TSwitches* Switches = nullptr;
    TSoundManager* Sound = nullptr;

    QCheckBox* cb_aim = nullptr;
    QLabel* lname = nullptr;
    QComboBox* cb_name = nullptr;
    QGroupBox* gb_midi = nullptr;
    QComboBox* CB_midi = nullptr;
    QCheckBox* CB_midi_use = nullptr;
    QSlider* tb_music = nullptr;
    QGroupBox* gb_sound = nullptr;
    QCheckBox* cb_sound = nullptr;
    QSlider* tb_sound = nullptr;
    QCheckBox* cb_info = nullptr;
    QPushButton* BOK = nullptr;
    QPushButton* BNO = nullptr;
    QPushButton* BSAVE = nullptr;
    // Says that cfg.txt could not be read, so nothing will be saved; shown only then.
    QLabel* lcfg = nullptr;
    TNameFilter* NameFilter = nullptr;
    // Every control's place at scale 1, relative to its parent.
    std::vector<std::pair<QWidget*, QRect>> Places;

    template <class TControl>
    TControl* Make(QWidget* parent, const char* name, int x, int y, int width, int height);
    // A volume slider of 0 to MaxVolume at the right of its group's row y.
    QSlider* MakeVolume(QGroupBox* group, const char* name, int y, const QString& caption);
    void CreateControls();
    void ConnectHandlers();
    void SaveSettings();
    void ShowState();
    void cb_nameChange();
    void SwitchClick();
    void VolumeChange();
    // The game's switches and the music's volume take the panel's values.
    void ShareSwitches();
    void CB_midiChange(int index);
    void BOKClick();
    void BNOClick();
    void BSAVEClick();
};
