// flight.h: where a shell is after a number of steps of its flight; shared by the battle, the
// computer's aiming and every player's aiming aid.
#pragma once

#include <cstdint>

struct TPointF {
    double X = 0.0;
    double Y = 0.0;
};

// Gravity of the flight formula and the step divisor of its fall term.
inline constexpr double ShellGravity = 9.8;
inline constexpr double ShellStepDivisor = 5.0;

// The closed-form position after step steps of a shell launched from start at the counter-clockwise
// angle with speed pixels per step; no wind, no drag. Step 0 is the launch point.
TPointF FlightPosition(TPointF start, double angle, double speed, std::int32_t step);
