// startfields.h: the one list of a round's start: every field in the order it is stored, the values
// it may hold and where the battle keeps it. Capture, restore, encode, decode and validate all walk
// this list, so a new field is one line here.
#pragma once

#include "battle/replay.h"

#include <cstddef>
#include <cstdint>
#include <limits>

// The values a start field may hold; anything outside them is not a round this game played, and
// could index past a table or never end. Since: the first replay format that stores the field;
// older files leave it at its default.
struct TStartBounds {
    double Low = 0.0;
    double High = 0.0;
    std::uint16_t Since = 1;
};

namespace StartBounds {
inline constexpr double MaxCounter = 1000000.0;
inline constexpr TStartBounds Any{std::numeric_limits<double>::lowest(),
                                  std::numeric_limits<double>::max()};
inline constexpr TStartBounds Flag{0.0, 1.0};
inline constexpr TStartBounds Counter{-MaxCounter, MaxCounter};
inline constexpr TStartBounds Round{0.0, MaxCounter};
inline constexpr TStartBounds Accuracy{1.0, MaxCounter};
// Angles, the wind: finite and generous.
inline constexpr TStartBounds Magnitude{-1e6, 1e6};
inline constexpr TStartBounds Weapon{0.0, 3.0};
inline constexpr TStartBounds Opening{roPlayer, roUnknown};
inline constexpr TStartBounds AiStage{0.0, 1.0};
inline constexpr TStartBounds AiDriveDir{0.0, 2.0};
// The computer or a second player.
inline constexpr TStartBounds Opponent{0.0, 1.0};
// The same bounds for a field that the given format first stored.
constexpr TStartBounds Since(std::uint16_t format, TStartBounds bounds) {
    bounds.Since = format;
    return bounds;
}
} // namespace StartBounds

// Calls visit(bounds, inStart, inBattle) for every field in stored order. inStart(start) is the
// field in a TRoundStart; inBattle(battle) is where a Tmanager keeps it, or nullptr for the seed,
// the game round and the opening side, which the battle does not hold as plain fields. Both are
// generic, so the format code walks the list without knowing the battle.
template <class TVisit> void EachStartField(TVisit&& visit) {
    namespace B = StartBounds;
    visit(
        B::Any, [](auto& s) -> auto& { return s.Seed; }, nullptr);
    visit(
        B::Round, [](auto& s) -> auto& { return s.GameRound; }, nullptr);
    visit(
        B::Opening, [](auto& s) -> auto& { return s.Opening; }, nullptr);
    for (std::size_t i = 0; i < 4; ++i) {
        visit(
            B::Counter, [i](auto& s) -> auto& { return s.Ammo[i]; },
            [i](auto& m) -> auto& { return m.Weapons[i].Ammo; });
        visit(
            B::Flag, [i](auto& s) -> auto& { return s.Available[i]; },
            [i](auto& m) -> auto& { return m.Weapons[i].Available; });
    }
    visit(
        B::Weapon, [](auto& s) -> auto& { return s.PlayerWeapon; },
        [](auto& m) -> auto& { return m.Player.Weapon; });
    visit(
        B::Magnitude, [](auto& s) -> auto& { return s.PlayerBarrel; },
        [](auto& m) -> auto& { return m.Player.BarrelAngle; });
    visit(
        B::Flag, [](auto& s) -> auto& { return s.PlayerOnGround; },
        [](auto& m) -> auto& { return m.Player.OnGround; });
    visit(
        B::Weapon, [](auto& s) -> auto& { return s.ComputerWeapon; },
        [](auto& m) -> auto& { return m.Computer.Weapon; });
    visit(
        B::Magnitude, [](auto& s) -> auto& { return s.ComputerBarrel; },
        [](auto& m) -> auto& { return m.Computer.BarrelAngle; });
    visit(
        B::Flag, [](auto& s) -> auto& { return s.ComputerOnGround; },
        [](auto& m) -> auto& { return m.Computer.OnGround; });
    visit(
        B::Accuracy, [](auto& s) -> auto& { return s.AiAccuracy; },
        [](auto& m) -> auto& { return m.Computer.AiAccuracy; });
    visit(
        B::Flag, [](auto& s) -> auto& { return s.AiNeedsPlan; },
        [](auto& m) -> auto& { return m.Computer.AiNeedsPlan; });
    visit(
        B::Flag, [](auto& s) -> auto& { return s.AiHasSolution; },
        [](auto& m) -> auto& { return m.Computer.AiHasSolution; });
    visit(
        B::Magnitude, [](auto& s) -> auto& { return s.AiTargetAngle; },
        [](auto& m) -> auto& { return m.Computer.AiTargetAngle; });
    visit(
        B::AiStage, [](auto& s) -> auto& { return s.AiStage; },
        [](auto& m) -> auto& { return m.Computer.AiStage; });
    visit(
        B::AiDriveDir, [](auto& s) -> auto& { return s.AiDriveDir; },
        [](auto& m) -> auto& { return m.Computer.AiDriveDir; });
    visit(
        B::Counter, [](auto& s) -> auto& { return s.AiDriveSteps; },
        [](auto& m) -> auto& { return m.Computer.AiDriveSteps; });
    visit(
        B::Flag, [](auto& s) -> auto& { return s.AiRetry; },
        [](auto& m) -> auto& { return m.Computer.AiRetry; });
    visit(
        B::Magnitude, [](auto& s) -> auto& { return s.Wind; },
        [](auto& m) -> auto& { return m.Wind; });
    visit(
        B::Counter, [](auto& s) -> auto& { return s.WindTimer; },
        [](auto& m) -> auto& { return m.WindTimer; });
    visit(
        B::Since(2, B::Opponent), [](auto& s) -> auto& { return s.Opponent; },
        [](auto& m) -> auto& { return m.Opponent; });
    for (std::size_t i = 0; i < 4; ++i) {
        visit(
            B::Since(2, B::Counter), [i](auto& s) -> auto& { return s.RightAmmo[i]; },
            [i](auto& m) -> auto& { return m.RightWeapons[i].Ammo; });
        visit(
            B::Since(2, B::Flag), [i](auto& s) -> auto& { return s.RightAvailable[i]; },
            [i](auto& m) -> auto& { return m.RightWeapons[i].Available; });
    }
}
