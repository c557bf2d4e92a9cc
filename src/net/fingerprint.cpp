// fingerprint.cpp: the fixed round behind the fingerprint: the player drives, turns and fires,
// and the computer answers as it would, until the round ends or a few minutes have passed.
#include "net/fingerprint.h"

#include "battle/replay.h"

#include <array>

namespace {

constexpr std::uint32_t Seed = 20240613;
constexpr std::int32_t MaxFrames = 36 * 120;
constexpr std::array Script{raLeft, raUp, raUp, raRight, raFire};

} // namespace

std::uint64_t RoundsFingerprint(std::shared_ptr<const TBattleArt> art) {
    TBattle battle(std::move(art), {}, ReplayFormat::FieldWidth, ReplayFormat::FieldHeight);
    battle.StartGame(Seed);
    for (std::int32_t frame = 0; frame < MaxFrames && !battle.View().Finished(); ++frame) {
        if (frame % 9 == 0) {
            battle.Apply(TReplayEvent{Script[static_cast<std::size_t>(frame / 9) % Script.size()]});
        }
        battle.Step();
    }
    return battle.Hash();
}
