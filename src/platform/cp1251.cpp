// cp1251.cpp: Windows-1251 to and from UTF-8, and the upper-casing the fonts use.
#include "platform/cp1251.h"

#include <array>
#include <cstdint>

namespace {

// Code points of bytes 0x80 to 0xBF; 0x98 is unassigned and maps to U+FFFD.
constexpr std::array<char16_t, 64> HighTable = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x00BB, 0x0458, 0x2116, 0x0455, 0x0457};

// Bytes 0xC0 to 0xFF follow one unbroken run of code points, so an offset is enough: 0xE0 gives
// 0x0410 + 0x20 = U+0430. The 64 bytes below them have no such order and need the table.
char32_t CodePoint(unsigned char c) {
    if (c < 0x80) {
        return c;
    }
    if (c >= 0xC0) {
        return 0x0410 + (c - 0xC0);
    }
    return HighTable[c - 0x80];
}

// Has no four-byte form: CodePoint never returns more than U+FFFD, which fits in three bytes.
// U+0410 takes two, 0xC0 | 0x10 = 0xD0 and 0x80 | 0x10 = 0x90.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char ByteOf(char32_t cp) {
    if (cp < 0x80) {
        return static_cast<char>(cp);
    }
    if (cp >= 0x0410 && cp <= 0x044F) {
        return static_cast<char>(0xC0 + (cp - 0x0410));
    }
    for (std::size_t i = 0; i < HighTable.size(); ++i) {
        // U+FFFD stands in the table for the unassigned byte 0x98. Without the second test a
        // malformed sequence would come out as that byte instead of '?'.
        if (HighTable[i] == cp && cp != 0xFFFD) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

// Decodes one UTF-8 sequence at text[i]; malformed bytes decode to U+FFFD one at a time.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    auto lead = static_cast<unsigned char>(text[i++]);
    // A continuation byte (0x80 to 0xBF) in the lead's place also gets 0 here, which the next test
    // tells apart from ASCII.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (lead >= 0x80 && extra == 0) {
        return 0xFFFD;
    }
    // The mask drops the length marker from the lead: 0x1F for one extra byte, 0x0F for two, 0x07
    // for three.
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so it is decoded next as a lead of its
        // own: E2 82 41 gives one U+FFFD and then 'A'.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return cp;
}

} // namespace

std::string Cp1251ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        AppendUtf8(out, CodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Utf8ToCp1251(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The loop has no step of its own: NextCodePoint moves i on by at least one byte, also for
    // malformed input.
    for (std::size_t i = 0; i < text.size();) {
        out += ByteOf(NextCodePoint(text, i));
    }
    return out;
}

unsigned char UpperCase1251(unsigned char c) {
    if (c >= 'a' && c <= 'z') {
        return static_cast<unsigned char>(c - 32);
    }
    // 224 to 255 become 192 to 223. Code 184 lies outside that run and its capital is 16 lower,
    // hence the separate case below.
    if (c >= 224) {
        return static_cast<unsigned char>(c - 32);
    }
    return c == 184 ? 168 : c;
}

std::string UpperCase1251(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(UpperCase1251(static_cast<unsigned char>(c)));
    }
    return out;
}
