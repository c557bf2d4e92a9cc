// pixelcodec.h: reading and writing one pixel of any bitmap format, shared by the bitmap and
// canvas.
#pragma once

#include "platform/bitmap.h"

#include <cstdint>

namespace PixelCodec {

// A pixel in the widest layout: blue, green, red and the fourth byte of 32-bit pixels.
struct TBgrx {
    std::uint8_t B = 0;
    std::uint8_t G = 0;
    std::uint8_t R = 0;
    std::uint8_t X = 0;
};

// Colour values are 0x00BBGGRR; the fourth byte of drawn pixels is 0.
inline TBgrx FromColor(std::uint32_t color) {
    return {static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 8),
            static_cast<std::uint8_t>(color), 0};
}

// Five bits widen to eight by repeating the top bits, so 31 becomes 255 and 0 stays 0.
inline std::uint8_t Widen5(unsigned v) {
    return static_cast<std::uint8_t>((v << 3) | (v >> 2));
}

inline TBgrx Read(const std::uint8_t* p, TPixelFormat format) {
    switch (format) {
    case TPixelFormat::Bits8:
        return {p[0], p[0], p[0], 0};
    case TPixelFormat::Bits16: {
        unsigned v = p[0] | (p[1] << 8);
        return {Widen5(v & 31), Widen5((v >> 5) & 31), Widen5((v >> 10) & 31), 0};
    }
    case TPixelFormat::Bits24:
        return {p[0], p[1], p[2], 0};
    case TPixelFormat::Bits32:
        return {p[0], p[1], p[2], p[3]};
    }
    return {};
}

inline void Write(std::uint8_t* p, TPixelFormat format, TBgrx c) {
    switch (format) {
    case TPixelFormat::Bits8:
        p[0] = static_cast<std::uint8_t>((c.B + c.G + c.R) / 3);
        return;
    case TPixelFormat::Bits16: {
        unsigned v = (c.B >> 3) | ((c.G >> 3) << 5) | ((c.R >> 3) << 10);
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        return;
    }
    case TPixelFormat::Bits24:
        p[0] = c.B;
        p[1] = c.G;
        p[2] = c.R;
        return;
    case TPixelFormat::Bits32:
        p[0] = c.B;
        p[1] = c.G;
        p[2] = c.R;
        p[3] = c.X;
        return;
    }
}

} // namespace PixelCodec
