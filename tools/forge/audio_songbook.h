// audio_songbook.h: the game's eleven songs as written: calm ones for the title screen and the
// records, energetic ones, each in its own style, for battle.
#pragma once

#include "tools/forge/audio_arrange.h"

TSongDef FieldSong();
TSongDef EveningSong();
TSongDef RecordsSong();

TSongDef RockSong();
TSongDef FolkDanceSong();
TSongDef ElectroSong();
TSongDef MarchSong();
TSongDef GallopSong();
TSongDef ShuffleSong();
TSongDef ChipSong();
TSongDef OrchestraSong();
