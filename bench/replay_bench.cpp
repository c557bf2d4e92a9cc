// replay_bench.cpp: what recording costs a battle frame: the same frames of a round, with the
// player's keys, drawn with and without the recorder, in one run; read the two as a ratio. A match
// round's recording also takes the state hash of every frame: the hash alone is timed beside a
// memcpy of one frame, on a battle in the thick of a shot.
#include "battle/battle.h"
#include "battle/replayround.h"
#include "graphics/gamefiles.h"
#include "graphics/tbt.h"
#include "platform/appdir.h"
#include "platform/random.h"

#include "memcpybaseline.h"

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
    void NewRound(bool match) {
        if (match) {
            Battle->StartMatch(Seeds.NextSeed());
        } else {
            Battle->StartGame(Seeds.NextSeed());
        }
        Recorder.Begin(*Battle);
    }
};

void PlayFrames(benchmark::State& state, bool recorded, bool match = false) {
    TRecordedBattle b;
    std::int64_t f = 0;
    for (auto _ : state) {
        if (f % RoundFrames == 0) {
            state.PauseTiming();
            b.NewRound(match);
            state.ResumeTiming();
        }
        const TReplayEvent key = KeyOf(f++);
        if (recorded) {
            b.Recorder.Apply(*b.Battle, key);
            b.Recorder.Frame(*b.Battle, &b.Frame);
        } else {
            b.Battle->Apply(key);
            b.Battle->Frame(b.Frame);
        }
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

void BM_MatchFrameRecorded(benchmark::State& state) {
    PlayFrames(state, true, true);
}
BENCHMARK(BM_MatchFrameRecorded);

void BM_MemcpyFrame(benchmark::State& state) {
    MemcpyBaseline(state, FrameBytes);
}
BENCHMARK(BM_MemcpyFrame);

// A round's first shot a few frames after its impact: dirt, smoke and an explosion in the lists
// besides the grass and the clouds.
void BM_StateHash(benchmark::State& state) {
    TRecordedBattle b;
    b.Battle->StartGame(1);
    bool flew = false;
    std::int32_t landed = 0;
    for (std::int32_t frame = 0; frame < 2000 && landed < 10; ++frame) {
        const TBattleView view = b.Battle->View();
        if (view.Playing(SideLeft)) {
            b.Battle->Apply({raFire});
        }
        b.Battle->Step();
        const bool flying = b.Battle->View().ShellsInFlight > 0;
        flew = flew || flying;
        landed += flew && !flying ? 1 : 0;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.Battle->Hash());
    }
}
BENCHMARK(BM_StateHash);

} // namespace

BENCHMARK_MAIN();
