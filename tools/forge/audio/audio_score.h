// audio_score.h: the note and chord text the forged songs are written in, and what it becomes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint32_t TicksPerQuarter = 480;
// A sixteenth: the step of every accompaniment and drum pattern.
constexpr std::uint32_t TicksPerStep = TicksPerQuarter / 4;

struct TNote {
    std::uint32_t Start;
    std::uint32_t Length;
    int Key;
    int Velocity;
};

struct TChord {
    std::uint32_t Start;
    std::uint32_t Length;
    // Pitch classes 0 (C) to 11, root first; Bass differs from the root in "C/E".
    std::vector<int> Tones;
    int Bass;
};

// "E5q F#5e. rh Bb4wh": a pitch (letter, optional # or b, octave, C4 = key 60) or r for a rest,
// then one or more durations w h q e s, each optionally dotted (.) or a triplet (3), added
// together. A '|' marks a bar line and must fall on one (bars of barTicks from start). Appends
// the notes from start, moved by shift semitones, and returns the end tick. Raises
// std::invalid_argument naming a token it cannot read or a misplaced bar line.
std::uint32_t ParseMelody(const std::string& text, std::uint32_t start, int shift,
                          std::uint32_t barTicks, std::vector<TNote>& notes);

// "Am | F G | C/E . . G7": bars split by '|'; the tokens of a bar share it equally and '.' holds
// the chord before. Qualities: major, m, 7, m7, maj7, dim, aug, sus2, sus4, 5, 6, m6, add9.
// Raises std::invalid_argument naming a chord it cannot read.
std::vector<TChord> ParseChords(const std::string& text, std::uint32_t start,
                                std::uint32_t barTicks);

// The number of bars in a chord text.
int BarCount(const std::string& chords);
