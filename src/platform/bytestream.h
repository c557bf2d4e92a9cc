// bytestream.h: little-endian bytes written and read, the form of the game's binary files and
// messages: a writer that appends, and a reader that never reads past its bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TByteWriter {
public:
    std::vector<std::uint8_t> Bytes;

    void U8(std::uint8_t v) { Bytes.push_back(v); }
    void U16(std::uint16_t v) { Unsigned(v, 2); }
    void U32(std::uint32_t v) { Unsigned(v, 4); }
    void U64(std::uint64_t v) { Unsigned(v, 8); }
    void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F64(double v) { U64(std::bit_cast<std::uint64_t>(v)); }
    void Append(std::span<const std::uint8_t> bytes) {
        Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
    }
    // A length byte, then the text cut to at most maxLength (255 at most) characters.
    void ShortText(const std::string& text, std::size_t maxLength) {
        const std::string cut = text.substr(0, maxLength);
        U8(static_cast<std::uint8_t>(cut.size()));
        Bytes.insert(Bytes.end(), cut.begin(), cut.end());
    }
    // Seven bits a byte, low first; the top bit says another byte follows.
    void Varint(std::uint32_t v) {
        while (v >= 0x80) {
            U8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<std::uint8_t>(v));
    }

private:
    void Unsigned(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            U8(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
};

// Every read past the end yields 0 and marks the reader short, so a decoder may run straight
// through and ask once, or ask before it trusts a value.
class TByteReader {
public:
    explicit TByteReader(std::span<const std::uint8_t> bytes) : Bytes(bytes) {}

    bool Short = false;

    std::size_t Left() const { return Bytes.size() - Pos; }
    std::uint8_t U8() { return static_cast<std::uint8_t>(Unsigned(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Unsigned(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
    std::uint64_t U64() { return Unsigned(8); }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    double F64() { return std::bit_cast<double>(U64()); }
    // At most five bytes; a longer or overflowing number reads as 0 and marks the reader short.
    std::uint32_t Varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const std::uint8_t b = U8();
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) {
                if (v > 0xFFFFFFFFu) {
                    break;
                }
                return static_cast<std::uint32_t>(v);
            }
        }
        Short = true;
        return 0;
    }
    std::span<const std::uint8_t> Take(std::size_t n) {
        if (n > Left()) {
            Short = true;
            Pos = Bytes.size();
            return {};
        }
        Pos += n;
        return Bytes.subspan(Pos - n, n);
    }
    std::span<const std::uint8_t> Rest() { return Take(Left()); }

private:
    std::span<const std::uint8_t> Bytes;
    std::size_t Pos = 0;

    std::uint64_t Unsigned(int bytes) {
        if (Left() < static_cast<std::size_t>(bytes)) {
            Short = true;
            Pos = Bytes.size();
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            v |= static_cast<std::uint64_t>(Bytes[Pos++]) << (8 * i);
        }
        return v;
    }
};
