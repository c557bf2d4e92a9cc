// geometry.h: the small geometry routines that the battle simulation shares: rectangle and
// distance tests, the two angle conventions, and the pick of a rotation sprite from an angle.
#pragma once

#include <cstdint>

// Nearest whole number, halves to the even neighbour.
std::int32_t Round(double value);
// The whole part, dropping the fraction towards zero.
std::int32_t Trunc(double value);
// Round(value) - offset: where a sprite's corner goes. It stops at the ends of the int32 range
// instead of overflowing for an object that has run off far outside the field.
std::int32_t SpriteCorner(double value, std::int32_t offset);
// Strict on all four sides: a point on an edge is outside.
bool PointInRect(double px, double py, double left, double top, double right, double bottom);
double TruncDistance(double x1, double y1, double x2, double y2);
// Clockwise screen angle in [0, 2pi) of the vector from (x1, y1) to (x2, y2), exact on the axes.
double ScreenAngle(double x1, double y1, double x2, double y2);
// Into [0, 2pi]; 2pi itself stays 2pi.
double NormalizeAngle(double a);
// d is a non-negative difference of two normalised angles.
double FoldAngle(double d);
bool AnglesClose(double a, double b, double tolerance);
// 0: close enough, 1: current must grow, 2: current must shrink.
std::int32_t TurnDirection(double target, double current, double tolerance);
std::int32_t RotationFrame64(double angle);
std::int32_t RotationFrame24(std::int32_t kind, double angle);
// Counter-clockwise world angle of the vector from (x1, y1) to (x2, y2): 2pi - ScreenAngle, so a
// vector straight to the right gives 2pi.
double WorldAngle(double x1, double y1, double x2, double y2);
