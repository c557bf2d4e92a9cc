// startup_bench.cpp: program start to the first frame: every asset loaded, every sprite set and
// both background landscapes built by TGame, then one frame composed onto the window's surface.
#include "platform/appdir.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/guiapp.h"
#include "screens/game.h"

#include "memcpybaseline.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The same bytes as one frame, as the baseline of this machine's speed in this run.
void FrameMemcpy(benchmark::State& state) {
    MemcpyBaseline(state, FrameBytes);
}
BENCHMARK(FrameMemcpy);

void StartToFirstFrame(benchmark::State& state) {
    MakeGuiApplicationIfMissing();
    AppDir = PELLMORE_GAME_DIR "/";
    TBitmap surface(684, 320);
    for (auto _ : state) {
        TGame game;
        game.Compose(surface.Canvas());
        benchmark::DoNotOptimize(surface.DibBits());
    }
}
BENCHMARK(StartToFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
