// falling.cpp: one step along the arc of thrown dirt and plants.
#include "battle/falling.h"

#include <cmath>

// The fall term is added whole every step rather than integrated, so the downward speed grows with
// the square of the step count: every recorded round depends on exactly this sum.
void FallStep(TParticle& particle, double heading) {
    double fall = particle.Count / DebrisStepDivisor;
    particle.X += std::cos(heading) * particle.Speed;
    particle.Y += std::sin(heading) * particle.Speed + DebrisGravity * fall * fall / 2.0;
    ++particle.Count;
}
