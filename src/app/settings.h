// settings.h: the settings panel's values and rules apart from its widgets: cfg.txt, when
// "Сохранить" is enabled, and which typed characters a player name takes.
#pragma once

#include "app/zoom.h"
#include "platform/switches.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The loudest setting of a volume slider: the game's own loudness.
constexpr int MaxVolume = 100;

struct TSettings {
    std::string Name = "Player"; // Windows-1251, as the profile store keeps it
    bool UseMusic = true;
    bool UseSound = true;
    bool ShowDebug = true;
    bool ShowAim = true;
    // 0 (silent) to MaxVolume, as the sliders show them.
    int MusicVolume = MaxVolume;
    int EffectsVolume = MaxVolume;
    // The window's zoom and full screen; in cfg.txt as "auto" or 1 to 4, and 0 or 1.
    int Zoom = AutoZoom;
    bool FullScreen = false;
    // Set only in cfg.txt: the seconds a network match waits for a broken link (0 to 600), and
    // how many may watch a match this game hosts (0 to 8).
    int RejoinWait = TSwitches{}.RejoinWait;
    int Watchers = TSwitches{}.Watchers;
    // The online lobby last signed in to, SERVER or SERVER:PORT, and the name shown there (a
    // player name; empty: the player's own). Kept by the lobby dialog at each sign-in.
    std::string LobbyServer;
    std::string LobbyNickname;
    // Set only in cfg.txt: lobby_ca and stun_server (HOST or HOST:PORT; empty when unusable).
    std::string LobbyCa;
    std::string StunHost;
    std::uint16_t StunPort = TSwitches{}.StunPort;
};

// The longest name a profile file can hold.
constexpr std::size_t MaxNameLength = 255;

// Whether a typed character of this Windows-1251 code goes into the name: Backspace, or one of the
// name's own characters (profile/profilename.h).
bool NameKeyAccepted(unsigned char code);
// The characters of a typed or pasted text that the name takes.
std::string FilterTypedName(std::string_view text);

// What the panel shows, kept by its widgets' handlers. Every name is cut to MaxNameLength.
class TSettingsState {
public:
    explicit TSettingsState(std::string cfgPath) : CfgPath(std::move(cfgPath)) {}

    // Reads cfg.txt; a missing file, section, key or a value that is no integer gives the
    // default. Switching a check box on here counts as its click, so "Сохранить" is enabled
    // whenever the music or the sound starts switched on. A file that is there but cannot be read
    // gives every default and locks the settings: nothing is written over it.
    void LoadSettings();
    // Disables "Сохранить", names an unnamed player "Player" and writes cfg.txt, keeping what
    // else the file holds. False when the file could not be written, or the settings are locked;
    // "Сохранить" is then enabled again unless they are locked.
    bool SaveSettings();
    // The window's zoom changed: kept at once in cfg.txt, alone of the values, as the player's
    // choice of the moment. False when it could not be written.
    bool KeepView(int zoom, bool fullScreen);
    // The lobby dialog signed in: the server and the nickname kept at once, alone of the values.
    // A server is cut to MaxNameLength; a nickname that is no player name is kept empty.
    bool KeepLobby(std::string server, std::string nickname);
    void EnableSave() { FSaveEnabled = true; }

    // cb_nameChange: the name was typed or chosen.
    void NameChanged(std::string name);
    // cb_nameChange of the two sound switches; the debug switch enables nothing.
    void MusicClicked(bool checked);
    void SoundClicked(bool checked);
    void DebugClicked(bool checked);
    // The aim switch and the volumes are the player's like the sound switches: they enable
    // "Сохранить". A volume is kept within 0 to MaxVolume.
    void AimClicked(bool checked);
    void MusicVolumeChanged(int volume);
    void EffectsVolumeChanged(int volume);

    const TSettings& Values() const { return FValues; }
    bool SaveEnabled() const { return FSaveEnabled && !FLocked; }
    // cfg.txt is there but could not be read: the game runs on the defaults and saves nothing.
    bool Locked() const { return FLocked; }
    const std::string& Path() const { return CfgPath; }

private:
    std::string CfgPath;
    TSettings FValues;
    bool FSaveEnabled = false;
    bool FLocked = false;

    void ChangeVolume(int& kept, int volume);
};
