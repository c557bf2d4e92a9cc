// diff.h: where two recorded rounds part: the first frame at which their states differ and the
// first field of the state that differs there.
#pragma once

#include "battle/battle.h"
#include "battle/replay.h"

#include <memory>
#include <string>

enum class TDiffVerdict : std::uint8_t { DiffSame = 0, DiffApart = 1 };
using enum TDiffVerdict;

struct TDiffResult {
    TDiffVerdict Verdict = DiffSame;
    std::string Line; // "frame 412: Left.BarrelAngle differs (A 0.81, B 0.78)"
};

// Plays both rounds headless side by side, each from its own start and input, and compares the
// state hash after every frame (frame 0: the start). When both carry recorded hashes, the first
// frame where those differ is a difference too: named by field when the replays differ there,
// else by which side's record the replays match. links: as for PlayReplay.
TDiffResult DiffReplays(std::shared_ptr<const TBattleArt> art, const TBattleLinks& links,
                        const TReplay& a, const TReplay& b);
