// ballistics.h: where a tank's barrel turns and its shell leaves, and where a shell is after a
// number of steps; shared by launching, drawing and the computer's aiming.
#pragma once

#include "battle/records.h"

#include <cstdint>

struct TPointF {
    double X = 0.0;
    double Y = 0.0;
};

// Gravity of the flight formula and the step divisor of its fall term.
inline constexpr double ShellGravity = 9.8;
inline constexpr double ShellStepDivisor = 5.0;

// 8 pixels above the hull centre along the hull's normal and 2 towards the rear; FacesLeft
// mirrors the rear.
TPointF BarrelPivot(const TTank& tank);
// 12 pixels from the pivot along the barrel's world angle (HullAngle + BarrelAngle).
TPointF Muzzle(const TTank& tank);
// The closed-form position after step steps of a shell launched from start at the counter-clockwise
// angle with speed pixels per step; no wind, no drag. Step 0 is the launch point.
TPointF FlightPosition(TPointF start, double angle, double speed, std::int32_t step);
