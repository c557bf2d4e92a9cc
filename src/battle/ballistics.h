// ballistics.h: where a tank's barrel turns and its shell leaves; with the flight formula, shared
// by launching, drawing and the computer's aiming.
#pragma once

#include "battle/entities.h"
#include "battle/flight.h"

// 8 pixels above the hull centre along the hull's normal and 2 towards the rear; FacesLeft
// mirrors the rear.
TPointF BarrelPivot(const TTank& tank);
// 12 pixels from the pivot along the barrel's world angle (HullAngle + BarrelAngle).
TPointF Muzzle(const TTank& tank);
