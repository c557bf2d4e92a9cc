// graphics_bench.cpp: the per-frame image operations over a whole 684 x 320 frame, each read as a
// ratio to a memcpy of the same bytes measured in the same run.
#include "graphics/tbt.h"
#include "platform/bitmap.h"

#include "memcpybaseline.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int FrameWidth = 684;
constexpr int FrameHeight = 320;
constexpr std::uint32_t RedKey = 0x000000FFu;
constexpr std::uint32_t AirKey = 0x00FFFFFFu;

// A fixed scramble of the pixel index, so every run draws the same picture.
std::uint32_t Scramble(std::uint32_t i) {
    i ^= i >> 15;
    i *= 0x2C1B3C6Du;
    i ^= i >> 12;
    i *= 0x297A2D39u;
    return i ^ (i >> 15);
}

TBT Frame(std::uint32_t (*pixel)(int x, int y)) {
    TBT image;
    image.SetSize(FrameWidth, FrameHeight);
    for (int y = 0; y < FrameHeight; ++y) {
        for (int x = 0; x < FrameWidth; ++x) {
            image.PutPixel(x, y, pixel(x, y));
        }
    }
    return image;
}

std::uint32_t Opaque(int x, int y) {
    return 0xFF000000u | (Scramble(static_cast<std::uint32_t>(y * FrameWidth + x)) & 0xFFFFFFu);
}

// About a third of the pixels are the red key, in runs as sprites and skies have them.
std::uint32_t Keyed(int x, int y) {
    return (x / 16 + y / 8) % 3 == 0 ? RedKey : Opaque(x, y);
}

// Transparent, translucent and opaque runs of a few pixels, as the glyphs and icons have them.
std::uint32_t MixedRuns(int x, int y) {
    const std::uint32_t colour = Opaque(x, y) & 0xFFFFFFu;
    switch ((x / 6 + y / 4) % 3) {
    case 0:
        return colour;
    case 1:
        return colour | (Scramble(static_cast<std::uint32_t>(x)) % 254 + 1) << 24;
    default:
        return colour | 0xFF000000u;
    }
}

// The worst case: the three kinds change from pixel to pixel.
std::uint32_t MixedPixels(int x, int y) {
    const std::uint32_t colour = Opaque(x, y) & 0xFFFFFFu;
    const std::uint32_t kind = Scramble(static_cast<std::uint32_t>(y * FrameWidth + x) + 7) % 3;
    return colour | (kind == 0 ? 0 : kind == 1 ? 0x80000000u : 0xFF000000u);
}

// A ground picture: air above a sawtooth hill line between a third and two thirds of the height.
std::uint32_t Ground(int x, int y) {
    return y < FrameHeight / 3 + x % FrameHeight / 3 ? AirKey : Opaque(x, y);
}

void Memcpy(benchmark::State& state) {
    MemcpyBaseline(state, FrameBytes);
}

template <typename TDraw> void RunDraw(benchmark::State& state, const TBT& source, TDraw draw) {
    TBT target = Frame(Opaque);
    for (auto _ : state) {
        draw(source, target);
        benchmark::DoNotOptimize(target.Pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FrameBytes);
}

void DrawKeyed(benchmark::State& state) {
    RunDraw(state, Frame(Keyed), [](const TBT& s, TBT& d) { s.DrawKeyed(d, 0, 0, RedKey); });
}

void DrawKeyedGround(benchmark::State& state) {
    RunDraw(state, Frame(Ground), [](const TBT& s, TBT& d) { s.DrawKeyed(d, 0, 0, AirKey); });
}

// The same pixels as DrawKeyedGround, from the runs found once.
void KeyedSpansGround(benchmark::State& state) {
    const TBT ground = Frame(Ground);
    TKeyedSpans spans;
    spans.Build(ground, AirKey);
    RunDraw(state, ground, [&spans](const TBT& s, TBT& d) { spans.Draw(s, d, 0, 0); });
}

void DrawRectKeyed(benchmark::State& state) {
    RunDraw(state, Frame(Keyed), [](const TBT& s, TBT& d) {
        s.DrawRectKeyed(d, 0, 0, 0, 0, FrameWidth, FrameHeight, RedKey);
    });
}

void DrawAlphaMixedRuns(benchmark::State& state) {
    RunDraw(state, Frame(MixedRuns), [](const TBT& s, TBT& d) { s.DrawAlpha(d, 0, 0); });
}

void DrawAlphaMixedPixels(benchmark::State& state) {
    RunDraw(state, Frame(MixedPixels), [](const TBT& s, TBT& d) { s.DrawAlpha(d, 0, 0); });
}

void CopyToBitmapFast(benchmark::State& state) {
    const TBT frame = Frame(Opaque);
    TBitmap bitmap(FrameWidth, FrameHeight, TPixelFormat::Bits32);
    for (auto _ : state) {
        frame.CopyToBitmapFast(bitmap);
        benchmark::DoNotOptimize(bitmap.DibBits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FrameBytes);
}

} // namespace

BENCHMARK(Memcpy);
BENCHMARK(DrawKeyed);
BENCHMARK(DrawKeyedGround);
BENCHMARK(KeyedSpansGround);
BENCHMARK(DrawRectKeyed);
BENCHMARK(DrawAlphaMixedRuns);
BENCHMARK(DrawAlphaMixedPixels);
BENCHMARK(CopyToBitmapFast);

BENCHMARK_MAIN();
