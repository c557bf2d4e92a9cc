// geometry.cpp: the shared geometry routines of the battle simulation.
#include "battle/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2.0 * std::numbers::pi;

// A position that has run off to infinity or NaN must not become undefined behaviour in the cast.
std::int32_t ClampToInt(double whole) {
    if (std::isnan(whole)) {
        return 0;
    }
    constexpr double Low = std::numeric_limits<std::int32_t>::min();
    constexpr double High = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(whole, Low, High));
}
} // namespace

std::int32_t Round(double value) {
    return ClampToInt(std::nearbyint(value));
}

std::int32_t Trunc(double value) {
    return ClampToInt(std::trunc(value));
}

std::int32_t SpriteCorner(double value, std::int32_t offset) {
    return ClampToInt(static_cast<double>(Round(value)) - offset);
}

bool PointInRect(double px, double py, double left, double top, double right, double bottom) {
    return left < px && px < right && top < py && py < bottom;
}

double TruncDistance(double x1, double y1, double x2, double y2) {
    return std::trunc(std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)));
}

double ScreenAngle(double x1, double y1, double x2, double y2) {
    double dx = x2 - x1;
    double dy = y2 - y1;
    // The axes get exact constants so that straight shots compare equal.
    if (dx == 0.0) {
        if (dy > 0.0) {
            return Pi / 2.0;
        }
        return dy < 0.0 ? 3.0 * Pi / 2.0 : 0.0;
    }
    if (dy == 0.0) {
        return dx > 0.0 ? 0.0 : Pi;
    }
    double a = std::atan(dy / dx);
    if (dx < 0.0) {
        return Pi + a;
    }
    return dy > 0.0 ? a : TwoPi + a;
}

double WorldAngle(double x1, double y1, double x2, double y2) {
    return TwoPi - ScreenAngle(x1, y1, x2, y2);
}

double NormalizeAngle(double a) {
    if (a > TwoPi) {
        return a - std::trunc(a / TwoPi) * TwoPi;
    }
    if (a >= 0.0) {
        return a;
    }
    if (a > -TwoPi) {
        return TwoPi - std::abs(a);
    }
    return TwoPi - std::abs(a - std::trunc(a / TwoPi) * TwoPi);
}

double FoldAngle(double d) {
    if (d <= Pi) {
        return d;
    }
    double halfTurns = std::trunc(d / Pi);
    double rest = d - halfTurns * Pi;
    // A whole number of full turns is the same direction again, not half a turn off.
    if (rest == 0.0 && std::fmod(halfTurns, 2.0) == 0.0) {
        return 0.0;
    }
    return Pi - rest;
}

bool AnglesClose(double a, double b, double tolerance) {
    return FoldAngle(std::abs(a - b)) < tolerance;
}

std::int32_t TurnDirection(double target, double current, double tolerance) {
    if (target >= current) {
        double d = target - current;
        if (d < tolerance) {
            return 0;
        }
        return d < Pi ? 1 : 2;
    }
    double d = current - target;
    if (d < tolerance) {
        return 0;
    }
    return d < Pi ? 2 : 1;
}

namespace {
// Index of the rotation step that holds the angle; an angle so large or so broken that its
// remainder falls outside the turn shows the first step rather than a missing sprite.
std::int32_t RotationStep(double angle, double steps) {
    double step = std::trunc(NormalizeAngle(angle) * steps / TwoPi);
    if (!(step >= 0.0 && step < steps)) {
        return 0;
    }
    return static_cast<std::int32_t>(step);
}
} // namespace

std::int32_t RotationFrame64(double angle) {
    return RotationStep(angle, 64.0);
}

std::int32_t RotationFrame24(std::int32_t kind, double angle) {
    return kind * 24 + RotationStep(angle, 24.0);
}
