// frame_bench.cpp: one composed frame of the title and of the battle, copied onto a surface laid
// out as the window's, read as a ratio to a memcpy of the same bytes measured in the same run.
#include "platform/appdir.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/guiapp.h"
#include "screens/game.h"

#include "memcpybaseline.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void FrameMemcpy(benchmark::State& state) {
    MemcpyBaseline(state, FrameBytes);
}
BENCHMARK(FrameMemcpy);

TGame& Game() {
    static std::unique_ptr<TGame> game = [] {
        MakeGuiApplicationIfMissing();
        AppDir = PELLMORE_GAME_DIR "/";
        return std::make_unique<TGame>();
    }();
    return *game;
}

void ComposeFrame(benchmark::State& state, bool battle) {
    TGame& game = Game();
    game.KeyDown(27);
    if (battle) {
        game.Click(342, 120); // "Game"
    }
    TBitmap surface(684, 320, TPixelFormat::Bits32, TRowOrder::TopDown);
    for (auto _ : state) {
        game.Compose(surface.Canvas());
        benchmark::DoNotOptimize(surface.DibBits());
    }
}

void ComposeTitle(benchmark::State& state) {
    ComposeFrame(state, false);
}
BENCHMARK(ComposeTitle);

void ComposeBattle(benchmark::State& state) {
    ComposeFrame(state, true);
}
BENCHMARK(ComposeBattle);

} // namespace

BENCHMARK_MAIN();
