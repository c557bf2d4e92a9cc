// frame_bench.cpp: one composed frame of the title and of the battle, copied onto a surface laid
// out as the window's, read as a ratio to a memcpy of the same bytes measured in the same run.
#include "battle/battle.h"
#include "graphics/fonts.h"
#include "graphics/gamefiles.h"
#include "graphics/gamefonts.h"
#include "graphics/packlist.h"
#include "graphics/tbt.h"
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

// The battle alone, through its door, with the game's fonts and no input: the same frames of the
// same rounds drawn whole and converted whole (as the game did), or kept and converted where they
// changed. A new round every RoundFrames frames, outside the timing.
struct TBattleBench {
    static constexpr std::int32_t RoundFrames = 3000;
    TGSystemFont System;
    TGLineFont Line;
    TGLineFont Line2;
    std::unique_ptr<TBattle> Battle;
    TBT Picture;
    TBitmap Surface{684, 320, TPixelFormat::Bits32, TRowOrder::TopDown};
    std::int32_t Frames = 0;
    std::uint32_t Seed = 1;

    TBattleBench() {
        AppDir = PELLMORE_GAME_DIR "/";
        TPackListTBT pack;
        TBT logo;
        LoadGameFonts(pack, AppPath(FontsFile), System, Line, Line2, logo);
        TBattleLinks links;
        links.SystemFont = &System;
        links.LineFont = &Line;
        links.LineFont2 = &Line2;
        Battle = std::make_unique<TBattle>(LoadBattleArt(AppPath(ResourceFile)), links, 684, 320);
        Picture.SetSize(684, 320);
        Battle->StartGame(Seed);
    }
    void NextRoundWhenDue(benchmark::State& state) {
        if (++Frames % RoundFrames == 0) {
            state.PauseTiming();
            Battle->StartGame(++Seed);
            state.ResumeTiming();
        }
    }
};

void BattleFrameWhole(benchmark::State& state) {
    TBattleBench bench;
    for (auto _ : state) {
        bench.Battle->Frame(bench.Picture);
        bench.Picture.CopyToBitmapFast(bench.Surface);
        benchmark::DoNotOptimize(bench.Surface.DibBits());
        bench.NextRoundWhenDue(state);
    }
}
BENCHMARK(BattleFrameWhole)->Iterations(30000);

void BattleFrameKept(benchmark::State& state) {
    TBattleBench bench;
    for (auto _ : state) {
        bench.Battle->FrameKept();
        bench.Battle->Picture().CopyRectsOpaque(bench.Surface, bench.Battle->Changed());
        benchmark::DoNotOptimize(bench.Surface.DibBits());
        bench.NextRoundWhenDue(state);
    }
}
BENCHMARK(BattleFrameKept)->Iterations(30000);

} // namespace

BENCHMARK_MAIN();
