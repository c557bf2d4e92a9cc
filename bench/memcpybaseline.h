// memcpybaseline.h: the baseline of every benchmark program, a memcpy of as many bytes as the
// measured work touches, timed in the same run so that the other figures read as ratios to it on a
// shared and noisy machine.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// One 684 x 320 frame of 32-bit pixels.
inline constexpr std::size_t FrameBytes = std::size_t{684} * 320 * 4;

inline void MemcpyBaseline(benchmark::State& state, std::size_t bytes) {
    std::vector<std::uint8_t> from(bytes, 1);
    std::vector<std::uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
}
