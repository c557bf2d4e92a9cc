// settings.cpp: cfg.txt, the "Сохранить" rule and the name filter.
#include "app/settings.h"

#include "app/commandline.h"
#include "net/protocol.h"
#include "platform/inifile.h"
#include "profile/profilename.h"

#include <algorithm>

namespace {

// Reading and writing share this one section name, so what SaveSettings, KeepView and KeepLobby
// store is found again by LoadSettings.
const std::string Section = "default";

// Counts bytes, which for a Windows-1251 name are characters, so the cut never splits one. An
// empty name passes unchanged.
std::string CutName(std::string name) {
    if (name.size() > MaxNameLength) {
        name.resize(MaxNameLength);
    }
    return name;
}

// The word "auto" is no integer, so ReadInteger falls back to AutoZoom. A number outside 1 to
// MaxZoom also gives AutoZoom rather than the nearest end: 0 does not become 1.
int ReadZoom(const TIniFile& ini) {
    const std::int32_t zoom = ini.ReadInteger(Section, "zoom", AutoZoom);
    return zoom >= 1 && zoom <= MaxZoom ? zoom : AutoZoom;
}

// A volume that is no number gives the default, one out of range the nearest end.
int ReadVolume(const TIniFile& ini, const std::string& key) {
    // With MaxVolume at 100, a stored 250 gives 100 and -5 gives 0.
    return std::clamp<int>(ini.ReadInteger(Section, key, MaxVolume), 0, MaxVolume);
}

// Anything but a player name gives the player's own.
std::string CheckedNickname(std::string nickname) {
    return IsPlayerName(nickname) ? nickname : std::string();
}

// Takes all the values but writes just the two lobby keys. Like WriteView, it leaves UpdateFile to
// the caller, who reports its result.
void WriteLobby(TIniFile& ini, const TSettings& values) {
    ini.WriteString(Section, "lobby_server", values.LobbyServer);
    ini.WriteString(Section, "lobby_nickname", values.LobbyNickname);
}

void WriteView(TIniFile& ini, int zoom, bool fullScreen) {
    ini.WriteString(Section, "zoom", zoom == AutoZoom ? "auto" : std::to_string(zoom));
    ini.WriteBool(Section, "fullscreen", fullScreen);
}

} // namespace

bool NameKeyAccepted(unsigned char code) {
    return code == 8 || NameCharAccepted(code);
}

// Only drops characters, never adds or replaces any: the panel's name filter compares lengths
// before and after to learn whether something was refused.
std::string FilterTypedName(std::string_view text) {
    std::string kept;
    for (char c : text) {
        // A Backspace in a pasted text is no edit; only typing it deletes.
        if (c != 8 && NameKeyAccepted(static_cast<unsigned char>(c))) {
            kept += c;
        }
    }
    return kept;
}

void TSettingsState::LoadSettings() {
    TIniFile ini(CfgPath);
    FLocked = !ini.Readable();
    // Like the check boxes, the values start off; a switch turned on here is a click.
    FValues.UseMusic = FValues.UseSound = FValues.ShowDebug = false;
    FValues.Name = CutName(ini.ReadString(Section, "name", "Player"));
    // Goes through the click handler so that a stored 1 differs from the false set above and
    // enables saving, while a stored 0 changes nothing. The aim switch and the volumes below are
    // assigned directly and so enable nothing.
    MusicClicked(ini.ReadInteger(Section, "use_music", 1) != 0);
    SoundClicked(ini.ReadInteger(Section, "use_sound", 1) != 0);
    DebugClicked(ini.ReadInteger(Section, "debug", 1) != 0);
    FValues.ShowAim = ini.ReadInteger(Section, "show_aim", 1) != 0;
    FValues.MusicVolume = ReadVolume(ini, "music_volume");
    FValues.EffectsVolume = ReadVolume(ini, "effects_volume");
    FValues.Zoom = ReadZoom(ini);
    FValues.FullScreen = ini.ReadInteger(Section, "fullscreen", 0) != 0;
    const TSettings defaults;
    // Out of range goes to the nearest end: a negative wait becomes 0.
    FValues.RejoinWait =
        std::clamp<int>(ini.ReadInteger(Section, "rejoin_wait", defaults.RejoinWait), 0,
                        NetProtocol::MaxRejoinSeconds);
    FValues.Watchers = std::clamp<int>(ini.ReadInteger(Section, "watchers", defaults.Watchers), 0,
                                       static_cast<int>(NetProtocol::MaxWatchers));
    FValues.LobbyServer = CutName(ini.ReadString(Section, "lobby_server", ""));
    FValues.LobbyNickname = CheckedNickname(ini.ReadString(Section, "lobby_nickname", ""));
    FValues.LobbyCa = ini.ReadString(Section, "lobby_ca", "");
    std::string error;
    const std::string stun = ini.ReadString(Section, "stun_server", "");
    // An unusable server gives no result; the error text is dropped and the host and port stay as
    // they are.
    if (const std::optional<TNetArgument> server = StunServerArgument(stun, error)) {
        FValues.StunHost = server->Host;
        FValues.StunPort = server->Port;
    }
}

bool TSettingsState::SaveSettings() {
    // Cleared first, so that a failed write further down can set it again through EnableSave.
    FSaveEnabled = false;
    // Done before the lock check, because the game is started under this name even when nothing
    // can be saved.
    if (FValues.Name.empty()) {
        FValues.Name = "Player";
    }
    if (FLocked) {
        return false;
    }
    // The file is opened anew and only the panel's keys are set; rejoin_wait, watchers and the
    // lobby keys are not touched here.
    TIniFile ini(CfgPath);
    ini.WriteString(Section, "name", FValues.Name);
    ini.WriteBool(Section, "use_music", FValues.UseMusic);
    ini.WriteBool(Section, "use_sound", FValues.UseSound);
    ini.WriteBool(Section, "debug", FValues.ShowDebug);
    ini.WriteBool(Section, "show_aim", FValues.ShowAim);
    ini.WriteString(Section, "music_volume", std::to_string(FValues.MusicVolume));
    ini.WriteString(Section, "effects_volume", std::to_string(FValues.EffectsVolume));
    WriteView(ini, FValues.Zoom, FValues.FullScreen);
    // Changes that did not reach the file are still unsaved: "Сохранить" stays available.
    if (!ini.UpdateFile()) {
        EnableSave();
        return false;
    }
    return true;
}

// Enables saving even if the text is the same. An empty name is kept while the player edits;
// SaveSettings fills it in.
void TSettingsState::NameChanged(std::string name) {
    FValues.Name = CutName(std::move(name));
    EnableSave();
}

void TSettingsState::MusicClicked(bool checked) {
    // The panel reports all its switches after a click on any one of them, so only a real
    // difference may enable saving.
    if (checked != FValues.UseMusic) {
        FValues.UseMusic = checked;
        EnableSave();
    }
}

void TSettingsState::SoundClicked(bool checked) {
    if (checked != FValues.UseSound) {
        FValues.UseSound = checked;
        EnableSave();
    }
}

// Enables nothing by itself, yet the value is written along with the others at the next save.
void TSettingsState::DebugClicked(bool checked) {
    FValues.ShowDebug = checked;
}

void TSettingsState::AimClicked(bool checked) {
    if (checked != FValues.ShowAim) {
        FValues.ShowAim = checked;
        EnableSave();
    }
}

void TSettingsState::MusicVolumeChanged(int volume) {
    ChangeVolume(FValues.MusicVolume, volume);
}

void TSettingsState::EffectsVolumeChanged(int volume) {
    ChangeVolume(FValues.EffectsVolume, volume);
}

// The reference is to the field in FValues being changed. Clamping comes before comparing: at 100,
// a reported 120 becomes 100 and counts as no change.
void TSettingsState::ChangeVolume(int& kept, int volume) {
    volume = std::clamp(volume, 0, MaxVolume);
    if (volume != kept) {
        kept = volume;
        EnableSave();
    }
}

bool TSettingsState::KeepView(int zoom, bool fullScreen) {
    // Set before the lock check, so Values() gives the new view even when the file cannot be
    // written. Whether saving is enabled stays as it was.
    FValues.Zoom = zoom;
    FValues.FullScreen = fullScreen;
    if (FLocked) {
        return false;
    }
    // Read afresh, so that a name being edited in the panel is not saved with it.
    TIniFile ini(CfgPath);
    WriteView(ini, zoom, fullScreen);
    return ini.UpdateFile();
}

bool TSettingsState::KeepLobby(std::string server, std::string nickname) {
    FValues.LobbyServer = CutName(std::move(server));
    FValues.LobbyNickname = CheckedNickname(std::move(nickname));
    if (FLocked) {
        return false;
    }
    TIniFile ini(CfgPath);
    // Writes from FValues, not from the arguments, so the file gets the cut server and the checked
    // nickname.
    WriteLobby(ini, FValues);
    return ini.UpdateFile();
}
