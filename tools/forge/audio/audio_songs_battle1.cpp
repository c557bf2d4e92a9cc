// audio_songs_battle1.cpp: four battle songs: a guitar rock tune, a folk dance, an electronic
// track and a brass march.
#include "tools/forge/audio/audio_songbook.h"

// Builds four songs as plain data for the arranger, with no playing or checking done here. Each
// function fills a zeroed TSongDef with tempo and metre, four voices, drums, named sections and
// the form, then returns it by value. The form finds sections by name, so a renamed section must
// be renamed in its parts too, and grooves by a number starting at 1, so inserting a groove shifts
// the numbers after it. A change of metre means rewriting patterns, grooves and melodies together.
TSongDef RockSong() {
    TSongDef song{};
    song.Title = "Steel Rain";
    song.Tempo = 144;
    song.Beats = 4;
    song.Unit = 4;
    song.Swing = 50;
    song.Lead = {Gm::OverdrivenGuitar, 114, 64, 50, 0, {}};
    song.Counter = {Gm::RockOrgan, 88, 40, 50, 52, {"x-------x-------"}};
    // Power chords have no third, so one pattern suits both major and minor. Low 40 is E2, which
    // puts Em at 40, 47, 52. The first pattern cuts each eighth short; the second lets chords ring
    // for 8, 4, 2 and 2 steps.
    song.Harmony = {Gm::DistortionGuitar, 70, 90, 40, 40, {"p.p.p.p.p.p.p.p.", "p-------p---p-p-"}};
    song.Bass = {Gm::PickedBass, 94, 64, 20, 28, {"1-1-1-1-1-1-1-1-", "1-1-1-1-5-5-8-5-"}};
    // The fill runs down the toms on steps 8 to 11 and ends in four snare accents on 12 to 15,
    // leading into the next part. It has no hi-hat line, so the hi-hat stops for that bar.
    song.Drums = {Gm::PowerKit,
                  90,
                  40,
                  49,
                  {{"36 x.....x.x.......", "38 ....X.......X...", "42 x.x.x.x.x.x.x.x."},
                   {"36 x...x.x.x...x.x.", "38 ....X.......X...", "46 ..x...x...x...x.",
                    "42 x...x...x...x..."},
                   {"36 x.......x.......", "38 ....X.......X...", "42 x.x.x.x.x.x.x.x."}},
                  {"36 x.....x.x.......", "38 ....X.......XXXX", "50 ........X.......",
                   "47 .........X......", "45 ..........X.....", "43 ...........X...."}};
    // Closing rests are part of the length: the chorus ends "F#5h. rq" to make 1440 + 480 = 1920
    // ticks. Without the rest its melody would fall a quarter short of its eight bars of chords,
    // and ComposeSong would refuse it.
    song.Sections = {
        {"intro", "", "Em | Em | C | D"},
        {"verse",
         "E5e E5e G5e A5e B5q A5e G5e | E5q. D5e E5h | G5e G5e A5e B5e C6q B5e A5e | "
         "A5q. F#5e D5h | E5e E5e G5e A5e B5q D6e B5e | B5q. G5e E5h | C6q B5q A5q G5q | "
         "F#5h D#5h",
         "Em | Em | C | D | Em | Em | C | B7"},
        {"chorus",
         "G5q. G5e E5q G5q | A5q. A5e F#5q A5q | B5h. G5q | B5e A5e G5e F#5e E5h | "
         "G5q. G5e E5q G5q | A5q. B5e C6q D6q | D#6h B5q A5q | F#5h. rq",
         "C | D | Em | Em | C | D | B7 | B7"},
        {"solo",
         "A5s B5s C6e B5e A5e E5q C5q | B4e E5e G5e B5e E6h | C6e B5e A5e G5e A5q E5q | "
         "D#5e F#5e A5e B5e D#6h | A5s B5s C6e B5e A5e E5q C5q | G5e F#5e E5e D5e E5h | "
         "C5e E5e G5e C6e E6q D6q | B5h. rq",
         "Am | Em | Am | B7 | Am | Em | C | B7"}};
    // The solo and the last chorus play 6 louder in velocity. The form runs 4 + 6 * 8 = 52 bars,
    // or 208 quarters, about 87 seconds at 144.
    song.Form = {{"intro", "HB", 3, false},           {"verse", "LHB", 1, true},
                 {"chorus", "LCHB", 2, true, 1},      {"verse", "LHB", 1, true},
                 {"chorus", "LCHB", 2, true, 1},      {"solo", "LCHB", 1, true, 0, 0, 6},
                 {"chorus", "LCHB", 2, true, 1, 0, 6}};
    return song;
}

TSongDef FolkDanceSong() {
    TSongDef song{};
    song.Title = "Village Dance";
    song.Tempo = 160;
    // Two quarters make a bar of 960 ticks, so patterns and groove lines here are 8 steps long,
    // not 16.
    song.Beats = 2;
    song.Unit = 4;
    song.Swing = 50;
    song.Lead = {Gm::Accordion, 127, 64, 40, 0, {}};
    // The banjo has no patterns because its last value, -12, makes it double the melody an octave
    // down. It sounds only in parts that list C.
    song.Counter = {Gm::Banjo, 122, 40, 40, 0, {}, -12};
    // The first pattern strikes on steps 2 and 6, between the bass notes on 0 and 4, which gives
    // the dance its off-beat.
    song.Harmony = {Gm::PizzicatoStrings, 64, 88, 50, 55, {"..x...x.", "x.x.x.x."}};
    song.Bass = {Gm::Tuba, 124, 64, 30, 33, {"1...5...", "1.5.1.5."}};
    song.Drums = {Gm::RoomKit,
                  80,
                  40,
                  49,
                  {{"36 x...x...", "38 ..x...x.", "54 x.x.x.x."},
                   {"36 x...x...", "38 ..X...X.", "54 xoxoxoxo", "42 ..x...x."}},
                  {"36 x.......", "38 X.X.XXXX"}};
    song.Sections = {
        {"intro", "", "Dm | A | Dm | A"},
        {"a",
         "A4e D5e D5e E5e | F5e E5e D5q | C#5e D5e E5e C#5e | A4q E5q | E5e F5e G5e E5e | "
         "C#5e D5e E5q | F5e E5e D5e F5e | A5q D5q | A5e A5e A5e G5e | F5e G5e A5q | "
         "Bb5e A5e G5e Bb5e | G5q D5q | F5e E5e D5e F5e | E5e D5e C#5e E5e | D5e F5e A5e F5e | "
         "D5q rq",
         "Dm | Dm | A | A | A7 | A | Dm | Dm | Dm | Dm | Gm | Gm | Dm | A | Dm | Dm"},
        {"b",
         "C5s D5s E5s F5s A5q | A5e G5e F5q | G5s A5s G5s F5s E5q | E5e D5e C5q | "
         "G4e C5e E5e G5e | Bb5q G5q | A5e G5e F5e A5e | C6q F5q | D6s C6s Bb5s A5s Bb5q | "
         "F5e G5e F5e D5e | C6s Bb5s A5s G5s A5q | F5e E5e F5q | G5e Bb5e D6e Bb5e | "
         "A5e C#6e E6e C#6e | D6e A5e F5e A5e | E5q A4q",
         "F | F | C | C | C | C7 | F | F | Bb | Bb | F | F | Gm | A | Dm | A"}};
    // Section b ends on A, which pulls back to the Dm that opens a. The form closes with a, so the
    // song ends on its home chord, and that last part has no fill because nothing follows it.
    song.Form = {{"intro", "HB", 1, false},       {"a", "LHB", 1, true},
                 {"a", "LCHB", 2, true, 1},       {"b", "LHB", 1, true},
                 {"b", "LCHB", 2, true, 1, 0, 4}, {"a", "LCHB", 2, true, 1},
                 {"b", "LHB", 1, true},           {"a", "LCHB", 2, false, 1, 0, 6}};
    return song;
}

TSongDef ElectroSong() {
    TSongDef song{};
    song.Title = "Voltage";
    song.Tempo = 128;
    song.Beats = 4;
    song.Unit = 4;
    song.Swing = 50;
    song.Lead = {Gm::SawLead, 54, 64, 60, 0, {}};
    // The digits break the chord into single tones, bottom, third, second, third: in eighths for
    // variant 0, in sixteenths for variant 1.
    song.Counter = {Gm::SquareLead, 56, 30, 60, 60, {"1.3.2.3.1.3.2.3.", "1323132313231323"}};
    // The first pattern places chords on steps 2, 6, 10 and 14, between the kicks on 0, 4, 8 and
    // 12. The second groups the bar as 6 + 6 + 4 steps, twice the 3 + 3 + 2 that opens the melody
    // of section a.
    song.Harmony = {Gm::PolySynth, 59, 98, 60, 55, {"..x-..x-..x-..x-", "x-----x-----x---"}};
    song.Bass = {Gm::SynthBass, 89, 64, 20, 36, {"1.8.1.8.1.8.1.8.", "1-.11-.11-.11-.1"}};
    song.Drums = {Gm::Tr808Kit,
                  72,
                  40,
                  49,
                  {{"36 X...x...x...x...", "39 ....x.......x...", "42 xo..xo..xo..xo..",
                    "46 ..x...x...x...x."},
                   {"36 x...x...x...x...", "42 xo..xo..xo..xo.."}},
                  {"36 x...x...x...x...", "39 ....x...x.x.xxxx"}};
    song.Sections = {
        {"break", "", "Cm | Ab | Fm | G"},
        {"a",
         "C5e. Eb5e. G5e Bb5q G5e re | Ab5e. G5e. Eb5e C5h | Bb4e. Eb5e. G5e Bb5q G5e re | "
         "F5e. D5e. Bb4e D5h | C5e. Eb5e. G5e C6q Bb5e G5e | Ab5e. G5e. F5e Eb5h | "
         "F5e. Ab5e. C6e Ab5q F5e re | G5e. B5e. D6e B5h",
         "Cm | Ab | Eb | Bb | Cm | Ab | Fm | G"},
        {"b",
         "Eb6q Eb6e C6e Eb6q Ab5q | D6q D6e Bb5e D6q F5q | G5e G5e C6e G5e Eb6q. C6e | C6h. rq | "
         "Eb6q Eb6e C6e Eb6q Ab5q | F6q F6e D6e Bb5q D6q | D6q. B5e G5q B5q | D6h rh",
         "Ab | Bb | Cm | Cm | Ab | Bb | G | G"}};
    // The break leaves out lead and harmony and uses the groove without clap or open hi-hat, so
    // the return of section a sounds fuller. Its second pass adds a fill.
    song.Form = {{"break", "CB", 2, false},  {"a", "LCHB", 1, false},
                 {"a", "LCHB", 1, true, 1},  {"b", "LCHB", 1, true, 1},
                 {"break", "CB", 2, true},   {"a", "LHB", 1, false},
                 {"b", "LCHB", 1, false, 1}, {"b", "LCHB", 1, true, 1, 0, 6}};
    return song;
}

TSongDef MarchSong() {
    TSongDef song{};
    song.Title = "Forward March";
    song.Tempo = 120;
    song.Beats = 4;
    song.Unit = 4;
    song.Swing = 50;
    song.Lead = {Gm::Trumpet, 127, 64, 60, 0, {}};
    song.Counter = {Gm::Piccolo, 82, 84, 60, 0, {}, 12};
    // The horns answer on beats 2 and 4 (steps 4 and 12), while the tuba's first pattern takes
    // beats 1 and 3.
    song.Harmony = {Gm::FrenchHorn, 99, 44, 60, 53, {"....x-......x-.."}};
    song.Bass = {Gm::Tuba, 114, 64, 40, 34, {"1-......5-......", "1-......1-..5-.."}};
    song.Drums = {Gm::OrchestraKit,
                  95,
                  60,
                  49,
                  {{"36 x.......x.......", "38 X.o.x.o.X.o.xoxo"},
                   {"36 x.......x.......", "38 ....x.......x...", "42 ..x...x...x...x."}},
                  {"36 x.......x.......", "38 XoooXoooXoXoXXXX"}};
    // In a2, Bb/F puts F in the bass one bar early, so the bass already stands on the root of the
    // F7 that follows. The trio moves to Eb with longer notes.
    song.Sections = {
        {"intro", "", "Bb | F7 | Bb | F7"},
        {"a",
         "F4q Bb4e. C5s D5q Bb4q | F5q. D5e Bb4h | C5q C5e. D5s Eb5q C5q | D5h Bb4h | "
         "G5q G5e. F5s Eb5q G5q | F5q D5e. Eb5s F5q D5q | C5q. D5e Eb5q A4q | Bb4h rh",
         "Bb | Bb | F7 | Bb | Eb | Bb | F7 | Bb"},
        {"a2",
         "D5q G5e. A5s Bb5q G5q | D5q. Bb4e G4h | A4q A4e. Bb4s C5q F#5q | G5h D5h | "
         "Eb5q G5e. F5s Eb5q Bb4q | D5q F5e. Eb5s D5q Bb4q | C5q. Eb5e A4q C5q | Bb4h rh",
         "Gm | Gm | D7 | Gm | Eb | Bb/F | F7 | Bb"},
        {"trio",
         "G5h. Bb5q | Bb5q. G5e Eb5h | F5h. Ab5q | Ab5q. F5e D5h | Bb4q D5q F5q Ab5q | "
         "Bb5q. Ab5e F5q D5q | Eb5q G5q Bb5q G5q | Eb5h rh",
         "Eb | Eb | Bb7 | Bb7 | Bb7 | Bb7 | Eb | Eb"}};
    // Repeats grow by adding the piccolo and raising the level by 4 or 6; the last a and a2 keep
    // the piccolo but return to level 0. Only the trio uses the lighter second groove and variant
    // 1.
    song.Form = {{"intro", "HB", 1, true},
                 {"a", "LHB", 1, false},
                 {"a2", "LHB", 1, true},
                 {"a", "LCHB", 1, false, 0, 0, 4},
                 {"a2", "LCHB", 1, true, 0, 0, 4},
                 {"trio", "LHB", 2, false, 1},
                 {"trio", "LCHB", 2, true, 1, 0, 6},
                 {"a", "LCHB", 1, false},
                 {"a2", "LCHB", 1, false}};
    return song;
}
