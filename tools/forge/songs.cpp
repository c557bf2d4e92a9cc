// songs.cpp: the eleven songs as the game loads them: two for the title screen, one for the
// records table and eight for battle, each a packed Standard MIDI File under sound/.
#include "tools/forge/audio_pack.h"
#include "tools/forge/audio_songbook.h"
#include "tools/forge/forge.h"

#include <utility>
#include <vector>

void ForgeSongs(const std::string& dir) {
    const std::vector<std::pair<const char*, TSongDef (*)()>> songs{
        {"na_pole", FieldSong}, {"moscow", EveningSong}, {"lenin", RecordsSong}, {"1", RockSong},
        {"2", FolkDanceSong},   {"3", ElectroSong},      {"4", MarchSong},       {"5", GallopSong},
        {"6", ShuffleSong},     {"7", ChipSong},         {"8", OrchestraSong}};
    for (const auto& [name, song] : songs) {
        WritePackedSound(dir + "sound/" + name + ".txt", ComposeSong(song()));
    }
}
