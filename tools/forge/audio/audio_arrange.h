// audio_arrange.h: a song as it is written down (sections of melody and chords, the order they
// are played in, and the patterns each instrument follows) and its arrangement into a Standard
// MIDI File of format 1: a conductor track, then lead, counter, harmony, bass and drums.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Patterns are steps of a sixteenth, whole bars long, and repeat through a part.
// Chord voices: 'x' the whole chord, '1' to '4' one tone of the voicing from the bottom, 'p' a
// power chord (root, fifth, octave) from the lowest root, '-' hold, '.' silence.
// Bass: '1' the bass note, '3' the third, '5' the fifth, '7' the seventh (else the octave), '8'
// the root an octave up, '-' hold, '.' silence.
// A hold across a chord change strikes the new chord.
struct TVoiceDef {
    int Program; // General MIDI, from 0
    int Volume;  // controller 7
    int Pan;     // controller 10, 64 in the middle
    int Reverb;  // controller 91
    int Low;     // the lowest key of a voicing, or of the bass line
    std::vector<std::string> Patterns;
    // For the counter voice only: when not 0 it doubles the melody this many semitones away.
    int Double = 0;
};

// Grooves are lists of lines "36 x...x...x...x...": a key of the General MIDI drum map (35 and 36
// kick, 37 side stick, 38 snare, 39 clap, 41 to 50 toms, 42 closed, 44 pedal and 46 open hi-hat,
// 49 and 57 crash, 51 ride, 54 tambourine), then one step per sixteenth (X accent, x normal,
// o ghost, '.' nothing). The fill replaces the groove in the last bar of a part that asks for
// one. Crash, when not 0, is struck where a part with drums begins.
struct TDrumDef {
    int Kit;
    int Volume;
    int Reverb;
    int Crash;
    std::vector<std::vector<std::string>> Grooves;
    std::vector<std::string> Fill;
};

// An empty melody is a part for the band alone.
struct TSectionDef {
    std::string Name;
    std::string Melody;
    std::string Chords;
};

// Voices holds the letters of the voices that play: L lead, C counter, H harmony, B bass. Groove
// 0 is no drums, n the n-th groove. Variant picks the counter, harmony and bass patterns; Shift
// moves the melody; Level adds to every velocity.
struct TPartDef {
    std::string Section;
    std::string Voices;
    int Groove;
    bool Fill;
    int Variant = 0;
    int Shift = 0;
    int Level = 0;
};

struct TSongDef {
    std::string Title;
    int Tempo; // quarter notes per minute
    int Beats; // time signature
    int Unit;
    int Swing; // where the off-beat eighth falls, in percent of a quarter; 50 is straight
    TVoiceDef Lead, Counter, Harmony, Bass;
    TDrumDef Drums;
    std::vector<TSectionDef> Sections;
    std::vector<TPartDef> Form;
};

// Raises std::invalid_argument when a section's melody and chords differ in length, a pattern
// does not fill whole bars, or a part names no section.
std::vector<std::uint8_t> ComposeSong(const TSongDef& song);
