// computer_bench.cpp: the computer's aiming search in its worst case, where no angle of the fan
// reaches the target and every one of the 24 x 50 flight positions is sampled, and the arena's
// headless computer turns, beside a memcpy of one 684 x 320 frame as the baseline.
#include "battle/manager.h"
#include "tools/arena/arena.h"

#include "memcpybaseline.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr std::int32_t FrameWidth = 684;
constexpr std::int32_t FrameHeight = 320;

void BM_MemcpyFrame(benchmark::State& state) {
    MemcpyBaseline(state, FrameBytes);
}
BENCHMARK(BM_MemcpyFrame);

// An empty field, the shooter above it and the target far overhead: no sampled position is below
// the field, none is ground and none is near the target, so no angle is given up early.
void BM_FindFiringSolutionWorstCase(benchmark::State& state) {
    const TBattleArt art(PELLMORE_GAME_DIR "/resource.txt");
    Tmanager manager(art);
    manager.SetSize(FrameWidth, FrameHeight);
    TTank& shooter = manager.Computer;
    shooter.X = 400.0;
    shooter.Y = -300.0;
    TTank target = manager.Player;
    target.X = 401.0;
    target.Y = -20000.0;
    for (auto _ : state) {
        manager.FindFiringSolution(shooter, target);
        benchmark::DoNotOptimize(shooter.AiHasSolution);
    }
    if (shooter.AiHasSolution) {
        state.SkipWithError("the worst case found a solution");
    }
}
BENCHMARK(BM_FindFiringSolutionWorstCase)->Unit(benchmark::kMicrosecond);

// Whole computer turns as the arena plays them, banners, flights and new rounds included; the
// items per second are turns per second.
void BM_ArenaTurns(benchmark::State& state) {
    const auto level = static_cast<std::int32_t>(state.range(0));
    constexpr std::int32_t Turns = 60;
    TBattle battle(LoadBattleArt(PELLMORE_GAME_DIR "/resource.txt"), {}, FrameWidth, FrameHeight);
    TArena arena(battle, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(arena.PlayLevel(level, Turns).Hits);
    }
    state.SetItemsProcessed(state.iterations() * Turns);
}
BENCHMARK(BM_ArenaTurns)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
