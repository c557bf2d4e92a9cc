// fingerprint.cpp: the hash of one short fixed round, which tells two builds that would play a
// round differently apart before they meet in a network match.
#include "battle/battle.h"

#include <utility>

namespace {

constexpr std::uint32_t FingerprintSeed = 0x5EED2026u;
// The intro, both turns with their banners and both shells' flights.
constexpr std::int32_t FingerprintFrames = 520;
// Each side raises its barrel this many steps before it fires, so the shells fly on curves.
constexpr std::int32_t RaiseSteps = 12;

} // namespace

std::uint64_t Fingerprint(std::shared_ptr<const TBattleArt> art) {
    TBattle battle(std::move(art), {}, ReplayFormat::FieldWidth, ReplayFormat::FieldHeight);
    battle.StartMatch(FingerprintSeed);
    std::int32_t raised = 0;
    for (std::int32_t frame = 0; frame < FingerprintFrames; ++frame) {
        const TBattleView view = battle.View();
        if (!view.Playing(view.Side)) {
            raised = 0;
        } else if (raised < RaiseSteps) {
            battle.Apply({raUp});
            ++raised;
        } else {
            battle.Apply({raFire});
        }
        battle.Step();
    }
    return battle.Hash();
}
