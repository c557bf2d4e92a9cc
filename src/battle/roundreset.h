// roundreset.h: the one list of what a new round resets, and what a new game or match resets
// besides. Every way a round starts (a game, its next round, a match, its next round, a round
// restored from its start) walks this list, so a new field is one line here.
#pragma once

#include "battle/battle.h"
#include "battle/entities.h"

#include <cstdint>

// The banner between turns and at the round's start, and a side's time to act.
inline constexpr std::int32_t BannerFrames = 60;
inline constexpr std::int32_t TurnFrames = 360;
// Where a round puts each tank before the ground takes it, from its own edge of the field.
inline constexpr double StartFromEdge = 64.0;

// EveryRound: each round's start, before its landscape is built. NewGame: a game's or a match's
// first round besides, once its round is laid out; a round carries these from the one before.
enum class TResetScope : std::uint8_t { EveryRound, NewGame };

// Calls visit(scope, where, value) for every field a new round or game sets: where(battle) is the
// field in a Tmanager, value(battle) what it starts at. Generic, so that this list needs no more
// of the manager than its fields.
template <class TVisit> void EachRoundReset(TVisit&& visit) {
    using enum TResetScope;
    visit(
        EveryRound, [](auto& m) -> auto& { return m.Phase; }, [](auto&) { return PhaseIntro; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.Stage; },
        [](auto&) { return StageIntroBanner; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.Result; }, [](auto&) { return StageFinished; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.StageTimer; },
        [](auto&) { return BannerFrames; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.Side; }, [](auto&) { return SideLeft; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.Winner; }, [](auto&) { return WinnerRight; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.TurnTimer; }, [](auto&) { return TurnFrames; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.TurnOver; }, [](auto&) { return false; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.Player.HasFired; },
        [](auto&) { return false; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.Computer.HasFired; },
        [](auto&) { return false; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.Player.X; },
        [](auto&) { return StartFromEdge; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.Player.Y; }, [](auto&) { return 0.0; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.Computer.X; },
        [](auto& m) { return m.Width - StartFromEdge; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.Computer.Y; }, [](auto&) { return 0.0; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.Player.Health; }, [](auto&) { return 100; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.Computer.Health; }, [](auto&) { return 100; });
    // A plan carried into the round keeps its other fields, which the round's start records; the
    // way out of a pit is not among them and is the old terrain's anyway.
    visit(
        EveryRound, [](auto& m) -> auto& { return m.Computer.AiPit; },
        [](auto&) { return PitNone; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.Computer.AiApproachX; },
        [](auto&) { return 0.0; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.Computer.AiApproachY; },
        [](auto&) { return 0.0; });
    visit(
        EveryRound, [](auto& m) -> auto& { return m.Computer.AiNearestAngle; },
        [](auto&) { return 0.0; });
    // The walker arms the tanks with the weapon's speed and damage after these.
    visit(
        NewGame, [](auto& m) -> auto& { return m.Player.Weapon; }, [](auto&) { return 0; });
    visit(
        NewGame, [](auto& m) -> auto& { return m.Computer.Weapon; }, [](auto&) { return 0; });
    visit(
        NewGame, [](auto& m) -> auto& { return m.Computer.AiAccuracy; }, [](auto&) { return 1; });
    visit(
        NewGame, [](auto& m) -> auto& { return m.CurrentRound; }, [](auto&) { return 0; });
}
