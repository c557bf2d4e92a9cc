// replay_bench.cpp: what recording costs a battle frame: the same frames of a round, with the
// player's keys, drawn with and without the recorder, in one run; read the two as a ratio.
#include "battle/battle.h"
#include "battle/replayround.h"
#include "graphics/gamefiles.h"
#include "graphics/tbt.h"
#include "platform/appdir.h"
#include "platform/random.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr std::int32_t RoundFrames = 2000;

// The player's key of frame f: a held arrow with a shot now and then, as busy as play gets.
TReplayEvent KeyOf(std::int64_t f) {
    static constexpr TReplayAction keys[] = {raRight, raRight, raUp, raLeft, raFire};
    return {keys[(f / 9) % 5]};
}

struct TRecordedBattle {
    std::unique_ptr<TBattle> Battle;
    TBT Frame;
    TReplayRecorder Recorder;
    TRandom Seeds{1};

    TRecordedBattle() {
        AppDir = PELLMORE_GAME_DIR "/";
        Battle = std::make_unique<TBattle>(LoadBattleArt(AppPath(ResourceFile)), TBattleLinks{},
                                           684, 320);
        Frame.SetSize(684, 320);
    }
    void NewRound() {
        Battle->StartGame(Seeds.NextSeed());
        Recorder.Begin(*Battle);
    }
};

void PlayFrames(benchmark::State& state, bool recorded) {
    TRecordedBattle b;
    std::int64_t f = 0;
    for (auto _ : state) {
        if (f % RoundFrames == 0) {
            state.PauseTiming();
            b.NewRound();
            state.ResumeTiming();
        }
        const TReplayEvent key = KeyOf(f++);
        if (recorded) {
            b.Recorder.Add(key);
        }
        b.Battle->Apply(key);
        if (recorded) {
            b.Recorder.EndFrame(*b.Battle);
        }
        b.Battle->Frame(b.Frame);
        benchmark::DoNotOptimize(b.Frame.Pixels.data());
    }
}

void BM_BattleFrame(benchmark::State& state) {
    PlayFrames(state, false);
}
BENCHMARK(BM_BattleFrame);

void BM_BattleFrameRecorded(benchmark::State& state) {
    PlayFrames(state, true);
}
BENCHMARK(BM_BattleFrameRecorded);

} // namespace

BENCHMARK_MAIN();
