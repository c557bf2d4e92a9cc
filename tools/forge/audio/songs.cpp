// songs.cpp: the eleven songs as the game loads them: two for the title screen, one for the
// records table and eight for battle, each a packed Standard MIDI File under sound/.
#include "graphics/soundfiles.h"
#include "tools/forge/audio/audio_pack.h"
#include "tools/forge/audio/audio_songbook.h"
#include "tools/forge/forge.h"

#include <cstdint>
#include <iterator>

void ForgeSongs(const std::string& dir) {
    // In the order of their indexes, from the first menu song to the last battle song.
    constexpr TSongDef (*songs[])() = {FieldSong,     EveningSong, RecordsSong,  RockSong,
                                       FolkDanceSong, ElectroSong, MarchSong,    GallopSong,
                                       ShuffleSong,   ChipSong,    OrchestraSong};
    for (std::int32_t n = 0; n < std::ssize(songs); ++n) {
        const auto id = static_cast<TSoundId>(sndMenuSong1 + n);
        WritePackedSound(dir + SoundFileName(id), ComposeSong(songs[n]()));
    }
}
