// audio_songs_calm.cpp: the title-screen songs (a pastoral waltz and an evening ballad) and the
// stately hymn of the records table.
#include "tools/forge/audio/audio_songbook.h"

// Fills three song definitions, one in 3/4 and two in 4/4, with no calculation and no state shared
// between them. The step grid follows from the metre, 12 steps a bar in 3/4 and 16 in 4/4, and the
// patterns and drum rows are cut to whole bars of it. Sections a, a2 and b are eight bars long and
// pair a melody with one chord a bar; Form then orders them by name, with a set of part letters
// for each pass. All three songs end on a2, whose last chord is the home chord.
TSongDef FieldSong() {
    TSongDef song{};
    song.Title = "In the Field";
    song.Tempo = 100;
    song.Beats = 3;
    song.Unit = 4;
    song.Swing = 50;
    song.Lead = {Gm::Flute, 100, 64, 60, 0, {}};
    // This pattern covers 24 steps, two 3/4 bars, so it has one x where the other parts begin
    // afresh in each bar.
    song.Counter = {Gm::SlowStrings, 68, 40, 80, 50, {"x-----------------------"}};
    song.Harmony = {Gm::NylonGuitar, 109, 88, 50, 52, {"1.2.3.2.3.2.", "1.3.2.3.1.3."}};
    song.Bass = {Gm::AcousticBass, 95, 64, 30, 38, {"1-------5---"}};
    song.Drums = {Gm::BrushKit,
                  85,
                  50,
                  0,
                  {{"36 x...........", "38 ....o...o...", "42 ..o...o...o."},
                   {"36 x.......x...", "38 ....o...o..o", "51 x...x...x..."}},
                  {"36 x...........", "38 ....o.o.o.oo"}};
    // Bars add up to three quarters: "F5q. E5e D5q" is 1.5 + 0.5 + 1. Sections a and a2 share
    // their first five bars; a then rests on A, and a2 turns through A7 to Dm.
    song.Sections = {
        {"intro", "", "Dm | Bb | Gm | A"},
        {"a",
         "A4q D5q E5q | F5q. E5e D5q | E5q C5q G4q | A4h. | Bb4q D5q F5q | G5q. F5e E5q | "
         "E5q C#5q A4q | A4h.",
         "Dm | Bb | C | F | Bb | Gm | A | A"},
        {"a2",
         "A4q D5q E5q | F5q. E5e D5q | E5q C5q G4q | A4h. | Bb4q D5q F5q | G5q. A5e Bb5q | "
         "A5q. G5e E5q | D5h.",
         "Dm | Bb | C | F | Bb | Gm | A7 | Dm"},
        {"b",
         "C5q F5q A5q | G5h E5q | F5q. E5e D5q | C5h. | D5q F5q Bb5q | A5q. G5e F5q | "
         "Bb5q. A5e G5q | E5h.",
         "F | C | Dm | Am | Bb | F | Gm | A"}};
    // The zeros in the last entry are there only to reach the seventh value, as the members are
    // filled by position.
    song.Form = {{"intro", "CHB", 0, false},       {"a", "LHB", 1, false},
                 {"a2", "LCHB", 1, true},          {"b", "LCHB", 2, false, 1},
                 {"a2", "LCHB", 1, true},          {"b", "LCHB", 2, false, 1, 0, 6},
                 {"a2", "LCHB", 1, false, 0, 0, 6}};
    return song;
}

// In E minor. Here a and a2 share all eight chords and their first four melody bars, so a change
// to the harmony or the opening of one usually belongs in the other as well.
TSongDef EveningSong() {
    TSongDef song{};
    song.Title = "Evening City";
    song.Tempo = 80;
    song.Beats = 4;
    song.Unit = 4;
    song.Swing = 50;
    song.Lead = {Gm::Clarinet, 100, 64, 70, 0, {}};
    song.Counter = {Gm::WarmPad, 60, 44, 90, 52, {"x---------------"}};
    song.Harmony = {Gm::Harp, 96, 84, 70, 55, {"1.2.3.2.1.2.3.2.", "1232123212321232"}};
    song.Bass = {Gm::FretlessBass, 79, 64, 40, 40, {"1-------5-------", "1-----5-1-----5-"}};
    song.Drums = {Gm::JazzKit,
                  80,
                  50,
                  0,
                  {{"36 x.......x.......", "37 ....o.......o...", "42 o.o.o.o.o.o.o.o."},
                   {"36 x.......x.x.....", "37 ....x.......x...", "51 x.o.x.o.x.o.x.o."}},
                  {"36 x.......x.......", "37 ....x.......x.o."}};
    // A slash names the bass note under a chord. D/F# and G/B let the bass walk down by step, G F#
    // E at the start of b and C B A near its end; plain D and G would make it leap.
    song.Sections = {
        {"intro", "", "Em | C | Am | B7"},
        {"a",
         "B4q. E5e G5q F#5q | E5h. C5q | D5q. F#5e A5h | G5h B4h | C5q. E5e G5q E5q | A5h. G5q | "
         "F#5q. D#5e B4q A5q | G5h. F#5q",
         "Em | Am | D | G | C | Am | B7 | Em"},
        {"a2",
         "B4q. E5e G5q F#5q | E5h. C5q | D5q. F#5e A5h | G5h B4h | E5q. G5e C6q B5q | "
         "A5q. C6e A5q E5q | D#5q. F#5e A5q F#5q | E5w",
         "Em | Am | D | G | C | Am | B7 | Em"},
        {"b",
         "D5q G5q B5q. A5e | A5h F#5h | G5q. F#5e E5q B4q | D5w | E5q. D5e C5q E5q | D5h B4h | "
         "C5q. B4e A4q C5q | B4h D#5h",
         "G | D/F# | Em | Bm | C | G/B | Am | B7"}};
    song.Form = {{"intro", "CHB", 0, false},
                 {"a", "LHB", 1, false},
                 {"a2", "LCHB", 1, true},
                 {"b", "LCHB", 2, false, 1},
                 {"a2", "LCHB", 2, false, 1, 0, 4}};
    return song;
}

// In B flat major and the slowest of the three. Its a and a2 agree for six bars; a ends open on
// F7, and a2 resolves F7 to Bb.
TSongDef RecordsSong() {
    TSongDef song{};
    song.Title = "Hall of Honour";
    song.Tempo = 72;
    song.Beats = 4;
    song.Unit = 4;
    song.Swing = 50;
    song.Lead = {Gm::FrenchHorn, 105, 64, 80, 0, {}};
    song.Counter = {Gm::Trombone, 106, 44, 80, 0, {}, -12};
    song.Harmony = {Gm::Strings, 80, 84, 90, 53, {"x-------x-------", "x---x---x---x---"}};
    song.Bass = {Gm::Tuba, 83, 64, 60, 34, {"1-------5-------", "1---5---1---5---"}};
    song.Drums = {Gm::OrchestraKit,
                  70,
                  90,
                  57,
                  {{"35 x.......x.......", "38 ............oooo"},
                   {"35 x.......x.......", "38 ....x.......xooo"}},
                  {"35 x.......x.......", "38 oooooooooooxxxxX"}};
    // A bar may hold two chords: "Bb/F F" is the third bar of the intro, which has four bars but
    // five chord names. Lengths therefore have to be counted by the | marks and not by chords.
    song.Sections = {
        {"intro", "", "Bb | Eb | Bb/F F | F7"},
        {"a",
         "F4q Bb4q. C5e D5q | C5h A4q F4q | G4q. A4e Bb4q D5q | Eb5h. Bb4q | D5q. C5e Bb4q F5q | "
         "G5h Eb5q G5q | F5q. Eb5e D5q C5q | C5h A4h",
         "Bb | F/A | Gm | Eb | Bb/F | Eb | F | F7"},
        {"a2",
         "F4q Bb4q. C5e D5q | C5h A4q F4q | G4q. A4e Bb4q D5q | Eb5h. Bb4q | D5q. C5e Bb4q F5q | "
         "G5h Eb5q G5q | F5q. Eb5e C5q A4q | Bb4w",
         "Bb | F/A | Gm | Eb | Bb/F | Eb | F7 | Bb"},
        {"b",
         "G5q. F5e Eb5q Bb4q | F5h D5h | C5q. D5e F5q A5q | Bb5h. G5q | G5q. F5e Eb5q G5q | "
         "F5h D5h | Eb5q. D5e C5q Eb5q | F5h C5h",
         "Eb | Bb | F | Gm | Eb | Bb/D | Cm7 | F"}};
    // The parts enter in turn: H and B alone, then L, then C, so all four letters first appear
    // together at a2.
    song.Form = {{"intro", "HB", 1, false},
                 {"a", "LHB", 1, false},
                 {"a2", "LCHB", 1, true},
                 {"b", "LCHB", 2, false, 1},
                 {"a2", "LCHB", 2, true, 1, 0, 8}};
    return song;
}
