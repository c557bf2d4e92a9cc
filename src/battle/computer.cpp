// computer.cpp: the computer opponent. It aims by replaying the shell's own flight formula over a
// fan of launch angles, spoils the angle it finds by an error that shrinks round by round, and
// drives when it stands too close, too far or finds no line of fire.
#include "battle/ballistics.h"
#include "battle/geometry.h"
#include "battle/manager.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr std::int32_t FanAngles = 24;
constexpr double FanStep = std::numbers::pi / 64.0;
constexpr std::int32_t FlightSteps = 50;
constexpr double TargetHalfSize = 12.0;
constexpr double ClosestShot = 64.0;
constexpr double FarthestWait = 200.0;
constexpr double SideMargin = 32.0;
constexpr double BottomMargin = 4.0;
constexpr std::int32_t RandomDrive = 32;

constexpr std::int32_t DriveForward = 1;
constexpr std::int32_t DriveBackward = 2;

// Forward runs along the hull, to the right on level ground, for both tanks.
std::int32_t DirectionTowards(const TTank& from, const TTank& to) {
    return from.X > to.X ? DriveBackward : DriveForward;
}

std::int32_t DirectionAway(const TTank& from, const TTank& to) {
    return from.X > to.X ? DriveForward : DriveBackward;
}

// From -5 to +4 fifths of a radian, divided by the accuracy: at most a radian at level 1. draw is
// from 0 to 9.
double AimingError(std::int32_t draw, std::int32_t accuracy) {
    return (draw - 5) / (5.0 * accuracy);
}

// The angle relative to the hull, spoilt by the error of the computer's accuracy; draw is from 0
// to 9.
void TakeAim(TTank& shooter, double angle, std::int32_t draw) {
    shooter.AiTargetAngle = angle - shooter.HullAngle + AimingError(draw, shooter.AiAccuracy);
    shooter.AiHasSolution = true;
    shooter.AiNeedsPlan = false;
}

// Back where the approach began, or less than a pixel from it: at the bottom edge the drive stops
// at once, or ground following sets a hanging tank back after every pixel it drives.
bool ApproachStuck(const TTank& tank) {
    return tank.AiPit == PitApproaching &&
           std::hypot(tank.X - tank.AiApproachX, tank.Y - tank.AiApproachY) < 1.0;
}

} // namespace

// Every search also notes the angle whose path came nearest the target, up to where the ground
// stops it: a computer that cannot move out of a pit fires that one.
void Tmanager::FindFiringSolution(TTank& shooter, const TTank& target) {
    shooter.AiHasSolution = false;
    const TPointF muzzle = Muzzle(shooter);
    const double base =
        2.0 * std::numbers::pi - ScreenAngle(muzzle.X, muzzle.Y, target.X, target.Y);
    // The barrel is raised away from the direct line, whichever side the target stands on.
    const double raise = shooter.X > target.X ? -FanStep : FanStep;
    double nearest = std::numeric_limits<double>::infinity();
    shooter.AiNearestAngle = base;
    for (std::int32_t i = 0; i < FanAngles; ++i) {
        const double angle = base + i * raise;
        for (std::int32_t step = 0; step < FlightSteps; ++step) {
            const TPointF p = FlightPosition(muzzle, angle, shooter.ShotSpeed, step);
            // Squared: the order of the distances is all that counts.
            const double miss =
                (p.X - target.X) * (p.X - target.X) + (p.Y - target.Y) * (p.Y - target.Y);
            if (miss < nearest) {
                nearest = miss;
                shooter.AiNearestAngle = angle;
            }
            if (FlightBlocked(p)) {
                break;
            }
            if (PointInRect(p.X, p.Y, target.X - TargetHalfSize, target.Y - TargetHalfSize,
                            target.X + TargetHalfSize, target.Y + TargetHalfSize)) {
                TakeAim(shooter, angle, Random(10));
                return;
            }
        }
    }
}

// One frame of the computer's turn: plan once, then either aim and fire or manoeuvre.
void Tmanager::ComputerStep(TTank& tank) {
    if (tank.AiNeedsPlan && tank.AiStage == 0) {
        PlanComputerTurn(tank);
    }
    if (tank.AiHasSolution) {
        AimAndFire(tank);
    } else if (tank.AiStage == 1) {
        Manoeuvre(tank);
    }
}

// An aiming error can leave the muzzle inside a hill, and the barrel carries over from round to
// round: every angle of the search then fails at its first step, the barrel never turns again and
// the computer would never fire again. It raises the barrel, a step a frame, until the muzzle is
// in the air, and searches again; a search that fails for any other reason goes on as before.
bool Tmanager::DigBarrelOut(TTank& tank) {
    if (tank.AiHasSolution || !FlightBlocked(Muzzle(tank))) {
        return false;
    }
    const double upright = NormalizeAngle(std::numbers::pi / 2.0 - tank.HullAngle);
    switch (TurnDirection(upright, NormalizeAngle(tank.BarrelAngle), 2.0 * tank.BarrelStep)) {
    case 1:
        tank.BarrelAngle += tank.BarrelStep;
        return true;
    case 2:
        tank.BarrelAngle -= tank.BarrelStep;
        return true;
    default:
        return false;
    }
}

bool Tmanager::FlightBlocked(const TPointF& p) const {
    return p.Y > Height || GroundMask.GetPixel(Round(p.X), Round(p.Y)) == 1;
}

void Tmanager::PlanComputerTurn(TTank& tank) {
    tank.HasFired = false;
    FindFiringSolution(tank, Player);
    if (DigBarrelOut(tank)) {
        return;
    }
    tank.AiStage = 1;
    tank.AiDriveDir = 0;
    tank.AiDriveSteps = 0;
    tank.AiRetry = 0;
    tank.AiPit = PitNone;
    if (std::abs(tank.X - Player.X) < ClosestShot) {
        tank.AiHasSolution = false;
    }
}

// One barrel step per frame; within two steps the barrel snaps, and the shot follows a frame later.
void Tmanager::AimAndFire(TTank& tank) {
    const double target = NormalizeAngle(tank.AiTargetAngle);
    if (NormalizeAngle(tank.BarrelAngle) == target) {
        LaunchShell(tank);
        EndTurn();
        return;
    }
    const double tolerance = 2.0 * tank.BarrelStep;
    switch (TurnDirection(target, NormalizeAngle(tank.BarrelAngle), tolerance)) {
    case 1:
        tank.BarrelAngle += tank.BarrelStep;
        break;
    case 2:
        tank.BarrelAngle -= tank.BarrelStep;
        break;
    default:
        break;
    }
    if (AnglesClose(NormalizeAngle(tank.BarrelAngle), target, tolerance)) {
        tank.BarrelAngle = tank.AiTargetAngle;
    }
}

// Each frame does one thing: choose the drive, drive one pixel, or search again once it is over.
void Tmanager::Manoeuvre(TTank& tank) {
    if (tank.AiDriveDir == 0) {
        ChooseFirstDrive(tank);
    } else if (tank.AiDriveSteps > 0) {
        DriveComputer(tank);
    } else {
        SearchAfterDrive(tank);
    }
}

void Tmanager::ChooseFirstDrive(TTank& tank) {
    const double distance = std::abs(tank.X - Player.X);
    if (distance < ClosestShot) {
        tank.AiDriveDir = DirectionAway(tank, Player);
        tank.AiDriveSteps =
            static_cast<std::int32_t>(ClosestShot) - Trunc(distance) + Random(RandomDrive);
    } else if (distance > FarthestWait) {
        tank.AiDriveDir = DirectionTowards(tank, Player);
        tank.AiDriveSteps =
            Trunc(distance) - static_cast<std::int32_t>(FarthestWait) - Random(RandomDrive);
    } else {
        tank.AiDriveDir = 1 + Random(2);
        tank.AiDriveSteps = Random(RandomDrive);
    }
}

// Unlike the player's drive this needs no ground under both contact points; the margins keep the
// tank on the field, and ground following settles it.
void Tmanager::DriveComputer(TTank& tank) {
    --tank.AiDriveSteps;
    const double sign = tank.AiDriveDir == DriveForward ? 1.0 : -1.0;
    const double x = tank.X + sign * std::cos(-tank.HullAngle);
    const double y = tank.Y + sign * std::sin(-tank.HullAngle);
    if (x > SideMargin && x < Width - SideMargin && y < Height - BottomMargin) {
        tank.X = x;
        tank.Y = y;
    } else {
        tank.AiDriveSteps = 0;
    }
}

// Standing lower it keeps closing in by a third of the distance; otherwise it makes one random
// move, and gives up the turn when the search after it fails as well. In a pit at the bottom edge
// the approach cannot move the tank at all and would be tried again until the clock ran out, turn
// after turn: there the random move follows, and when its search fails too the computer fires the
// attempt that came nearest, since waiting cannot win the turn.
void Tmanager::SearchAfterDrive(TTank& tank) {
    FindFiringSolution(tank, Player);
    if (tank.AiHasSolution || DigBarrelOut(tank)) {
        return;
    }
    if (tank.AiRetry != 0) {
        if (tank.AiPit == PitStuck) {
            TakeAim(tank, tank.AiNearestAngle, Random(10));
        } else {
            EndTurn();
        }
    } else if (tank.Y > Player.Y && !ApproachStuck(tank)) {
        tank.AiDriveSteps = Trunc(std::abs(tank.X - Player.X) / 3.0);
        tank.AiDriveDir = DirectionTowards(tank, Player);
        // Less than 3 pixels away the approach asks for no step at all: standing still then shows
        // no pit, and the approach and the search go on.
        tank.AiPit = tank.AiDriveSteps > 0 ? PitApproaching : PitNone;
        tank.AiApproachX = tank.X;
        tank.AiApproachY = tank.Y;
    } else {
        tank.AiPit = ApproachStuck(tank) ? PitStuck : PitNone;
        tank.AiDriveDir = 1 + Random(2);
        tank.AiDriveSteps = Random(RandomDrive);
        tank.AiRetry = 1;
    }
}
