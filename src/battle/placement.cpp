// placement.cpp: putting tanks on the ground at the start of a round and keeping them on it: a
// two-point contact model of the hull centre and a point one radius behind it.
#include "battle/manager.h"

#include "battle/geometry.h"

#include <cmath>
#include <optional>

namespace {
// How far the surface under a resting tank may be looked for, below and above, in one frame, and
// how far a sunken tank is lifted at most.
constexpr std::int32_t SurfaceBelow = 8;
constexpr std::int32_t SurfaceAbove = 24;
constexpr std::int32_t LiftLimit = 64;

// The centre and the contact point of a hull with the pixels they are tested at. The contact
// offsets are truncated before they are added, so a level hull's contact point lies exactly one
// radius behind the centre despite the rounding noise of the trigonometry.
struct TContact {
    std::int64_t Cx = 0;
    std::int64_t Cy = 0;
    double Kx = 0.0;
    double Ky = 0.0;
    std::int64_t Kpx = 0;
    std::int64_t Kpy = 0;
};

TContact ContactOf(const TTank& tank) {
    TContact c;
    c.Cx = Round(tank.X);
    c.Cy = Round(tank.Y);
    c.Kx = tank.X + std::trunc(-std::cos(-tank.HullAngle) * tank.Radius);
    c.Ky = tank.Y + std::trunc(-std::sin(-tank.HullAngle) * tank.Radius);
    c.Kpx = Round(c.Kx);
    c.Kpy = Round(c.Ky);
    return c;
}

// How many rows above row y (negative: below) the first surface of column x lies, trying first
// to last: ground in the row under the candidate and air in the candidate itself.
std::optional<std::int32_t> SurfaceOffset(const Tmanager& m, std::int64_t x, std::int64_t y,
                                          std::int32_t first, std::int32_t last) {
    for (std::int32_t i = first; i <= last; ++i) {
        if (m.IsGround(x, y + 1 - i) && !m.IsGround(x, y - i)) {
            return i;
        }
    }
    return std::nullopt;
}

// Both points supported: follow the surface under each and tilt the hull between them.
void RestOnGround(const Tmanager& m, TTank& tank, const TContact& c) {
    tank.OnGround = true;
    auto contact = SurfaceOffset(m, c.Kpx, c.Kpy, -SurfaceBelow, SurfaceAbove);
    auto centre = SurfaceOffset(m, c.Cx, c.Cy, -SurfaceBelow, SurfaceAbove);
    if (contact && centre) {
        tank.Y -= *centre;
        tank.HullAngle = WorldAngle(c.Kx, c.Ky - *contact, tank.X, tank.Y);
    } else if (centre) {
        tank.HullAngle = WorldAngle(c.Kx, c.Ky, tank.X, tank.Y - *centre);
        tank.Y -= *centre;
    } else if (contact) {
        tank.HullAngle = WorldAngle(c.Kx, c.Ky - *contact, tank.X, tank.Y);
    }
}

// At least one point unsupported: a sunken centre is lifted out first; then the hull pivots
// about a supported contact point, tips towards an unsupported one, or falls when the centre
// hangs in the air as well.
void HangOverGap(const Tmanager& m, TTank& tank, const TContact& c) {
    bool centreOnGround = m.IsGround(c.Cx, c.Cy + 1);
    if (centreOnGround) {
        if (auto lift = SurfaceOffset(m, c.Cx, c.Cy, 0, LiftLimit)) {
            tank.Y -= *lift;
        }
    }
    if (m.IsGround(c.Kpx, c.Kpy + 1)) {
        if (!centreOnGround) {
            tank.Y += 1.0;
            tank.HullAngle = WorldAngle(c.Kx, c.Ky, tank.X, tank.Y);
        }
    } else if (!centreOnGround) {
        tank.Y += 1.0;
    } else {
        tank.HullAngle = WorldAngle(c.Kx, c.Ky + 1.0, tank.X, tank.Y);
    }
}
} // namespace

void Tmanager::PlaceTank(TTank& tank) {
    tank.HullAngle = 0.0;
    std::int32_t x = Round(tank.X);
    std::int32_t row = 0;
    while (row < Height && !(IsGround(x, row + 1) && !IsGround(x, row))) {
        ++row;
    }
    if (row >= Height) {
        return;
    }
    tank.Y = row;
    double kx = tank.X - tank.Radius;
    std::int32_t column = Round(kx);
    for (std::int32_t j = 1; j < Height; ++j) {
        if (!IsGround(column, j) && IsGround(column, j + 1)) {
            tank.HullAngle = WorldAngle(kx, j, tank.X, tank.Y);
            return;
        }
    }
}

void Tmanager::SettleTanks() {
    FollowGround(Player);
    FollowGround(Computer);
}

void Tmanager::FollowGround(TTank& tank) {
    TContact c = ContactOf(tank);
    tank.OnGround = false;
    bool centreHeld = false;
    bool contactHeld = false;
    for (std::int64_t d = -1; d <= 1; ++d) {
        centreHeld = centreHeld || IsGround(c.Cx + d, c.Cy + 1);
        contactHeld =
            contactHeld || IsGround(c.Kpx + d, c.Kpy + 1) || IsGround(c.Kpx + d, c.Kpy + 2);
    }
    if (centreHeld && contactHeld) {
        RestOnGround(*this, tank, c);
    } else {
        HangOverGap(*this, tank, c);
    }
}
