// ballistics.cpp: the barrel geometry and the shell's flight formula.
#include "battle/ballistics.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double PivotLift = 8.0;
constexpr double PivotShift = 2.0;
constexpr double BarrelLength = 12.0;
} // namespace

TPointF BarrelPivot(const TTank& tank) {
    double shift = tank.FacesLeft ? -PivotShift : PivotShift;
    // The hull's upward direction, with Y growing down the screen. At hull angle 0 it is -90
    // degrees, so a tank facing right has its pivot at X - 2, Y - 8.
    double f = -tank.HullAngle - std::numbers::pi / 2.0;
    return {tank.X + PivotLift * std::cos(f) + shift * std::sin(f),
            tank.Y + PivotLift * std::sin(f) - shift * std::cos(f)};
}

TPointF Muzzle(const TTank& tank) {
    TPointF pivot = BarrelPivot(tank);
    double a = -(tank.HullAngle + tank.BarrelAngle);
    return {pivot.X + BarrelLength * std::cos(a), pivot.Y + BarrelLength * std::sin(a)};
}

TPointF FlightPosition(TPointF start, double angle, double speed, std::int32_t step) {
    double t = step;
    // Speed counts per step, gravity per ShellStepDivisor steps. Working from the start each time
    // keeps rounding errors from piling up.
    double fall = t / ShellStepDivisor;
    return {start.X + std::cos(-angle) * speed * t,
            start.Y + std::sin(-angle) * speed * t + ShellGravity * fall * fall / 2.0};
}
