// audio_songs_battle2.cpp: four battle songs: a galloping 6/8 chase, a blues shuffle, a chiptune
// and an orchestral charge.
#include "tools/forge/audio/audio_songbook.h"

// Builds four battle songs as pure data: nothing is played here, and the functions share no state.
// Each one starts from a value-initialised TSongDef and sets tempo and metre, the pitched parts
// and drums, then Sections with melody and chords, and last Form, which strings the sections
// together. The pieces are tied only by text: names in Form repeat names in Sections, and the bars
// of a melody line up with the bars of its chords by position. The compiler checks neither, so an
// edit to one has to be carried to the other by hand.
TSongDef GallopSong() {
    TSongDef song{};
    song.Title = "Cavalry";
    song.Tempo = 168;
    song.Beats = 6;
    song.Unit = 8;
    song.Swing = 50;
    song.Lead = {Gm::Violin, 127, 64, 60, 0, {}};
    // The -12 sits after the pattern list, so the empty braces have to stay as a placeholder for
    // it to reach its own member.
    song.Counter = {Gm::FrenchHorn, 80, 44, 60, 0, {}, -12};
    // One character stands for a sixteenth: a 6/8 bar holds 6 eighths, so these strings and the
    // drum rows are 12 characters long. A change of Beats or Unit means rewriting them.
    song.Harmony = {Gm::Strings, 98, 90, 60, 52, {"..x.x...x.x.", "x.xx.xx.xx.x"}};
    song.Bass = {Gm::Cello, 116, 64, 40, 36, {"1---5-1---5-", "1-1-1-5-5-5-"}};
    song.Drums = {Gm::RoomKit,
                  89,
                  50,
                  49,
                  {{"36 x.....x.....", "38 ......x.....", "42 x.x.x.x.x.x."},
                   {"36 x..x..x..x..", "38 ......X.....", "47 ..x.x...x.x.", "42 x.x.x.x.x.x."}},
                  {"36 x...........", "38 xoxoxo......", "45 ......x.x...", "41 ..........XX"}};
    // Every bar has to fill the metre: "A4e C5e E5e A5q E5e" is 1+1+1+2+1 = 6 eighths, and "C6q.
    // A5q." is 3+3. Adjacent literals are joined by the compiler, so the "| " closing each piece
    // is what keeps its last bar apart from the first bar of the next piece.
    song.Sections = {{"intro", "", "Am | G | F | E"},
                     {"a",
                      "A4e C5e E5e A5q E5e | C6q. A5q. | B5e A5e G5e D5q G5e | B5q. G5q. | "
                      "A5e G5e F5e C5q F5e | A5q G5e F5q E5e | G#5e A5e B5e E5q B5e | G#5q. E5q.",
                      "Am | Am | G | G | F | F | E | E"},
                     {"a2",
                      "A4e C5e E5e A5q E5e | C6q. A5q. | B5e A5e G5e D5q G5e | B5q. G5q. | "
                      "A5e B5e C6e F5q C6e | D6q C6e A5q F5e | G#5e A5e B5e E6q D6e | C6q. A5q.",
                      "Am | Am | G | G | F | Dm | E7 | Am"},
                     {"b",
                      "C5q E5e G5q C6e | C6e B5e A5e G5q. | D5q G5e B5q D6e | D6e C6e B5e G5q. | "
                      "A5q C6e E6q C6e | C6e B5e G#5e A5q. | A5q F5e C6q A5e | B5q. G#5q.",
                      "C | C | G | G | Am | Am | F | E"}};
    // Members are positional and trailing ones are left out where the default will do. An entry
    // that needs the seventh value, such as the closing a2 with its 6, must write out the 1 and
    // the 0 before it as well.
    song.Form = {{"intro", "HB", 1, false},        {"a", "LHB", 1, false},
                 {"a2", "LCHB", 1, true},          {"b", "LHB", 2, false, 1},
                 {"a2", "LCHB", 2, true, 1},       {"intro", "HB", 1, true, 1},
                 {"a", "LHB", 1, false},           {"a2", "LCHB", 1, true},
                 {"b", "LCHB", 2, false, 1, 0, 6}, {"a2", "LCHB", 2, false, 1, 0, 6}};
    return song;
}

// A twelve-bar blues in G, where the a and b sections of the other songs here have eight bars. It
// is also the one song in this file whose Swing is not 50.
TSongDef ShuffleSong() {
    TSongDef song{};
    song.Title = "Dusty Road";
    song.Tempo = 126;
    song.Beats = 4;
    song.Unit = 4;
    song.Swing = 62;
    song.Lead = {Gm::TenorSax, 119, 64, 50, 0, {}};
    song.Counter = {Gm::Trombone, 97, 40, 50, 0, {}, -12};
    song.Harmony = {Gm::DrawbarOrgan, 70, 90, 50, 55, {"....x-.x....x-.x", "x-..x-..x-..x-.."}};
    song.Bass = {Gm::AcousticBass, 84, 64, 30, 31, {"1---3---5---3---", "1---5---8---5---"}};
    song.Drums = {Gm::JazzKit,
                  90,
                  50,
                  0,
                  {{"36 x.......x.......", "38 ....x..o....x...", "51 x.x.x.x.x.x.x.x.",
                    "44 ....x.......x..."},
                   {"36 x.....x.x.......", "38 ....X..o....X.o.", "51 x.x.x.x.x.x.x.x.",
                    "46 ..x...x...x...x."}},
                  {"36 x...............", "38 ....x.o.x.o.XXXX"}};
    // Both sections use these changes, so an edit here reaches both. The pointer refers to a
    // string literal, which lives as long as the program. There are 12 bars, and each melody below
    // needs the same 12.
    const char* changes = "G7 | C7 | G7 | G7 | C7 | C7 | G7 | G7 | D7 | C7 | G7 | D7";
    // Rests take a length too: "G4h. rq" is 3 + 1 = 4 quarters, and without the rest the bar would
    // be a beat short.
    song.Sections = {
        {"intro", "", "G7 | C7 | G7 | D7"},
        {"a",
         "D5e F5e G5e F5e D5q Bb4e G4e | E5q. C5e G4h | D5e F5e G5e F5e D5q B4e G4e | "
         "F5q. D5e G4h | G5e Bb5e C6e Bb5e G5q E5e C5e | Eb5q. E5e C5h | "
         "D5e F5e G5e F5e D5q B4e G4e | G4h. rq | A5q. F#5e D5q C5q | G5q. E5e C5q Bb4q | "
         "B4e D5e G5e B5e D6q B5q | A5h F#5h",
         changes},
        {"b",
         "rq G5e A5e B5e D6e B5q | Bb5q. G5e E5h | rq G5e A5e B5e D6e B5q | A5q. F5e D5h | "
         "rq C6e Bb5e G5e E5e C5q | Bb5q. G5e E5h | D6q. B5e G5q D5q | F5q. E5e D5h | "
         "F#5e A5e C6e A5e F#5q D5q | E5e G5e Bb5e G5e E5q C5q | D5e G5e B5e D6e G5q B4q | "
         "A4h. rq",
         changes}};
    song.Form = {{"intro", "HB", 1, false},       {"a", "LHB", 1, true},
                 {"b", "LHB", 2, true, 1},        {"a", "LCHB", 1, true},
                 {"b", "LCHB", 2, true, 1, 0, 6}, {"a", "LCHB", 2, false, 1, 0, 6}};
    return song;
}

// Centred on F# minor. Section b ends on C#7, the dominant, which pulls towards the F#m opening
// both a and the intro; one of those two follows b in Form except at the very end.
TSongDef ChipSong() {
    TSongDef song{};
    song.Title = "Pixel Siege";
    song.Tempo = 168;
    song.Beats = 4;
    song.Unit = 4;
    song.Swing = 50;
    song.Lead = {Gm::SquareLead, 63, 64, 40, 0, {}};
    // The three-note cycle does not divide the bar: 5 x 3 + 1 = 16, so the 1 falls on steps 1, 4,
    // 7, 10, 13 and 16 and drifts against the beat.
    song.Counter = {Gm::SawLead, 53, 36, 40, 60, {"1231231231231231"}};
    song.Harmony = {Gm::SynthStrings, 39, 92, 60, 54, {"x-------x-------"}};
    song.Bass = {Gm::SynthBass2, 79, 64, 20, 30, {"1.1.8.1.1.8.1.8.", "1.8.1.8.1.8.1.8."}};
    song.Drums = {Gm::ElectronicKit,
                  90,
                  40,
                  49,
                  {{"36 x.....x...x.....", "38 ....X.......X...", "42 x.x.x.x.x.x.x.x."},
                   {"36 x.....x...x.x...", "38 ....X..o.o..X..o", "42 xoxoxoxoxoxoxoxo"}},
                  {"36 x.......x.......", "38 ....x.x.XxXxXXXX"}};
    // The E#6 in the last bar of b is the third of C#7, spelled to fit the chord; it sounds as F6.
    song.Sections = {
        {"intro", "", "F#m | D | E | E"},
        {"a",
         "F#5e A5e C#6e A5e F#5e A5e C#6e E6e | F#6q. E6e D6q A5q | "
         "E6e C#6e A5e C#6e E6e C#6e A5e E5e | G#5q. A5e B5h | "
         "F#5e A5e C#6e A5e F#5e A5e C#6e F#6e | A6q. F#6e D6q F#6q | "
         "E6e D#6e E6e F#6e G#6q E6q | B5h. rq",
         "F#m | D | A | E | F#m | D | E | E"},
        {"b",
         "D6e C#6e B5e F#5e D6e C#6e B5e F#5e | E6e C#6e G#5e C#6e E6e C#6e G#5e C#6e | "
         "F#6e E6e D6e A5e F#6e E6e D6e A5e | G#6e F#6e E6e B5e G#6q B6q | "
         "F#6q D6e B5e F#6q D6e B5e | G#6q E6e C#6e G#6q E6e C#6e | A6q F#6e D6e A6q F#6e D6e | "
         "G#6q. E#6e C#6q B5q",
         "Bm | C#m | D | E | Bm | C#m | D | C#7"}};
    song.Form = {{"intro", "CHB", 1, false}, {"a", "LCB", 1, true},
                 {"b", "LCB", 2, true},      {"a", "LCHB", 1, true, 1},
                 {"b", "LCHB", 2, true, 1},  {"intro", "CB", 1, true},
                 {"a", "LCHB", 2, true, 1},  {"b", "LCHB", 2, false, 1, 0, 6}};
    return song;
}

// In D minor. Sections a and a2 share their first five melody bars, then part: a stops on the
// dominant A and stays open, while a2 goes through A7 to Dm and closes. That is why Form puts a
// before a2 and finishes on a2.
TSongDef OrchestraSong() {
    TSongDef song{};
    song.Title = "Last Stand";
    song.Tempo = 138;
    song.Beats = 4;
    song.Unit = 4;
    song.Swing = 50;
    song.Lead = {Gm::BrassSection, 100, 64, 80, 0, {}};
    song.Counter = {Gm::Choir, 80, 40, 90, 57, {"x-------x-------"}};
    song.Harmony = {Gm::Strings, 107, 80, 70, 50, {"1213121312131213", "x.x.x.x.x.x.x.x."}};
    song.Bass = {Gm::Contrabass, 113, 64, 50, 33, {"1.1.1.1.1.1.1.1.", "1-1-1-1-1-1-5-5-"}};
    // Grooves may differ in their number of rows, three in the first and four in the second. Row
    // length is what has to agree: 16 steps for a 4/4 bar.
    song.Drums = {Gm::PowerKit,
                  83,
                  70,
                  49,
                  {{"36 x.....x.x.......", "41 x..x..x.x..x..x.", "38 ....X.......X..."},
                   {"36 x.....x.x.......", "45 ..x...x...x...x.", "38 ....X.......X...",
                    "42 x.x.x.x.x.x.x.x."}},
                  {"36 x.......x.......", "38 xoxoxoxo........", "43 ........XxXx....",
                   "41 ............XXXX"}};
    song.Sections = {
        {"intro", "", "Dm | Dm | Bb | A"},
        {"a",
         "D5h. A4q | Bb4q. D5e F5h | E5q. F5e G5q E5q | D5w | A5h. F5q | F5q. D5e Bb4h | "
         "G5q. A5e Bb5q G5q | A5w",
         "Dm | Bb | C | Dm | Dm | Bb | Gm | A"},
        {"a2",
         "D5h. A4q | Bb4q. D5e F5h | E5q. F5e G5q E5q | D5w | A5h. F5q | F5q. G5e A5q Bb5q | "
         "G5q. F5e E5q C#5q | D5w",
         "Dm | Bb | C | Dm | Dm | Bb | A7 | Dm"},
        {"b",
         "C5q F5q A5h | G5q. E5e C5h | D5q F5q Bb5h | A5w | Bb5q. A5e G5q D5q | F5q. E5e D5q A4q | "
         "G5q. F5e Eb5q Bb4q | C#5h E5h",
         "F | C | Bb | F | Gm | Dm | Eb | A"}};
    song.Form = {{"intro", "HB", 1, false},        {"a", "LHB", 1, false},
                 {"a2", "LCHB", 1, true},          {"b", "LCHB", 2, false, 1},
                 {"a2", "LCHB", 2, true, 1, 0, 6}, {"intro", "HB", 1, true, 1},
                 {"b", "LCHB", 2, false, 1},       {"a2", "LCHB", 2, false, 1, 0, 8}};
    return song;
}
