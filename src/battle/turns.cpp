// turns.cpp: one step of the world, and the round's state machine: the intro, the turns of the two
// sides with their clocks, and the end of the round.
#include "battle/manager.h"
#include "battle/roundreset.h"

namespace {
constexpr std::int32_t ResultFrames = 100;
// From the fifth round of a game on, the computer opens half of the rounds.
constexpr std::int32_t RoundsAlwaysOpenedByPlayer = 3;
} // namespace

void Tmanager::StepWorld() {
    UpdateWorld();
    CheckHits();
    SettleTanks();
}

// The world moves in every phase, banners included; the turns only run during the battle.
void Tmanager::UpdateWorld() {
    RemoveDead();
    MoveShells();
    UpdateGrass();
    UpdateWreck();
    UpdateClouds();
    UpdateWind();
    UpdateExplosions();
    UpdateSmoke();
    if (Phase != PhaseOver) {
        CheckRoundEnd();
    }
    switch (Phase) {
    case PhaseIntro:
        StepIntro();
        break;
    case PhaseBattle:
        StepBattle();
        break;
    case PhaseOver:
        StepRoundOver();
        break;
    default:
        break;
    }
}

void Tmanager::StepIntro() {
    if (Stage == StageIntroBanner && StageTimer > 0) {
        --StageTimer;
        return;
    }
    Stage = StageTurnBanner;
    StageTimer = BannerFrames;
    Phase = PhaseBattle;
    if (IsMatch()) {
        Side = MatchOpener;
        return;
    }
    Side = SideLeft;
    if (GameRound() > RoundsAlwaysOpenedByPlayer && Random(2) == 1) {
        Side = SideRight;
    }
}

void Tmanager::StepBattle() {
    if (Stage != StageTurnBanner) {
        TurnStep();
    } else if (StageTimer > 0) {
        --StageTimer;
    } else {
        Stage = StagePlay;
    }
}

void Tmanager::StepRoundOver() {
    if (Result != StageLeftWon && Result != StageRightWon) {
        return;
    }
    if (StageTimer > 0) {
        --StageTimer;
    } else {
        Result = StageFinished;
    }
}

void Tmanager::TurnStep() {
    if (TurnTimer <= 0) {
        EndTurn();
    } else {
        --TurnTimer;
        if (Side == SideRight && !IsMatch()) {
            ComputerStep(Computer);
        }
    }
    PassTurn();
}

void Tmanager::EndTurn() {
    TurnOver = true;
}

// A shell still in flight holds the turn until it is gone.
void Tmanager::PassTurn() {
    if (!Shells.empty() || !TurnOver) {
        return;
    }
    TurnOver = false;
    Stage = StageTurnBanner;
    StageTimer = BannerFrames;
    Side = Side == SideRight ? SideLeft : SideRight;
    TurnTimer = TurnFrames;
    Computer.AiNeedsPlan = true;
    Computer.AiStage = 0;
    Computer.AiHasSolution = false;
    Player.HasFired = false;
    Computer.HasFired = false;
}

// A won round is recorded at once; a lost game only when the game screens leave the battle. The
// player at 0 loses even when the computer is at 0 too, and so does the left tank in a match. A
// match round earns no points.
void Tmanager::CheckRoundEnd() {
    if (Player.Health > 0 && Computer.Health > 0) {
        return;
    }
    Phase = PhaseOver;
    StageTimer = ResultFrames;
    if (Player.Health > 0) {
        Result = StageLeftWon;
        Winner = WinnerLeft;
        if (Links.RoundWon && !IsMatch()) {
            Links.RoundWon(Computer.Bounty);
        }
    } else {
        Result = StageRightWon;
        Winner = WinnerRight;
    }
}
