// match_test.cpp: a round of two people: the keys drive the tank on turn, the right one too, and
// never the computer; the openers alternate; both arsenals grow as a game's does; nothing reaches
// the profile; the names are shown and only shown; and a recorded match round plays again frame
// by frame to the hashes it was recorded with.
#include "battle/hud.h"
#include "battle/replayround.h"
#include "battle/statehash.h"
#include "fixture.h"

#include <array>
#include <memory>
#include <string>

namespace {

constexpr std::uint32_t MatchSeed = 7321;

// A battle with the game's artwork whose profile links count what reaches them.
class Match : public testing::Test {
protected:
    void SetUp() override {
        Art = LoadBattleArt(PELLMORE_GAME_DIR "/resource.txt");
        TBattleLinks links;
        links.Player = &Profile;
        links.RoundStarted = [this](std::int32_t) { ++GamesStarted; };
        links.RoundWon = [this](std::int32_t) { ++RoundsWon; };
        Battle = std::make_unique<TBattle>(Art, links, ReplayFormat::FieldWidth,
                                           ReplayFormat::FieldHeight);
    }

    // Frames until the side plays, with no banner up; false when it never comes.
    bool StepUntilPlaying(TSide side) {
        for (std::int32_t frame = 0; frame < 2000; ++frame) {
            if (Battle->View().Playing(side)) {
                return true;
            }
            Battle->Step();
        }
        return false;
    }

    // The right side's turn in the match's round 2, where weapon 1 is in both tables.
    void RightsTurnInRoundTwo() {
        Battle->StartMatch(MatchSeed);
        Battle->NextMatchRound(MatchSeed + 1);
        Battle->NextMatchRound(MatchSeed + 2);
        ASSERT_TRUE(StepUntilPlaying(SideLeft));
        Battle->Pass();
        ASSERT_TRUE(StepUntilPlaying(SideRight));
    }

    TReplayEvent PanelClick(std::int32_t weapon) const {
        return Battle->WeaponClick(weapon).value();
    }

    std::shared_ptr<const TBattleArt> Art;
    TPlayerProf Profile;
    std::unique_ptr<TBattle> Battle;
    std::int32_t GamesStarted = 0;
    std::int32_t RoundsWon = 0;
};

} // namespace

TEST_F(Match, TheKeysDriveTheRightTankOnItsTurnFromItsOwnTable) {
    RightsTurnInRoundTwo();
    const TBattleView before = Battle->View();
    ASSERT_TRUE(before.Right.OnGround);
    struct TCase {
        TReplayAction Key;
        double Dx;     // sign of the right tank's move
        double Dangle; // sign of its barrel's turn
    };
    // A barrel facing left rises as its angle falls.
    const TCase cases[] = {{raLeft, -1, 0}, {raRight, 1, 0}, {raUp, 0, -1}, {raDown, 0, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Key));
        const TBattleView was = Battle->View();
        Battle->Apply({c.Key});
        const TBattleView now = Battle->View();
        EXPECT_EQ(now.Right.X > was.Right.X, c.Dx > 0);
        EXPECT_EQ(now.Right.X < was.Right.X, c.Dx < 0);
        EXPECT_EQ(now.Right.BarrelAngle > was.Right.BarrelAngle, c.Dangle > 0);
        EXPECT_EQ(now.Right.BarrelAngle < was.Right.BarrelAngle, c.Dangle < 0);
        EXPECT_EQ(now.Left.X, was.Left.X);
        EXPECT_EQ(now.Left.BarrelAngle, was.Left.BarrelAngle);
    }
    Battle->Apply(PanelClick(2));
    EXPECT_EQ(Battle->View().Right.Weapon, 0) << "weapon 2 is locked: back to weapon 0";
    Battle->Apply(PanelClick(1));
    EXPECT_EQ(Battle->View().Right.Weapon, 1);
    EXPECT_EQ(Battle->View().Left.Weapon, 0);
    Battle->Apply({raFire});
    EXPECT_TRUE(Battle->View().Right.HasFired);
    EXPECT_EQ(Battle->View().ShellsInFlight, 1);
    const TRoundStart tables = Battle->Start();
    EXPECT_EQ(tables.RightAmmo[1], 15) << "8 + 8, one fired";
    EXPECT_EQ(tables.Ammo[1], 16);
}

// What the view calls choosable is what a click on the panel leaves the tank holding, for every
// weapon, including one whose ammo has run out.
TEST_F(Match, TheChoosableWeaponsAreThoseAClickKeeps) {
    RightsTurnInRoundTwo();
    TRoundStart start = Battle->Start();
    start.RightAmmo[1] = 0;
    for (const bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "weapon 1 emptied" : "as dealt");
        if (emptied) {
            Battle->StartRound(start);
            ASSERT_TRUE(StepUntilPlaying(SideLeft));
            Battle->Pass();
            ASSERT_TRUE(StepUntilPlaying(SideRight));
        }
        const std::array<bool, 4> choosable = Battle->View().Right.Choosable;
        EXPECT_EQ(choosable[1], !emptied);
        for (std::int32_t w = 0; w < 4; ++w) {
            Battle->Apply(PanelClick(0));
            Battle->Apply(PanelClick(w));
            EXPECT_EQ(Battle->View().Right.Weapon == w, choosable[static_cast<std::size_t>(w)])
                << "weapon " << w;
        }
    }
    EXPECT_FALSE(Battle->WeaponClick(4).has_value());
    EXPECT_FALSE(Battle->WeaponClick(-1).has_value());
}

// Who plays a tank is its own field: the right tank is a person's in a match, the computer's in a
// game; the left one is always a person's.
TEST_F(Match, WhoPlaysTheRightTankIsTheRoundsOpponent) {
    Battle->StartMatch(MatchSeed);
    EXPECT_EQ(Battle->View().Left.PlayedBy, PlayedByPerson);
    EXPECT_EQ(Battle->View().Right.PlayedBy, PlayedByPerson);
    Battle->StartGame(MatchSeed);
    EXPECT_EQ(Battle->View().Left.PlayedBy, PlayedByPerson);
    EXPECT_EQ(Battle->View().Right.PlayedBy, PlayedByComputer);
}

TEST_F(Match, TheComputerNeverPlaysTheRightTank) {
    RightsTurnInRoundTwo();
    const TBattleView start = Battle->View();
    // The computer would have aimed and fired long before its clock ran out.
    while (Battle->View().Playing(SideRight)) {
        const TBattleView v = Battle->View();
        ASSERT_EQ(v.Right.X, start.Right.X);
        ASSERT_EQ(v.Right.BarrelAngle, start.Right.BarrelAngle);
        ASSERT_FALSE(v.Right.HasFired);
        Battle->Step();
    }
    EXPECT_EQ(Battle->View().Side, SideLeft) << "the clock ran out and the turn passed";
}

// From round 4 on a game against the computer draws its opener; a match never does.
TEST_F(Match, OpenersAlternateAndARestoredRoundKeepsItsOpener) {
    for (std::int32_t round = 0; round < 7; ++round) {
        SCOPED_TRACE(round);
        const std::uint32_t seed = MatchSeed + static_cast<std::uint32_t>(round);
        if (round == 0) {
            Battle->StartMatch(seed);
        } else {
            Battle->NextMatchRound(seed);
        }
        const TSide opener = round % 2 == 0 ? SideLeft : SideRight;
        const TRoundStart start = Battle->Start();
        EXPECT_EQ(start.GameRound, round);
        EXPECT_EQ(start.Opening, opener == SideLeft ? roPlayer : roComputer);
        EXPECT_EQ(Battle->View().Round, round);
        EXPECT_EQ(Battle->View().Opponent, OpponentPlayer);
        ASSERT_TRUE(StepUntilPlaying(opener));
        const std::uint64_t played = Battle->Hash();

        TBattle restored(Art, {}, ReplayFormat::FieldWidth, ReplayFormat::FieldHeight);
        restored.StartRound(start);
        for (std::int32_t frame = 0; frame < 2000 && !restored.View().Playing(opener); ++frame) {
            restored.Step();
        }
        EXPECT_EQ(restored.Hash(), played);
    }
}

// Both tables follow a game's own tables round by round, each keeping what it did not fire.
TEST_F(Match, BothArsenalsGrowAsAGamesDoesAndCarryTheirAmmo) {
    TBattleLinks links;
    links.Player = &Profile;
    TBattle game(Art, links, ReplayFormat::FieldWidth, ReplayFormat::FieldHeight);
    game.StartGame(MatchSeed);
    Battle->StartMatch(MatchSeed);
    std::int32_t fired = 0;
    for (std::int32_t round = 1; round < 11; ++round) {
        SCOPED_TRACE(round);
        game.NextRound(MatchSeed);
        Battle->NextMatchRound(MatchSeed);
        const TRoundStart single = game.Start();
        const TRoundStart match = Battle->Start();
        EXPECT_EQ(match.Available, single.Available);
        EXPECT_EQ(match.RightAvailable, single.Available);
        EXPECT_EQ(match.Ammo, single.Ammo);
        std::array<std::int32_t, 4> right = single.Ammo;
        right[1] -= fired;
        EXPECT_EQ(match.RightAmmo, right);
        if (round == 2) {
            ASSERT_TRUE(StepUntilPlaying(SideLeft));
            Battle->Pass();
            ASSERT_TRUE(StepUntilPlaying(SideRight));
            Battle->Apply(PanelClick(1));
            Battle->Apply({raFire});
            fired = 1;
        }
    }
    EXPECT_EQ(GamesStarted, 0) << "a match starts no game of the profile";
    EXPECT_EQ(RoundsWon, 0);
}

using MatchRules = WorldTest;

TEST_F(MatchRules, EitherTankWinsWithoutAPointForTheProfile) {
    const TProfileStats stats = Profile.Stats;
    for (TWinner winner : {WinnerLeft, WinnerRight}) {
        M->NewMatch();
        M->ClearObjects();
        M->Phase = PhaseBattle;
        (winner == WinnerLeft ? M->Computer : M->Player).Health = 0;
        M->UpdateWorld();
        EXPECT_EQ(M->Phase, PhaseOver);
        EXPECT_EQ(M->Winner, winner);
    }
    EXPECT_EQ(Profile.Stats.TotalPoints, stats.TotalPoints);
    EXPECT_EQ(Profile.Stats.GameWins, stats.GameWins);
}

// Drawing only: the names change what the banners say and never the state.
TEST_F(MatchRules, TheNamesAreShownAndOnlyShown) {
    Profile.Name = "Bob";
    M->NewMatch();
    const std::uint64_t unnamed = StateHash(*M);
    M->LeftName = "Mira";
    M->RightName = "Oleg";
    EXPECT_EQ(StateHash(*M), unnamed);
    M->Phase = PhaseBattle;
    M->Stage = StageTurnBanner;
    M->StageTimer = 10;
    M->Side = SideRight;
    EXPECT_EQ(BannerItem(*M, 10)->Text, "Oleg step up");
    M->Phase = PhaseOver;
    M->Result = StageLeftWon;
    M->Winner = WinnerLeft;
    EXPECT_EQ(BannerItem(*M, 10)->Text, "Mira win!");
    M->Winner = WinnerRight;
    EXPECT_EQ(BannerItem(*M, 10)->Text, "Oleg win!");
    M->NewGame();
    EXPECT_EQ(BannerItem(*M, 10)->Text, "New game") << "a game against the computer is as before";
    M->Phase = PhaseOver;
    M->Result = StageRightWon;
    M->StageTimer = 10;
    EXPECT_EQ(BannerItem(*M, 10)->Text, "Computer Win!");
}

TEST_F(Match, ARecordedRoundPlaysAgainToItsHashesFrameByFrame) {
    Battle->StartMatch(MatchSeed);
    Battle->SetNames("Mira", "Oleg");
    TReplayRecorder recorder;
    recorder.Begin(*Battle);
    std::uint32_t frames = 0;
    for (; frames < 400; ++frames) {
        const TBattleView v = Battle->View();
        if (v.Playing(v.Side)) {
            const TReplayEvent key{frames % 40 == 0 ? raFire : raUp};
            recorder.Apply(*Battle, key);
        }
        recorder.Frame(*Battle, nullptr);
        ASSERT_EQ(recorder.FrameHashes().size(), frames + 1);
        ASSERT_EQ(recorder.FrameHashes().back(), Battle->Hash());
    }
    TReplay back;
    std::string error;
    ASSERT_TRUE(DecodeReplay(EncodeReplay(recorder.Finish(reLeft, "test")), back, error)) << error;
    EXPECT_EQ(back.LeftName, "Mira");
    EXPECT_EQ(back.RightName, "Oleg");
    ASSERT_EQ(back.Hashes.size(), frames);
    std::size_t frame = 0;
    const TReplayOutcome outcome = PlayReplay(Art, {}, back, [&](const TBattle& played) {
        ASSERT_EQ(played.Hash(), back.Hashes[frame]) << "frame " << frame + 1;
        ASSERT_EQ(played.Name(SideRight), "Oleg");
        ++frame;
    });
    EXPECT_EQ(outcome.Hash, Battle->Hash());
    EXPECT_GT(outcome.PlayerShots + outcome.ComputerShots, 0);
}
