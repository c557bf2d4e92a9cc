// statehash_test.cpp: the state hash sees a change of any one field a frame depends on, names it,
// agrees with the named fields, and leaves out what is only drawn; the fingerprint of a build is
// the same every time.
#include "battle/statehash.h"
#include "fixture.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

// The names of the fields whose bits differ.
std::vector<std::string> Changed(const std::vector<TStateField>& before,
                                 const std::vector<TStateField>& after) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (before[i].Bits != after[i].Bits) {
            names.push_back(after[i].Name);
        }
    }
    return names;
}

} // namespace

using StateHashTest = WorldTest;

TEST_F(StateHashTest, AnyOneFieldChangesTheHashAndIsNamed) {
    M->NewGame();
    struct TCase {
        const char* Field;
        std::function<void(Tmanager&)> Change;
    };
    const TCase cases[] = {
        {"Random.Draws", [](Tmanager& m) { m.Random(10); }},
        {"Right.AiPit", [](Tmanager& m) { m.Computer.AiPit = PitStuck; }},
        {"Right.AiApproachY", [](Tmanager& m) { m.Computer.AiApproachY += 0.5; }},
        {"Right.AiNearestAngle", [](Tmanager& m) { m.Computer.AiNearestAngle = 1e-9; }},
        {"Ground",
         [](Tmanager& m) {
             m.GroundMask.PutPixel(7, 3, 1 - m.GroundMask.GetPixel(7, 3));
             m.GroundChanged();
         }},
        {"Grass[5].Spin", [](Tmanager& m) { m.Grass[5]->Spin += 1.0; }},
        {"Wreck[254].State", [](Tmanager& m) { m.Wreck[254]->State = 1; }},
        {"Right.Weapons[3].Ammo", [](Tmanager& m) { m.RightWeapons[3].Ammo = 1; }},
        {"Opponent", [](Tmanager& m) { m.Opponent = OpponentPlayer; }},
        {"MatchRound", [](Tmanager& m) { m.MatchRound = 3; }},
        {"Result", [](Tmanager& m) { m.Result = StageLeftWon; }},
        {"Left.BarrelAngle", [](Tmanager& m) { m.Player.BarrelAngle = -0.0; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Field);
        M->NewGame();
        const std::uint64_t hash = StateHash(*M);
        const std::vector<TStateField> before = StateFields(*M);
        c.Change(*M);
        EXPECT_NE(StateHash(*M), hash);
        EXPECT_EQ(Changed(before, StateFields(*M)), std::vector<std::string>{c.Field});
    }
}

TEST_F(StateHashTest, WhatIsOnlyDrawnOrHeardStaysOut) {
    const std::uint64_t hash = StateHash(*M);
    M->LeftName = "Mira";
    M->EffectsRequested[3] = 9;
    M->Aim.Landing = TPointF{3.0, 4.0};
    // The round of a game: shown, and told to the profile; the opener it may draw is hashed.
    M->CurrentRound = 7;
    EXPECT_EQ(StateHash(*M), hash);
}

// Recorded from a build: every build that computes a round the same way gives this number, and a
// change of the battle's arithmetic must show here (record it again on purpose, as the golden
// rounds).
TEST(Fingerprint, IsTheRecordedNumber) {
    const auto art = LoadBattleArt(PELLMORE_GAME_DIR "/resource.txt");
    EXPECT_EQ(Fingerprint(art), 0x4d0a6be082de3692ull);
}
