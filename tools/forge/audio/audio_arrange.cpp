// audio_arrange.cpp: turns a written song into notes for each voice and then into a MIDI file.
#include "tools/forge/audio/audio_arrange.h"

#include "tools/forge/audio/audio_score.h"
#include "tools/forge/audio/smf_writer.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace {

// Builds a song in two stages. File walks the form part by part, and ArrangePart appends each
// part's notes to the five voices and moves End forward. While parts are being arranged, a note's
// Velocity holds only an offset; Accent later turns it into the real value. Accent must run before
// Swing, because it judges the beat by note starts that have not been shifted yet. Only then are
// the voices written as tracks of a MIDI file.
constexpr int DrumChannel = 9;
// A short breath between repeated strikes of the accompaniment.
constexpr std::uint32_t Gap = 10;

// One part of the form placed on the time line, in ticks; End is exclusive and is where the next
// part starts. Part points into the song and does not own it.
struct TSpan {
    std::uint32_t Start, End;
    const TPartDef* Part;
    std::vector<TChord> Chords;
};

// Voicing holds the keys of the last chord struck and is kept across parts, so the next chord can
// be placed close to it.
struct TVoiceNotes {
    std::vector<TNote> Notes;
    std::vector<int> Voicing;
};

class TArranger {
public:
    explicit TArranger(const TSongDef& song);
    std::vector<std::uint8_t> File();

private:
    // Only a reference, so the song must outlive the arranger.
    const TSongDef& Song;
    std::uint32_t BarTicks;
    std::uint32_t BeatTicks;
    // The tick at which the next part begins; after the last part it is the length of the song.
    std::uint32_t End = 0;
    TVoiceNotes Lead, Counter, Harmony, Bass, Drums;

    void ArrangePart(const TPartDef& part);
    std::uint32_t Melody(const TSectionDef& section, std::uint32_t start, int shift,
                         std::vector<TNote>* notes) const;
    void ChordVoice(const TSpan& span, const TVoiceDef& voice, bool bass, TVoiceNotes& out);
    void Strike(const TChord& chord, char kind, std::uint32_t start, std::uint32_t end,
                const TVoiceDef& voice, bool bass, TVoiceNotes& out);
    struct TDrumLine {
        int Key;
        std::string Hits;
    };
    void DrumPart(const TSpan& span);
    std::vector<TDrumLine> DrumLines(const std::vector<std::string>& lines) const;
    void DrumBar(const std::vector<TDrumLine>& lines, std::uint32_t bar, std::uint32_t barIndex);
    void Accent(std::vector<TNote>& notes, int base) const;
    void CheckBars(const std::string& pattern) const;
    void Swing(std::vector<TNote>& notes) const;
    TSmfTrack Track(const char* name, const TVoiceDef& voice, int channel,
                    const std::vector<TNote>& notes) const;
};

// The chords must be sorted by start, and the first must not start after tick, or there is no
// element to step back to. A chord counts from its own start tick on.
const TChord& ChordAt(const std::vector<TChord>& chords, std::uint32_t tick) {
    auto after = std::upper_bound(chords.begin(), chords.end(), tick,
                                  [](std::uint32_t t, const TChord& c) { return t < c.Start; });
    return *std::prev(after);
}

int KeyAtOrAbove(int low, int pitchClass) {
    // The second + 12 is needed because % can be negative in C++: low 48 and pitch class 7 give
    // -41 % 12 = -5, then 7, so key 55.
    return low + ((pitchClass - low) % 12 + 12) % 12;
}

// The chord stacked upwards from low, in the inversion that moves least from the last voicing.
std::vector<int> Voicing(const TChord& chord, int low, const std::vector<int>& previous) {
    std::vector<int> best;
    int bestCost = 0;
    // Each round puts another chord tone at the bottom and stacks the others above it in strictly
    // rising order.
    for (std::size_t r = 0; r < chord.Tones.size(); ++r) {
        std::vector<int> keys;
        for (std::size_t i = 0; i < chord.Tones.size(); ++i) {
            int pc = chord.Tones[(r + i) % chord.Tones.size()];
            keys.push_back(keys.empty() ? KeyAtOrAbove(low, pc)
                                        : KeyAtOrAbove(keys.back() + 1, pc));
        }
        int cost = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // With no earlier voicing, the targets are 7, 10, 13 and so on above low. For tones 0,
            // 4, 7 and low 48 the three inversions cost 19, 7 and 5, so 55, 60, 64 wins. Otherwise
            // each key is compared with its predecessor, and extra tones with the previous top
            // key.
            cost += previous.empty()
                        ? std::abs(keys[i] - low - 7 - 3 * static_cast<int>(i))
                        : std::abs(keys[i] - previous[std::min(i, previous.size() - 1)]);
        }
        if (best.empty() || cost < bestCost) {
            best = keys;
            bestCost = cost;
        }
    }
    return best;
}

// Degrees the chord lacks fall back to tones it has: '7' on a triad becomes the root an octave up,
// and '3' on a single tone becomes the root. Other characters play the chord's own bass note,
// which need not be its root. The chord needs at least one tone.
int BassKey(const TChord& chord, char degree, int low) {
    int root = KeyAtOrAbove(low, chord.Tones[0]);
    switch (degree) {
    case '3':
        return KeyAtOrAbove(low, chord.Tones[1 % chord.Tones.size()]);
    case '5':
        return KeyAtOrAbove(low, chord.Tones.size() > 2 ? chord.Tones[2] : chord.Tones.back());
    case '7':
        return chord.Tones.size() > 3 ? KeyAtOrAbove(low, chord.Tones[3]) : root + 12;
    case '8':
        return root + 12;
    default:
        return KeyAtOrAbove(low, chord.Bass);
    }
}

// Deterministic small spread of velocities, so repeated notes do not sound machine-stamped.
int Jitter(std::uint32_t tick, int key) {
    // Unsigned arithmetic wraps without harm here, and the result lies between -3 and 3.
    std::uint32_t h = tick * 2654435761u ^ static_cast<std::uint32_t>(key) * 40503u;
    h ^= h >> 15;
    return static_cast<int>(h % 7) - 3;
}

// In 6/8 a bar is three quarters long and the beat a dotted quarter, so there are two beats. In
// 3/4 the bar is just as long, but the beat is a quarter and there are three.
TArranger::TArranger(const TSongDef& song)
    : Song(song), BarTicks(TicksPerQuarter * 4 * static_cast<std::uint32_t>(song.Beats) /
                           static_cast<std::uint32_t>(song.Unit)),
      BeatTicks(song.Unit == 8 && song.Beats % 3 == 0
                    ? TicksPerQuarter * 3 / 2
                    : TicksPerQuarter * 4 / static_cast<std::uint32_t>(song.Unit)) {}

// With a null notes pointer this only measures: it returns the end tick and stores nothing.
std::uint32_t TArranger::Melody(const TSectionDef& section, std::uint32_t start, int shift,
                                std::vector<TNote>* notes) const {
    std::vector<TNote> parsed;
    std::uint32_t end = ParseMelody(section.Melody, start, shift, BarTicks, parsed);
    if (notes != nullptr) {
        notes->insert(notes->end(), parsed.begin(), parsed.end());
    }
    return end;
}

void TArranger::ArrangePart(const TPartDef& part) {
    auto section = std::find_if(Song.Sections.begin(), Song.Sections.end(),
                                [&](const TSectionDef& s) { return s.Name == part.Section; });
    if (section == Song.Sections.end()) {
        throw std::invalid_argument(Song.Title + ": no section " + part.Section);
    }
    auto bars = static_cast<std::uint32_t>(BarCount(section->Chords));
    TSpan span{End, End + bars * BarTicks, &part, ParseChords(section->Chords, End, BarTicks)};
    // The length is checked before a single note of the part is stored. A melody shorter or longer
    // than its chords would put the voices out of step from here on.
    if (!section->Melody.empty() && Melody(*section, End, 0, nullptr) != span.End) {
        throw std::invalid_argument(Song.Title + ": melody and chords of " + section->Name +
                                    " differ in length");
    }
    std::vector<TVoiceNotes*> voices{&Lead, &Counter, &Harmony, &Bass, &Drums};
    std::vector<std::size_t> marks;
    for (TVoiceNotes* voice : voices) {
        // Remembers how many notes each voice had, so that Level below is added to this part's
        // notes only.
        marks.push_back(voice->Notes.size());
    }
    auto plays = [&](char voice) { return part.Voices.find(voice) != std::string::npos; };
    if (plays('L') && !section->Melody.empty()) {
        Melody(*section, End, part.Shift, &Lead.Notes);
    }
    // A nonzero Double makes the counter voice repeat the melody shifted by that amount, and it
    // rests where the section has no melody. With zero it plays chord patterns instead.
    if (plays('C') && Song.Counter.Double != 0 && !section->Melody.empty()) {
        Melody(*section, End, part.Shift + Song.Counter.Double, &Counter.Notes);
    } else if (plays('C') && Song.Counter.Double == 0) {
        ChordVoice(span, Song.Counter, false, Counter);
    }
    if (plays('H')) {
        ChordVoice(span, Song.Harmony, false, Harmony);
    }
    if (plays('B')) {
        ChordVoice(span, Song.Bass, true, Bass);
    }
    DrumPart(span);
    for (std::size_t v = 0; v < voices.size(); ++v) {
        for (std::size_t i = marks[v]; i < voices[v]->Notes.size(); ++i) {
            voices[v]->Notes[i].Velocity += part.Level;
        }
    }
    End = span.End;
}

// Reads the pattern one step at a time, starting afresh with each part: '.' rests, '-' holds, and
// anything else strikes. A note is written only when it ends, because its length is not known
// earlier.
void TArranger::ChordVoice(const TSpan& span, const TVoiceDef& voice, bool bass, TVoiceNotes& out) {
    if (voice.Patterns.empty()) {
        return;
    }
    const std::string& pattern =
        voice.Patterns[static_cast<std::size_t>(span.Part->Variant) % voice.Patterns.size()];
    CheckBars(pattern);
    const TChord* held = nullptr;
    char kind = '.';
    std::uint32_t since = span.Start;
    for (std::uint32_t tick = span.Start, step = 0; tick < span.End; tick += TicksPerStep, ++step) {
        char c = pattern[step % pattern.size()];
        const TChord& chord = ChordAt(span.Chords, tick);
        // Comparing addresses is enough, since ChordAt returns elements of span.Chords. If the
        // chord changes under a '-', the old one ends and the new one is struck in the same way:
        // "x---" with a change at the third step gives two strikes of two steps each.
        if (c == '-' && held == &chord) {
            continue;
        }
        if (held != nullptr) {
            Strike(*held, kind, since, tick, voice, bass, out);
        }
        if (c == '.' || (c == '-' && held == nullptr)) {
            held = nullptr;
            continue;
        }
        kind = c == '-' ? kind : c;
        held = &chord;
        since = tick;
    }
    // A note still sounding at the end is closed there and does not ring into the next part.
    if (held != nullptr) {
        Strike(*held, kind, since, span.End, voice, bass, out);
    }
}

void TArranger::Strike(const TChord& chord, char kind, std::uint32_t start, std::uint32_t end,
                       const TVoiceDef& voice, bool bass, TVoiceNotes& out) {
    // 40 ticks become 30, but strikes of 20 ticks or less keep their full length so that they do
    // not become too short.
    std::uint32_t length = end - start > 2 * Gap ? end - start - Gap : end - start;
    if (bass) {
        out.Notes.push_back({start, length, BassKey(chord, kind, voice.Low), 0});
        return;
    }
    // 'p' plays root, fifth and octave and leaves the remembered voicing untouched.
    if (kind == 'p') {
        int root = KeyAtOrAbove(voice.Low, chord.Tones[0]);
        for (int key : {root, root + 7, root + 12}) {
            out.Notes.push_back({start, length, key, 0});
        }
        return;
    }
    out.Voicing = Voicing(chord, voice.Low, out.Voicing);
    if (kind == 'x') {
        for (int key : out.Voicing) {
            out.Notes.push_back({start, length, key, 0});
        }
        return;
    }
    // Digits pick one tone of the voicing, counted from '1' at the bottom; a number beyond the top
    // takes the top tone.
    std::size_t index =
        std::min<std::size_t>(static_cast<std::size_t>(kind - '1'), out.Voicing.size() - 1);
    out.Notes.push_back({start, length, out.Voicing[index], 0});
}

void TArranger::DrumPart(const TSpan& span) {
    // Grooves are numbered from 1, and zero or less silences the drums, crash included. Numbers
    // past the last groove start again at the first.
    if (span.Part->Groove <= 0) {
        return;
    }
    if (Song.Drums.Crash != 0) {
        Drums.Notes.push_back({span.Start, TicksPerStep, Song.Drums.Crash, 16});
    }
    std::vector<TDrumLine> groove = DrumLines(
        Song.Drums
            .Grooves[static_cast<std::size_t>(span.Part->Groove - 1) % Song.Drums.Grooves.size()]);
    std::vector<TDrumLine> fill = DrumLines(Song.Drums.Fill);
    for (std::uint32_t bar = span.Start; bar < span.End; bar += BarTicks) {
        // The fill replaces the groove only in the part's last bar, and only if the song has one.
        bool last = span.Part->Fill && bar + BarTicks == span.End && !fill.empty();
        DrumBar(last ? fill : groove, bar, (bar - span.Start) / BarTicks);
    }
}

std::vector<TArranger::TDrumLine>
TArranger::DrumLines(const std::vector<std::string>& lines) const {
    std::vector<TDrumLine> parsed;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        TDrumLine drum{};
        in >> drum.Key >> drum.Hits;
        CheckBars(drum.Hits);
        parsed.push_back(drum);
    }
    return parsed;
}

// Patterns longer than a bar carry on where the previous bar of the part stopped.
void TArranger::DrumBar(const std::vector<TDrumLine>& lines, std::uint32_t bar,
                        std::uint32_t barIndex) {
    std::uint32_t steps = BarTicks / TicksPerStep;
    for (const TDrumLine& line : lines) {
        for (std::uint32_t s = 0; s < steps; ++s) {
            // With 16 steps to a bar and 32 hits, the fourth bar (barIndex 3) starts at 48 % 32 =
            // 16, the pattern's second half.
            char c = line.Hits[(barIndex * steps + s) % line.Hits.size()];
            int strength = c == 'X' ? 24 : c == 'x' ? 4 : -32;
            if (c != '.') {
                Drums.Notes.push_back(
                    {bar + s * TicksPerStep, TicksPerStep / 2, line.Key, strength});
            }
        }
    }
}

// Rejecting empty patterns also protects the callers, which take a remainder by the pattern's
// length.
void TArranger::CheckBars(const std::string& pattern) const {
    if (pattern.empty() || pattern.size() % (BarTicks / TicksPerStep) != 0) {
        throw std::invalid_argument(Song.Title + ": pattern \"" + pattern +
                                    "\" does not fill whole bars");
    }
}

void TArranger::Accent(std::vector<TNote>& notes, int base) const {
    for (TNote& note : notes) {
        // This gives the position in the bar because every part is a whole number of bars long and
        // the first starts at tick 0.
        std::uint32_t pos = note.Start % BarTicks;
        int accent = pos == 0                           ? 10
                     : pos == BarTicks / 2              ? 5
                     : pos % BeatTicks == 0             ? 2
                     : pos % (TicksPerQuarter / 2) == 0 ? -2
                                                        : -5;
        // A lead note on the first beat of a bar gets 92 + 10, give or take 3, plus its part's
        // level. The lower limit is 1 because MIDI reads a note-on with velocity 0 as a note-off.
        note.Velocity =
            std::clamp(note.Velocity + base + accent + Jitter(note.Start, note.Key), 1, 127);
    }
}

// Off-beat eighths are pushed late within each quarter; everything between follows in proportion.
void TArranger::Swing(std::vector<TNote>& notes) const {
    if (Song.Swing == 50) {
        return;
    }
    auto move = [&](std::uint32_t tick) {
        std::uint32_t quarter = tick - tick % TicksPerQuarter;
        std::uint32_t pos = tick % TicksPerQuarter;
        // Swing is the first eighth's share of the quarter in percent. If a quarter had 480 ticks,
        // 60 would move tick 240 to 288, 120 to 144 and 360 to 384, while the quarters themselves
        // stay in place.
        std::uint32_t split = TicksPerQuarter * static_cast<std::uint32_t>(Song.Swing) / 100;
        std::uint32_t half = TicksPerQuarter / 2;
        return quarter + (pos < half ? pos * split / half
                                     : split + (pos - half) * (TicksPerQuarter - split) / half);
    };
    for (TNote& note : notes) {
        // The end is moved before Start is overwritten. Moving both ends by the same rule keeps
        // notes that touch touching.
        std::uint32_t end = move(note.Start + note.Length);
        note.Start = move(note.Start);
        note.Length = end - note.Start;
    }
}

TSmfTrack TArranger::Track(const char* name, const TVoiceDef& voice, int channel,
                           const std::vector<TNote>& notes) const {
    TSmfTrack track;
    track.Name(0, name);
    track.Program(0, channel, voice.Program);
    // Controllers 7, 10 and 91 are volume, pan and reverb send in General MIDI.
    track.Controller(0, channel, 7, voice.Volume);
    track.Controller(0, channel, 10, voice.Pan);
    track.Controller(0, channel, 91, voice.Reverb);
    for (const TNote& note : notes) {
        track.Note(note.Start, note.Length, channel, note.Key, note.Velocity);
    }
    return track;
}

// Meant to be called once per arranger, since the notes and End build up in its fields.
std::vector<std::uint8_t> TArranger::File() {
    for (const TPartDef& part : Song.Form) {
        ArrangePart(part);
    }
    Accent(Lead.Notes, 92);
    Accent(Counter.Notes, 72);
    Accent(Harmony.Notes, 68);
    Accent(Bass.Notes, 88);
    Accent(Drums.Notes, 88);
    for (TVoiceNotes* voice : {&Lead, &Counter, &Harmony, &Bass, &Drums}) {
        Swing(voice->Notes);
    }
    TSmfTrack conductor;
    conductor.Name(0, Song.Title);
    conductor.TimeSignature(0, Song.Beats, Song.Unit);
    conductor.Tempo(0, Song.Tempo);
    // The drums have no voice definition of their own, so one is made up here, with 64 as the
    // centre of the stereo field. Channel 9, counted from zero, is the percussion channel of
    // General MIDI.
    TVoiceDef kit{Song.Drums.Kit, Song.Drums.Volume, 64, Song.Drums.Reverb, 0, {}};
    std::vector<TSmfTrack> tracks{conductor,
                                  Track("Lead", Song.Lead, 0, Lead.Notes),
                                  Track("Counter", Song.Counter, 1, Counter.Notes),
                                  Track("Harmony", Song.Harmony, 2, Harmony.Notes),
                                  Track("Bass", Song.Bass, 3, Bass.Notes),
                                  Track("Drums", kit, DrumChannel, Drums.Notes)};
    return SmfFile(TicksPerQuarter, tracks, End);
}

} // namespace

std::vector<std::uint8_t> ComposeSong(const TSongDef& song) {
    return TArranger(song).File();
}
