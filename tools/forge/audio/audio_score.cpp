// audio_score.cpp: reading the note and chord text of the songs.
#include "tools/forge/audio/audio_score.h"

#include <map>
#include <sstream>
#include <stdexcept>

namespace {

// Turns song text into notes and chords placed in ticks. The text is split into words, and helpers
// sharing one position read each word from left to right, so pitch, accidental, octave and
// duration need no separators. A melody advances a running tick by each duration, while chords are
// timed by dividing a bar among its words. Text that does not fit raises std::invalid_argument, by
// which time a melody may have appended some notes to the caller's list.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

[[noreturn]] void Refuse(const char* what, const std::string& token) {
    throw std::invalid_argument(std::string("cannot read ") + what + " \"" + token + "\"");
}

// Reads "C", "F#", "Bb" at pos and advances past it; Cb is -1 and B# is 12, so the octave digit
// that follows stays the one of the letter.
int Semitone(const std::string& token, std::size_t& pos) {
    static const std::string letters = "CDEFGAB";
    static const int classes[] = {0, 2, 4, 5, 7, 9, 11};
    std::size_t letter = pos < token.size() ? letters.find(token[pos]) : std::string::npos;
    if (letter == std::string::npos) {
        Refuse("pitch", token);
    }
    int pitch = classes[letter];
    ++pos;
    if (pos < token.size() && (token[pos] == '#' || token[pos] == 'b')) {
        pitch += token[pos] == '#' ? 1 : -1;
        ++pos;
    }
    return pitch;
}

// Folds spellings that leave the octave back in: Cb gives (-1 + 12) % 12 = 11, B# gives 24 % 12 =
// 0.
int PitchClass(const std::string& token, std::size_t& pos) {
    return (Semitone(token, pos) + 12) % 12;
}

// A letter adds its length; a dot or a 3 works on the latest letter only. So hq. is 960 + 480 +
// 240 = 1680 ticks and q3 is 480 - 160 = 320. A total of zero, as from a bare r, is refused.
std::uint32_t Duration(const std::string& token, std::size_t pos) {
    static const std::map<char, std::uint32_t> units{{'w', TicksPerQuarter * 4},
                                                     {'h', TicksPerQuarter * 2},
                                                     {'q', TicksPerQuarter},
                                                     {'e', TicksPerQuarter / 2},
                                                     {'s', TicksPerQuarter / 4}};
    std::uint32_t total = 0;
    std::uint32_t last = 0;
    for (; pos < token.size(); ++pos) {
        char c = token[pos];
        if (units.contains(c)) {
            last = units.at(c);
            total += last;
        } else if (c == '.' && last != 0) {
            total += last / 2;
        } else if (c == '3' && last != 0) {
            total -= last / 3;
        } else {
            Refuse("duration", token);
        }
    }
    if (total == 0) {
        Refuse("duration", token);
    }
    return total;
}

std::vector<int> Quality(const std::string& quality, const std::string& token) {
    static const std::map<std::string, std::vector<int>> qualities{
        {"", {0, 4, 7}},         {"m", {0, 3, 7}},   {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"dim", {0, 3, 6}}, {"aug", {0, 4, 8}},   {"sus2", {0, 2, 7}},
        {"sus4", {0, 5, 7}},     {"5", {0, 7}},      {"6", {0, 4, 7, 9}},  {"m6", {0, 3, 7, 9}},
        {"add9", {0, 4, 7, 2}}};
    auto found = qualities.find(quality);
    if (found == qualities.end()) {
        Refuse("chord", token);
    }
    return found->second;
}

TChord Chord(const std::string& token, std::uint32_t start, std::uint32_t length) {
    std::size_t slash = token.find('/');
    std::string name = token.substr(0, slash);
    std::size_t pos = 0;
    int root = PitchClass(name, pos);
    // The bass starts as the root and changes only after a slash: Bb/F has tones 10, 2, 5 and bass
    // 5.
    TChord chord{start, length, {}, root};
    for (int interval : Quality(name.substr(pos), token)) {
        chord.Tones.push_back((root + interval) % 12);
    }
    if (slash != std::string::npos) {
        std::size_t bassPos = 0;
        std::string bass = token.substr(slash + 1);
        chord.Bass = PitchClass(bass, bassPos);
        if (bassPos != bass.size()) {
            Refuse("chord", token);
        }
    }
    return chord;
}

// A text ending right at '|' gives no extra bar, but blanks after that '|' do; ParseChords refuses
// such a bar while BarCount counts it.
std::vector<std::string> Bars(const std::string& chords) {
    std::vector<std::string> bars;
    std::istringstream in(chords);
    for (std::string bar; std::getline(in, bar, '|');) {
        bars.push_back(bar);
    }
    return bars;
}

} // namespace

std::uint32_t ParseMelody(const std::string& text, std::uint32_t start, int shift,
                          std::uint32_t barTicks, std::vector<TNote>& notes) {
    std::uint32_t now = start;
    int bar = 1;
    for (const std::string& token : Words(text)) {
        std::size_t pos = 0;
        if (token == "|") {
            // Only the position at the bar line is tested, so a note two bars long passes. A last
            // bar with no '|' after it is not tested here.
            if ((now - start) % barTicks != 0) {
                Refuse("bar line after bar", std::to_string(bar) + " of \"" + text + "\"");
            }
            ++bar;
            continue;
        }
        if (token[0] == 'r') {
            now += Duration(token, 1);
            continue;
        }
        int pitch = Semitone(token, pos);
        if (pos >= token.size() || token[pos] < '0' || token[pos] > '8') {
            Refuse("octave", token);
        }
        // C4 gives (4 + 1) * 12 + 0 = 60, and Cb4 gives 59, the same key as B3.
        int key = (token[pos] - '0' + 1) * 12 + pitch;
        std::uint32_t length = Duration(token, pos + 1);
        notes.push_back({now, length, key + shift, 0});
        now += length;
    }
    return now;
}

std::vector<TChord> ParseChords(const std::string& text, std::uint32_t start,
                                std::uint32_t barTicks) {
    std::vector<TChord> chords;
    std::uint32_t barStart = start;
    for (const std::string& bar : Bars(text)) {
        std::vector<std::string> tokens = Words(bar);
        if (tokens.empty()) {
            Refuse("bar", bar);
        }
        // In a bar of 1920 ticks, "C/E . . G7" has shares of 480: C/E grows to 1440 and G7 starts
        // at 1440. barStart moves by whole bars, so a remainder lost in this division does not
        // build up.
        auto share = barTicks / static_cast<std::uint32_t>(tokens.size());
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            auto at = barStart + share * static_cast<std::uint32_t>(i);
            if (tokens[i] == ".") {
                // The list spans the whole text, so a '.' that opens a bar lengthens the last
                // chord of the bar before. Only at the very start is there nothing to hold.
                if (chords.empty()) {
                    Refuse("held chord", bar);
                }
                chords.back().Length += share;
            } else {
                chords.push_back(Chord(tokens[i], at, share));
            }
        }
        barStart += barTicks;
    }
    return chords;
}

int BarCount(const std::string& chords) {
    return static_cast<int>(Bars(chords).size());
}
