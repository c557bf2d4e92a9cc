// turns_test.cpp: the round's phases and banners, the turn clock, the passing of the turn once no
// shell is left, the end of a round and who opens it.
#include "fixture.h"

#include <limits>
#include <numbers>

namespace {
// The state as the debug overlay shows it: once the round is over, the result stands in the
// stage's place and the winner in the side's.
struct TState {
    // The defaulted comparison covers all four fields, so one EXPECT_EQ checks the whole state of
    // the turn machinery.
    TRoundPhase Phase;
    std::int32_t Stage;
    std::int32_t StageTimer;
    std::int32_t Side;
    bool operator==(const TState&) const = default;
};

// Stage and side are separate template parameters because a finished round passes a winner where a
// running one passes a side. Both are cast to plain numbers to match what StageCode and SideCode
// return.
template <class TStage, class TWho>
TState State(TRoundPhase phase, TStage stage, std::int32_t timer, TWho side) {
    return {phase, static_cast<std::int32_t>(stage), timer, static_cast<std::int32_t>(side)};
}

TState StateOf(const Tmanager& m) {
    return {m.Phase, m.StageCode(), m.StageTimer, m.SideCode()};
}

// Lets the test framework print a failed comparison as phase/stage/timer/side instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const TState& s) {
    return out << s.Phase << "/" << s.Stage << "/" << s.StageTimer << "/" << s.Side;
}
} // namespace

using Turns = WorldTest;

TEST_F(Turns, TheIntroAndTheTurnBannerEachLastSixtyOneFrames) {
    M->Phase = PhaseIntro;
    M->Stage = StageIntroBanner;
    // A timer of 60 takes 60 updates to reach 0, and the banner gives way only on the update that
    // finds it at 0, hence 61 frames. That same update starts the next banner at 60.
    M->StageTimer = 60;
    M->TurnTimer = 360;
    for (int frame = 0; frame < 60; ++frame) {
        M->UpdateWorld();
    }
    EXPECT_EQ(StateOf(*M), State(PhaseIntro, StageIntroBanner, 0, SideLeft));
    M->UpdateWorld();
    EXPECT_EQ(StateOf(*M), State(PhaseBattle, StageTurnBanner, 60, SideLeft));
    for (int frame = 0; frame < 60; ++frame) {
        M->UpdateWorld();
    }
    EXPECT_EQ(StateOf(*M), State(PhaseBattle, StageTurnBanner, 0, SideLeft));
    EXPECT_EQ(M->TurnTimer, 360) << "no clock during the banner";
    // The update that switches to play does not yet take anything off the turn clock; the first
    // tick comes with the next one.
    M->UpdateWorld();
    EXPECT_EQ(StateOf(*M), State(PhaseBattle, StagePlay, 0, SideLeft));
    EXPECT_EQ(M->TurnTimer, 360);
    M->UpdateWorld();
    EXPECT_EQ(M->TurnTimer, 359);
}

TEST_F(Turns, AnIdleTurnRunsItsClockDownAndPassesOnTheFrameAfter) {
    PlayersTurn();
    M->TurnTimer = 360;
    for (int frame = 0; frame < 360; ++frame) {
        M->UpdateWorld();
        // The side must hold even on the update that brings the clock to 0. The 361st update
        // passes the turn, refills the clock and clears TurnOver.
        ASSERT_EQ(M->Side, SideLeft) << frame;
    }
    EXPECT_EQ(M->TurnTimer, 0);
    M->UpdateWorld();
    EXPECT_EQ(StateOf(*M), State(PhaseBattle, StageTurnBanner, 60, SideRight));
    EXPECT_EQ(M->TurnTimer, 360);
    EXPECT_FALSE(M->TurnOver);
}

TEST_F(Turns, AFiredTurnPassesTheFrameAfterTheShellIsGoneAndResetsBothSides) {
    Resize(300, 100);
    FlatGround(80);
    M->Player.X = 50.0;
    M->PlaceTank(M->Player);
    M->Computer.X = 250.0;
    M->PlaceTank(M->Computer);
    // These values are the opposite of what a fresh turn has, so the checks at the end prove that
    // passing the turn resets the computer, and not merely that it was in that state already.
    M->Computer.HasFired = true;
    M->Computer.AiNeedsPlan = false;
    M->Computer.AiStage = 1;
    M->Computer.AiHasSolution = true;
    PlayersTurn();
    M->TurnTimer = 360;
    M->Player.BarrelAngle = 0.3; // lands about 140 pixels ahead, well short of the computer
    M->FireTankOnTurn();
    int frame = 0;
    // The loop makes the three calls of a frame by hand and stops when the shell is dead, though
    // it is still in the list. The limit of 200 keeps a shell that never lands from hanging the
    // test.
    for (; frame < 200 && !M->Shells.empty() && M->Shells[0]->Alive; ++frame) {
        M->UpdateWorld();
        M->CheckHits();
        M->SettleTanks();
        ASSERT_EQ(M->Stage, StagePlay) << "a shell in flight holds the turn";
    }
    ASSERT_LT(frame, 200);
    ASSERT_EQ(M->EffectsRequested[10], 1);
    EXPECT_EQ(M->Shells.size(), 1u) << "the dead shell is removed only by the next frame";
    EXPECT_EQ(M->Side, SideLeft);
    // A single update removes the dead shell and, finding none left, passes the turn.
    M->UpdateWorld();
    EXPECT_TRUE(M->Shells.empty());
    EXPECT_EQ(StateOf(*M), State(PhaseBattle, StageTurnBanner, 60, SideRight));
    EXPECT_FALSE(M->Player.HasFired);
    EXPECT_FALSE(M->Computer.HasFired);
    EXPECT_TRUE(M->Computer.AiNeedsPlan);
    EXPECT_EQ(M->Computer.AiStage, 0);
    EXPECT_FALSE(M->Computer.AiHasSolution);
}

TEST_F(Turns, AShellStillInFlightWhenTheClockRunsOutKeepsTheTurn) {
    PlayersTurn();
    // The clock runs out on the first update, so from then on only the shell can be holding the
    // turn. It is put straight into the list, high above the field, to make the fall long.
    M->TurnTimer = 1;
    auto shell = std::make_unique<TShell>();
    shell->X = shell->X0 = 100.0;
    shell->Y = shell->Y0 = -400.0;
    shell->Alive = true;
    M->Shells.push_back(std::move(shell));
    int frames = 0;
    while (!M->Shells.empty() && frames < 500) {
        M->UpdateWorld();
        ++frames;
        // The side is checked only while a shell remains, because the update that removes the last
        // one may also pass the turn.
        if (!M->Shells.empty()) {
            ASSERT_EQ(M->Side, SideLeft);
        }
    }
    // More than 50 frames against a clock of 1 shows that the shell really outlasted it; without
    // this, a shell that vanished at once would pass too.
    EXPECT_GT(frames, 50);
    EXPECT_EQ(M->Side, SideRight);
    EXPECT_EQ(M->Stage, StageTurnBanner);
}

TEST_F(Turns, TheComputersTurnRunsOnItsClockToo) {
    M->Phase = PhaseBattle;
    M->Stage = StagePlay;
    M->Side = SideRight;
    M->TurnTimer = 360;
    // Neither a plan to follow nor one to make: the computer waits out its clock.
    M->Computer.AiNeedsPlan = false;
    M->Computer.AiStage = 0;
    // The count is 360 ticks of the clock and one more update to pass the turn, the same as for
    // the player.
    for (int frame = 0; frame < 361; ++frame) {
        M->UpdateWorld();
    }
    EXPECT_EQ(StateOf(*M), State(PhaseBattle, StageTurnBanner, 60, SideLeft));
}

TEST_F(Turns, ARoundEndsWhenATanksHealthReachesZero) {
    // When both tanks are at 0 the player's loss decides, so the right side wins. Health counts in
    // every phase before the end, even under a banner. The last row is the counter-check: with 1
    // point left on each side nothing ends.
    const struct {
        const char* Case;
        TRoundPhase Phase;
        TRoundStage Stage;
        std::int32_t Player, Computer;
        TState After;
        std::int32_t Wins;
    } cases[] = {
        {"the computer destroyed", PhaseBattle, StagePlay, 40, 0,
         State(PhaseOver, StageLeftWon, 99, WinnerLeft), 1},
        {"the player destroyed by its own shell", PhaseBattle, StagePlay, 0, 100,
         State(PhaseOver, StageRightWon, 99, WinnerRight), 0},
        {"both at 0: the computer wins", PhaseBattle, StagePlay, 0, 0,
         State(PhaseOver, StageRightWon, 99, WinnerRight), 0},
        {"during the turn banner", PhaseBattle, StageTurnBanner, 40, 0,
         State(PhaseOver, StageLeftWon, 99, WinnerLeft), 1},
        {"during the intro", PhaseIntro, StageIntroBanner, 100, 0,
         State(PhaseOver, StageLeftWon, 99, WinnerLeft), 1},
        {"nobody at 0", PhaseBattle, StagePlay, 1, 1, State(PhaseBattle, StagePlay, 0, SideLeft),
         0},
    };
    // The result banner takes its first step on the frame the round ends.
    for (const auto& c : cases) {
        // Wins and points add up in the profile, so they are cleared for each row. Setting the
        // phase again reopens a round that the previous row has ended.
        Profile.Stats = {};
        M->Phase = c.Phase;
        M->Stage = c.Stage;
        M->StageTimer = 0;
        M->Side = SideLeft;
        // With 100 ticks left the clock cannot pass the turn in the one update under test.
        M->TurnTimer = 100;
        M->Player.Health = c.Player;
        M->Computer.Health = c.Computer;
        M->UpdateWorld();
        EXPECT_EQ(StateOf(*M), c.After) << c.Case;
        EXPECT_EQ(Profile.Stats.GameWins, c.Wins) << c.Case;
        // A win is worth 25 points, and a lost row must leave points, wins and TotalLosses at 0.
        EXPECT_EQ(Profile.Stats.GamePoints, 25 * c.Wins) << c.Case;
        EXPECT_EQ(Profile.Stats.TotalLosses, 0) << c.Case;
    }
}

TEST_F(Turns, TheResultBannerRunsOutAndTheRoundStaysOverRecordedOnce) {
    PlayersTurn();
    M->Computer.Health = 0;
    // This would pass the turn if the turn logic still ran, and passing clears the flag. Finding
    // it still set at the end shows that a finished round no longer handles turns.
    M->TurnOver = true;
    M->UpdateWorld();
    EXPECT_EQ(StateOf(*M), State(PhaseOver, StageLeftWon, 99, WinnerLeft));
    for (int frame = 0; frame < 99; ++frame) {
        M->UpdateWorld();
    }
    EXPECT_EQ(StateOf(*M), State(PhaseOver, StageLeftWon, 0, WinnerLeft));
    // The banner works like the others: 99 updates bring it to 0 and one more moves it to
    // StageFinished, where it stays. The 20 further updates must not record the win again.
    M->UpdateWorld();
    EXPECT_EQ(StateOf(*M), State(PhaseOver, StageFinished, 0, WinnerLeft));
    for (int frame = 0; frame < 20; ++frame) {
        M->UpdateWorld();
    }
    EXPECT_EQ(StateOf(*M), State(PhaseOver, StageFinished, 0, WinnerLeft));
    EXPECT_EQ(Profile.Stats.GameWins, 1);
    EXPECT_TRUE(M->TurnOver) << "the turn machinery stopped with the round";
}

TEST_F(Turns, TheComputerOpensHalfTheRoundsOnlyFromTheFifthRoundOn) {
    for (std::int32_t round = 0; round <= 5; ++round) {
        // CurrentRound counts from 0, so the values 0 to 3 are the first four rounds, which the
        // player opens without exception, and 4 is the fifth.
        M->CurrentRound = round;
        int computerOpens = 0;
        for (int trial = 0; trial < 60; ++trial) {
            M->Phase = PhaseIntro;
            M->Stage = StageIntroBanner;
            // A timer already at 0 lets a single update end the intro and choose the opener.
            M->StageTimer = 0;
            M->UpdateWorld();
            ASSERT_EQ(M->Phase, PhaseBattle);
            computerOpens += M->Side == SideRight ? 1 : 0;
        }
        if (round <= 3) {
            EXPECT_EQ(computerOpens, 0) << "round " << round + 1;
        } else {
            // With even odds 60 trials give 30 on average with a spread of about 3.9, so limits of
            // 10 and 50 lie some five spreads away. Chance alone practically never crosses them,
            // while a fixed opener always does.
            EXPECT_GT(computerOpens, 10) << "round " << round + 1;
            EXPECT_LT(computerOpens, 50) << "round " << round + 1;
        }
    }
}

TEST_F(Turns, TheWorldMovesInEveryPhase) {
    for (TRoundPhase phase : {PhaseIntro, PhaseBattle, PhaseOver}) {
        M->Phase = phase;
        M->Stage = StageTurnBanner;
        M->Result = StageFinished;
        M->StageTimer = 30;
        M->Wind = 0.4;
        // Emptying the list makes the new puff number 0. One update moves it by the wind, from 50
        // to 50.4, whatever the phase.
        M->Smoke.clear();
        M->AddSmoke(50, 50, 1, 1);
        M->UpdateWorld();
        EXPECT_NEAR(M->Smoke[0]->X, 50.4, 1e-12) << phase;
    }
}

TEST_F(Turns, AWholeRoundPlaysThroughDrawFrameToTheEndOfTheResultBanner) {
    auto manager = MakeManager();
    Tmanager& m = *manager;
    m.NewGame();
    TBT frame;
    frame.SetSize(684, 320);
    int frames = 0;
    // Draws frames until the condition holds, testing it before each frame. The counter is shared
    // by all the runs, so 5000 is the budget for the whole test, and the last check shows that no
    // run stopped because of it.
    auto run = [&](auto until) {
        while (!until() && frames < 5000) {
            m.DrawFrame(frame);
            ++frames;
        }
    };
    run([&] { return m.Phase == PhaseBattle && m.Stage == StagePlay; });
    // Both banners take 61 frames, so play begins after 122.
    EXPECT_EQ(frames, 61 + 61);
    m.Player.BarrelAngle = 0.8;
    m.FireTankOnTurn();
    ASSERT_EQ(m.Shells.size(), 1u);
    run([&] { return m.Side == SideRight; });
    // The computer waits out its clock; then the player's turn comes back.
    run([&] { return m.Side == SideLeft && m.Stage == StagePlay; });
    EXPECT_EQ(m.Phase, PhaseBattle);
    m.Computer.Health = 0;
    run([&] { return m.Phase == PhaseOver && m.Result == StageFinished; });
    EXPECT_EQ(StateOf(m), State(PhaseOver, StageFinished, 0, WinnerLeft));
    EXPECT_EQ(Profile.Stats.GameWins, 1);
    EXPECT_LT(frames, 5000);
}

TEST_F(Turns, FramesGoOnWithTanksAndShellsFarOutsideTheField) {
    auto manager = MakeManager();
    Tmanager& m = *manager;
    m.NewGame();
    TBT frame;
    frame.SetSize(684, 320);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = 1e300;
    // The computer gets the same pair with x and y swapped, so each extreme value is tried on both
    // axes.
    const double places[][2] = {
        {-huge, 50.0}, {huge, huge}, {50.0, -huge}, {nan, nan}, {-30.0, 900.0}};
    for (const auto& place : places) {
        // Turn state is set anew for every place, as the frames before may have passed the turn or
        // ended the round. Without it the three commands below could be ignored and nothing would
        // be tested.
        m.Phase = PhaseBattle;
        m.Stage = StagePlay;
        m.Side = SideLeft;
        m.Player.X = place[0];
        m.Player.Y = place[1];
        m.Player.OnGround = true;
        // The shell fired below starts from this angle, so its position and direction are not
        // numbers either.
        m.Player.BarrelAngle = nan;
        m.Player.HasFired = false;
        m.Computer.X = place[1];
        m.Computer.Y = place[0];
        m.DriveTankOnTurn(false);
        m.TurnBarrel(true);
        m.FireTankOnTurn();
        auto shell = std::make_unique<TShell>();
        shell->X = shell->X0 = 300.0;
        shell->Y = shell->Y0 = -1e9;
        shell->Alive = true;
        m.Shells.push_back(std::move(shell));
        for (int n = 0; n < 5; ++n) {
            m.DrawFrame(frame);
        }
    }
    // The real test is that all 25 frames return; the width only confirms that the picture is
    // still there.
    EXPECT_EQ(frame.Width, 684);
}
