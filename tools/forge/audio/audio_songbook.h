// audio_songbook.h: the game's eleven songs as written: calm ones for the title screen and the
// records, energetic ones, each in its own style, for battle.
#pragma once

#include "tools/forge/audio/audio_arrange.h"

// General MIDI programs (from 0) and the drum kits of the usual sound sets, by name.
namespace Gm {
constexpr int DrawbarOrgan = 16;
constexpr int RockOrgan = 18;
constexpr int Accordion = 21;
constexpr int NylonGuitar = 24;
constexpr int OverdrivenGuitar = 29;
constexpr int DistortionGuitar = 30;
constexpr int AcousticBass = 32;
constexpr int PickedBass = 34;
constexpr int FretlessBass = 35;
constexpr int SynthBass = 38;
constexpr int SynthBass2 = 39;
constexpr int Violin = 40;
constexpr int Cello = 42;
constexpr int Contrabass = 43;
constexpr int PizzicatoStrings = 45;
constexpr int Harp = 46;
constexpr int Strings = 48;
constexpr int SlowStrings = 49;
constexpr int SynthStrings = 50;
constexpr int Choir = 52;
constexpr int Trumpet = 56;
constexpr int Trombone = 57;
constexpr int Tuba = 58;
constexpr int FrenchHorn = 60;
constexpr int BrassSection = 61;
constexpr int TenorSax = 66;
constexpr int Clarinet = 71;
constexpr int Piccolo = 72;
constexpr int Flute = 73;
constexpr int SquareLead = 80;
constexpr int SawLead = 81;
constexpr int WarmPad = 89;
constexpr int PolySynth = 90;
constexpr int Banjo = 105;
constexpr int RoomKit = 8;
constexpr int PowerKit = 16;
constexpr int ElectronicKit = 24;
constexpr int Tr808Kit = 25;
constexpr int JazzKit = 32;
constexpr int BrushKit = 40;
constexpr int OrchestraKit = 48;
} // namespace Gm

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
