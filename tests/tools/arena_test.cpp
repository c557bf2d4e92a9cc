// arena_test.cpp: the arena replays its table from a seed, plays exactly the turns asked for, and
// gives the computer the weapon a game gives it at each level.
#include "battle/battle.h"
#include "tools/arena/arena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Table(std::uint32_t seed, std::int32_t turns) {
    TBattle battle(LoadBattleArt(PELLMORE_GAME_DIR "/resource.txt"), {}, 684, 320);
    std::vector<TArenaLevel> rows;
    for (std::int32_t level : {1, 10}) {
        TArena arena(battle, seed);
        rows.push_back(arena.PlayLevel(level, turns));
        EXPECT_EQ(rows.back().Turns, turns);
    }
    return FormatTable(rows);
}

} // namespace

TEST(TArenaTest, SameSeedGivesTheSameTableByteForByte) {
    const std::string first = Table(7, 9);
    EXPECT_EQ(Table(7, 9), first);
    EXPECT_NE(Table(8, 9), first);
}

TEST(TArenaTest, WeaponFollowsTheGamesProgressionOfAccuracy) {
    const std::int32_t weapons[11] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3};
    for (std::int32_t level = 1; level <= 10; ++level) {
        EXPECT_EQ(WeaponAtLevel(level), weapons[level]) << "level " << level;
    }
}
