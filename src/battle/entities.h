// entities.h: the tank, weapon slot, shell and particle records of a battle, and the weapon tables.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The computer's way out of a pit at the bottom edge: an approach under way, then the random move
// taken because the approach could not move the tank at all.
enum class TAiPit : std::uint8_t { PitNone, PitApproaching, PitStuck };
using enum TAiPit;

// Angles of the tank, its barrel and its shells are counter-clockwise radians as seen on screen;
// the Ai fields are the computer's and are never read for the player.
struct TTank {
    double X = 0.0;
    double Y = 0.0;
    double Radius = 12.0;
    double HullAngle = 0.0;
    std::int32_t Health = 100;
    bool OnGround = false;
    std::int32_t Bounty = 25;
    bool FacesLeft = false;
    std::uint8_t Weapon = 0;
    double BarrelAngle = 0.0;
    double BarrelStep = 0.03;
    bool HasFired = false;
    std::int32_t ShotDamage = 0;
    double ShotSpeed = 0.0;
    bool AiNeedsPlan = true;
    bool AiHasSolution = false;
    double AiTargetAngle = 0.0;
    double ShotBlast = 0.0;
    std::int32_t AiStage = 0;
    std::int32_t AiDriveDir = 0;
    std::int32_t AiDriveSteps = 0;
    std::int32_t AiRetry = 0;
    std::int32_t AiAccuracy = 1;
    TAiPit AiPit = PitNone;
    double AiApproachX = 0.0; // where the last approach began
    double AiApproachY = 0.0;
    double AiNearestAngle = 0.0; // launch angle of the last search's path nearest the target
};

struct TWeaponSlot {
    double ShellSpeed = 0.0;
    std::int32_t Ammo = 0;
    std::int32_t Damage = 0;
    bool Available = false;
};

using TWeaponTable = std::array<TWeaponSlot, 4>;

// The table a freshly built manager holds, before any game has been started.
inline constexpr TWeaponTable CreationWeapons{{
    {10.0, 99, 15, true},
    {12.0, 5, 20, true},
    {14.0, 2, 23, true},
    {21.0, 3, 13, true},
}};

// The table every new game starts from: only weapon 0, with its endless stock.
inline constexpr TWeaponTable NewGameWeapons{{
    {10.0, 99, 15, true},
    {12.0, 0, 20, false},
    {14.0, 0, 23, false},
    {21.0, 0, 13, false},
}};

// How hard each weapon's impact throws dirt and plants.
inline constexpr std::array<double, 4> WeaponBlast{1.5, 2.0, 2.4, 3.1};

struct TShell {
    double X = 0.0;
    double Y = 0.0;
    double Angle = 0.0;
    double Speed = 0.0;
    std::int32_t Step = 0;
    double X0 = 0.0;
    double Y0 = 0.0;
    bool Alive = false;
    double PrevX = 0.0;
    double PrevY = 0.0;
    std::int32_t Damage = 0;
    double Blast = 0.0;
};

// One layout for explosions, smoke, grass, dirt and clouds; each list gives the fields its own
// meaning. Particle directions are clockwise screen angles.
struct TParticle {
    double X = 0.0;
    double Y = 0.0;
    double Angle = 0.0;
    double Speed = 0.0;
    double Spin = 0.0;
    double Heading = 0.0;
    std::int32_t State = 0;
    bool Anchored = false;
    std::int32_t Count = 0;
    std::int32_t Kind = 0;
    std::int32_t Param = 0;
};

// Whoever removes a record from a list frees it; the unique_ptr does exactly that.
using TShellList = std::vector<std::unique_ptr<TShell>>;
using TParticleList = std::vector<std::unique_ptr<TParticle>>;
