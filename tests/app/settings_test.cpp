// settings_test.cpp: cfg.txt through the panel's state, the "Сохранить" rule, the window's zoom,
// files that are never clobbered and the name filter.
#include "app/settings.h"
#include "tests/support/otheruser.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Drives TSettingsState against a real cfg.txt in a temporary folder and checks the values it
// reports, whether Save is enabled and the exact text left in the file. A typical test writes a
// file, loads a state, changes it and saves, then loads a second state to see what came back.
// There are two ways to write: SaveSettings puts down the panel's settings and disables Save,
// while KeepView and KeepLobby write only their own keys at once and leave an edited name waiting.
// The name filter tests at the end use no file.
class SettingsFile : public testing::Test {
protected:
    void SetUp() override { Path = (Dir / "cfg.txt").string(); }

    void Write(const std::string& text) { Temp.WriteText("cfg.txt", text); }
    std::string Read() const { return Temp.ReadText("cfg.txt"); }
    // Each call builds a new state from the disk, so a value seen through it came from the file
    // and not from an earlier state's memory.
    TSettingsState Loaded() {
        TSettingsState state(Path);
        state.LoadSettings();
        return state;
    }

    // Must stay above Dir, which is initialised from it: members are built in the order of their
    // declaration.
    TTempFolder Temp;
    const fs::path Dir{Temp.Path()};
    std::string Path;
};

} // namespace

TEST_F(SettingsFile, NoFileGivesEveryDefaultAndSaveEnabled) {
    TSettingsState state = Loaded();
    EXPECT_EQ(state.Values().Name, "Player");
    EXPECT_TRUE(state.Values().UseMusic);
    EXPECT_TRUE(state.Values().UseSound);
    EXPECT_TRUE(state.Values().ShowDebug);
    EXPECT_TRUE(state.SaveEnabled());
}

TEST_F(SettingsFile, ValuesAndTheStartingStateOfSave) {
    struct TCase {
        const char* File;
        bool Music, Sound, Debug, SaveEnabled;
    };
    // Save starts enabled exactly when music or sound is on after loading. A switch is off at 0
    // and on at any other number, such as 7 or -1; a word such as loud leaves the default. Keys in
    // another section are ignored, but a section header without its closing bracket still counts,
    // so the last row turns music off.
    const TCase cases[] = {
        {"[default]\nuse_music=0\nuse_sound=0\n", false, false, true, false},
        {"[default]\nuse_music=0\nuse_sound=0\ndebug=0\n", false, false, false, false},
        {"[default]\nuse_music=0\nuse_sound=loud\ndebug=0\n", false, true, false, true},
        {"[default]\nuse_music=7\nuse_sound=0\ndebug=-1\n", true, false, true, true},
        {"[other]\nuse_music=0\nuse_sound=0\n", true, true, true, true},
        {"garbage\n\x01\x02\n[default\nuse_music=0\n", false, true, true, true},
    };
    for (const TCase& c : cases) {
        Write(c.File);
        TSettingsState state = Loaded();
        EXPECT_EQ(state.Values().UseMusic, c.Music) << c.File;
        EXPECT_EQ(state.Values().UseSound, c.Sound) << c.File;
        EXPECT_EQ(state.Values().ShowDebug, c.Debug) << c.File;
        EXPECT_EQ(state.SaveEnabled(), c.SaveEnabled) << c.File;
    }
}

TEST_F(SettingsFile, SaveDisablesAndTheSwitchesOfSoundEnableButTheDebugSwitchDoesNot) {
    // With both sound switches off Save starts disabled, so whatever enables it below is the click
    // under test.
    Write("[default]\nuse_music=0\nuse_sound=0\n");
    TSettingsState state = Loaded();
    state.DebugClicked(false);
    EXPECT_FALSE(state.SaveEnabled());
    state.SoundClicked(true);
    EXPECT_TRUE(state.SaveEnabled());
    // Saving disables Save again, which gives the next click a clean start.
    ASSERT_TRUE(state.SaveSettings());
    EXPECT_FALSE(state.SaveEnabled());
    state.MusicClicked(true);
    EXPECT_TRUE(state.SaveEnabled());
    ASSERT_TRUE(state.SaveSettings());
    state.NameChanged("Ivan");
    EXPECT_TRUE(state.SaveEnabled());
}

TEST_F(SettingsFile, AnEmptyNameIsSavedAsPlayerWithOtherKeysKept) {
    Write("[default]\r\nname=Ivan\r\nvolume=3\r\n[keys]\r\nfire=96\r\n");
    TSettingsState state = Loaded();
    state.NameChanged("");
    state.DebugClicked(false);
    ASSERT_TRUE(state.SaveSettings());
    EXPECT_EQ(state.Values().Name, "Player");
    // The name is replaced where it stands, and the missing keys go to the end of their section,
    // before [keys]. The added lines take the file's own \r\n endings, and the unknown volume key
    // stays.
    EXPECT_EQ(Read(), "[default]\r\nname=Player\r\nvolume=3\r\nuse_music=1\r\nuse_sound=1\r\n"
                      "debug=0\r\nshow_aim=1\r\nmusic_volume=100\r\neffects_volume=100\r\n"
                      "zoom=auto\r\nfullscreen=0\r\n[keys]\r\nfire=96\r\n");
}

// Loading them enables nothing: the file starts with both sound switches off.
TEST_F(SettingsFile, TheAimSwitchAndTheVolumesWithTheirDefaultsAndRange) {
    struct TCase {
        const char* Keys;
        bool Aim;
        int Music, Effects;
    };
    // A volume outside 0 to 100 is moved to the nearer end: 250 becomes 100 and -5 becomes 0. Text
    // that is not wholly a number, 50% included, gives the default of 100.
    const TCase cases[] = {
        {"", true, 100, 100},
        {"show_aim=0\nmusic_volume=35\neffects_volume=0\n", false, 35, 0},
        {"show_aim=2\nmusic_volume=250\neffects_volume=-5\n", true, 100, 0},
        {"show_aim=off\nmusic_volume=loud\neffects_volume=50%\n", true, 100, 100},
    };
    for (const TCase& c : cases) {
        Write(std::string("[default]\nuse_music=0\nuse_sound=0\n") + c.Keys);
        TSettingsState state = Loaded();
        EXPECT_EQ(state.Values().ShowAim, c.Aim) << c.Keys;
        EXPECT_EQ(state.Values().MusicVolume, c.Music) << c.Keys;
        EXPECT_EQ(state.Values().EffectsVolume, c.Effects) << c.Keys;
        EXPECT_FALSE(state.SaveEnabled()) << c.Keys;
    }
}

TEST_F(SettingsFile, TheAimSwitchAndTheVolumesEnableSaveAndComeBackFromTheFile) {
    Write(
        "; kept\n[default]\nuse_music=0\nuse_sound=0\nmusic_volume=80\nextra=x\neffects_volume=60\n"
        "[keys]\nfire=96\n");
    TSettingsState state = Loaded();
    using TChange = void (*)(TSettingsState&);
    // Each change must find Save disabled and is saved before the next one, so every call is shown
    // to enable it by itself. The 140 is cut to 100, as the file and the second load show.
    const TChange changes[] = {
        [](TSettingsState& s) { s.AimClicked(false); },
        [](TSettingsState& s) { s.MusicVolumeChanged(35); },
        [](TSettingsState& s) { s.EffectsVolumeChanged(140); },
    };
    for (const auto& change : changes) {
        ASSERT_FALSE(state.SaveEnabled());
        change(state);
        EXPECT_TRUE(state.SaveEnabled());
        ASSERT_TRUE(state.SaveSettings());
    }
    state.MusicVolumeChanged(35);
    EXPECT_FALSE(state.SaveEnabled()) << "the same volume again is no change";
    // Keys already present keep their places around the unknown extra, and the comment line
    // survives. A name is written although the file had none.
    EXPECT_EQ(Read(), "; kept\n[default]\nuse_music=0\nuse_sound=0\nmusic_volume=35\nextra=x\n"
                      "effects_volume=100\nname=Player\ndebug=1\nshow_aim=0\nzoom=auto\n"
                      "fullscreen=0\n[keys]\nfire=96\n");
    TSettingsState again = Loaded();
    EXPECT_FALSE(again.Values().ShowAim);
    EXPECT_EQ(again.Values().MusicVolume, 35);
    EXPECT_EQ(again.Values().EffectsVolume, MaxVolume);
}

TEST_F(SettingsFile, NamesAreStoredAsWindows1251BytesAndCutToWhatAProfileHolds) {
    const std::string ivan =
        "\xC8\xE2\xE0\xED \xCF\xE5\xF2\xF0\xEE\xE2"; // from the list: unfiltered
    // Nothing is loaded here: a new state already holds the defaults, and the save creates the
    // file from them.
    TSettingsState state(Path);
    state.NameChanged(ivan);
    ASSERT_TRUE(state.SaveSettings());
    EXPECT_EQ(Read(), "[default]\nname=" + ivan +
                          "\nuse_music=1\nuse_sound=1\ndebug=1\nshow_aim=1\nmusic_volume=100\n"
                          "effects_volume=100\nzoom=auto\nfullscreen=0\n");
    // The bytes come back exactly as they went in, without conversion. The space stays as well,
    // though FilterTypedName would drop it.
    EXPECT_EQ(Loaded().Values().Name, ivan);

    // The length is cut on both ways in, when a file is loaded and when the name is edited.
    Write("[default]\nname=" + std::string(300, 'a') + "\n");
    EXPECT_EQ(Loaded().Values().Name, std::string(MaxNameLength, 'a'));
    state.NameChanged(std::string(256, 'b'));
    EXPECT_EQ(state.Values().Name, std::string(MaxNameLength, 'b'));
}

TEST_F(SettingsFile, AFailedSaveLeavesSaveEnabled) {
    // A folder in the file's place makes the save fail for any user, even one whom file
    // permissions would not stop.
    fs::create_directory(Path);
    TSettingsState state = Loaded();
    EXPECT_FALSE(state.SaveSettings());
    EXPECT_TRUE(state.SaveEnabled());
}

TEST_F(SettingsFile, TheWindowsZoomIsAutoOrOneToFourAndFullScreenOffByDefault) {
    struct TCase {
        const char* File;
        int Zoom;
        bool FullScreen;
    };
    // A zoom outside 1 to 4 falls back to auto and is not moved to the nearest limit as a volume
    // is: 5 does not become 4. Full screen follows the other switches, so 2 is on and a word gives
    // the default, here off.
    const TCase cases[] = {
        {"", AutoZoom, false},
        {"[default]\nzoom=auto\nfullscreen=0\n", AutoZoom, false},
        {"[default]\nzoom=1\nfullscreen=1\n", 1, true},
        {"[default]\nzoom=4\n", 4, false},
        {"[default]\nzoom=5\nfullscreen=2\n", AutoZoom, true},
        {"[default]\nzoom=0\nfullscreen=on\n", AutoZoom, false},
        {"[default]\nzoom=-2\n", AutoZoom, false},
        {"[default]\nzoom=big\n", AutoZoom, false},
        {"[video]\nzoom=3\nfullscreen=1\n", AutoZoom, false},
    };
    for (const TCase& c : cases) {
        Write(c.File);
        TSettingsState state = Loaded();
        EXPECT_EQ(state.Values().Zoom, c.Zoom) << c.File;
        EXPECT_EQ(state.Values().FullScreen, c.FullScreen) << c.File;
    }
}

TEST_F(SettingsFile, AZoomChangeIsKeptAtOnceWithoutTheNameBeingEdited) {
    // The second zoom, in [video], would show a write that looks for the key without minding its
    // section.
    Write("[default]\nname=Ivan\nzoom=auto\n[video]\nzoom=9\n");
    TSettingsState state = Loaded();
    state.NameChanged("Petr");
    ASSERT_TRUE(state.KeepView(3, true));
    // Only the two view keys are written. The edited name stays in memory, and Save stays enabled
    // for it.
    EXPECT_EQ(Read(), "[default]\nname=Ivan\nzoom=3\nfullscreen=1\n[video]\nzoom=9\n");
    EXPECT_TRUE(state.SaveEnabled());
    ASSERT_TRUE(state.SaveSettings());
    // The later save adds the name and keeps the zoom stored before it, so the two ways of writing
    // do not undo each other.
    EXPECT_EQ(Read(),
              "[default]\nname=Petr\nzoom=3\nfullscreen=1\nuse_music=1\nuse_sound=1\n"
              "debug=1\nshow_aim=1\nmusic_volume=100\neffects_volume=100\n[video]\nzoom=9\n");
    EXPECT_EQ(Loaded().Values().Zoom, 3);
}

// The lobby's keys are kept at once by the lobby dialog and read back; a nickname that is no
// player name reads as none, so the player's own is used.
TEST_F(SettingsFile, TheLobbyServerAndNicknameAreKeptAtOnce) {
    Write("[default]\nname=Ivan\nlobby_nickname=two words\n");
    TSettingsState state = Loaded();
    EXPECT_EQ(state.Values().LobbyServer, "");
    EXPECT_EQ(state.Values().LobbyNickname, "");
    state.NameChanged("Petr");
    ASSERT_TRUE(state.KeepLobby("lobby.example.org:5223", "Ivan-2"));
    // The nickname is replaced in place and the server added after it; the edited name and the
    // panel's other settings stay out of the file.
    EXPECT_EQ(Read(), "[default]\nname=Ivan\nlobby_nickname=Ivan-2\n"
                      "lobby_server=lobby.example.org:5223\n");
    const TSettingsState again = Loaded();
    EXPECT_EQ(again.Values().LobbyServer, "lobby.example.org:5223");
    EXPECT_EQ(again.Values().LobbyNickname, "Ivan-2");
    // True says only that the write went through. The nickname is judged on loading, where one
    // with spaces comes back empty.
    ASSERT_TRUE(state.KeepLobby("x", "not a name"));
    EXPECT_EQ(Loaded().Values().LobbyNickname, "");
}

TEST_F(SettingsFile, AFileThePlayerCannotReadGivesTheDefaultsAndIsNeverWritten) {
    // Name and sound both differ from the defaults, so seeing the defaults below proves that
    // nothing was read from this file.
    const std::string kept = "[default]\nname=Ivan\nuse_sound=0\n[keys]\nfire=96\n";
    Write(kept);
    otheruser::MakeUnreadable(Path, Dir);
    EXPECT_TRUE(otheruser::Run([&] {
        // The checks are joined into the one bool that the callback returns, so a failure does not
        // tell which of them broke.
        TSettingsState state = Loaded();
        const bool defaults = state.Values().Name == "Player" && state.Values().UseSound;
        const bool locked = state.Locked() && !state.SaveEnabled();
        // An edited name would normally enable Save; in a locked state it must not, and both ways
        // of writing must refuse.
        state.NameChanged("Petr");
        return defaults && locked && !state.SaveEnabled() && !state.SaveSettings() &&
               !state.KeepView(2, false);
    }));
    // Needed before the file can be read back and compared.
    otheruser::MakeReadable(Path);
    EXPECT_EQ(Read(), kept);
    EXPECT_FALSE(Loaded().Locked());
}

TEST_F(SettingsFile, AReadOnlyFileIsNotReplacedAndTheSaveFails) {
    const std::string kept = "[default]\nname=Ivan\n";
    Write(kept);
    fs::permissions(Path, fs::perms::owner_read | fs::perms::group_read);
    TSettingsState state = Loaded();
    // Locked is about reading: this file loads well and can be edited, and only the save fails.
    EXPECT_FALSE(state.Locked());
    state.NameChanged("Petr");
    EXPECT_FALSE(state.SaveSettings());
    EXPECT_TRUE(state.SaveEnabled());
    EXPECT_EQ(Read(), kept);
    // Putting a new file in place of the old one needs only a writable folder, so a read-only mode
    // alone would not prevent it. Comparing the text and the mode shows that no such replacement
    // took place.
    EXPECT_EQ(fs::status(Path).permissions(), fs::perms::owner_read | fs::perms::group_read);
}

TEST(NameFilter, TakesLettersDigitsAndAFewSignsOnly) {
    const std::string accepted = "!%'()+,-./0123456789:<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                 "abcdefghijklmnopqrstuvwxyz";
    for (int code = 0; code < 256; ++code) {
        // Code 8 is Backspace, which has to pass or typing could not be corrected. Bytes from 128
        // up are all refused, and so is 0, because find does not count the string's closing null.
        bool expected = code == 8 || accepted.find(static_cast<char>(code)) != std::string::npos;
        EXPECT_EQ(NameKeyAccepted(static_cast<unsigned char>(code)), expected) << code;
    }
}

TEST(NameFilter, APastedTextKeepsOnlyTheAcceptedCharacters) {
    EXPECT_EQ(FilterTypedName("Ivan Petrov"), "IvanPetrov");
    // Backspace is accepted as a key but dropped from pasted text, where it erases nothing: the b
    // after it and the a before it both stay.
    EXPECT_EQ(FilterTypedName("a\bb\tc\r\n\"#$&*;@[\\]^_`{|}~d\x7f"), "abcd");
    EXPECT_EQ(FilterTypedName("\xC8\xE2\xE0\xED-2"), "-2"); // Cyrillic letters never
}
