// falling.h: the arc of whatever an impact throws loose, dirt pixels and plants alike.
#pragma once

#include "battle/entities.h"

// The pull on thrown debris and the step divisor of its fall term; the shell's flight has its own.
inline constexpr double DebrisGravity = 9.81;
inline constexpr double DebrisStepDivisor = 20.0;

// One frame of flight at the particle's Speed along heading (a clockwise screen angle), with no
// wind; the fall grows with the square of the particle's step count Count, which it advances.
void FallStep(TParticle& particle, double heading);
