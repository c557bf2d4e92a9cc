// shells.cpp: shells in flight, their hits on the ground and the tanks, and the removal of every
// finished world object.
#include "battle/manager.h"

#include "battle/ballistics.h"
#include "battle/geometry.h"
#include "graphics/assetlayout.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {
// Hits are looked for only this far inside the field.
constexpr double FieldMargin = 2.0;
// A shell cannot hit a tank in the air during its first steps, so it never hits its own tank
// at the muzzle.
constexpr std::int32_t ArmingSteps = 5;
constexpr std::int32_t GrassReach = 24;
constexpr std::int32_t DirtSpread = 8;
constexpr std::int32_t DirtCount = 250;

// Walks a list from its last record to its first and frees each record that is finished.
template <typename List, typename Finished> void RemoveFromEnd(List& list, Finished finished) {
    for (auto n = list.size(); n-- > 0;) {
        if (finished(*list[n])) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(n));
        }
    }
}

// Whole pixels the shell's last step spans along its longer axis.
std::int64_t StepPixels(const TShell& shell) {
    return std::max(std::abs(std::int64_t{Round(shell.X - shell.PrevX)}),
                    std::abs(std::int64_t{Round(shell.Y - shell.PrevY)}));
}
} // namespace

void Tmanager::MoveShells() {
    RemoveDead();
    for (const auto& shell : Shells) {
        if (!shell->Alive) {
            continue;
        }
        shell->PrevX = shell->X;
        shell->PrevY = shell->Y;
        TPointF at =
            FlightPosition({shell->X0, shell->Y0}, shell->Angle, shell->Speed, shell->Step);
        shell->X = at.X;
        shell->Y = at.Y;
        ++shell->Step;
    }
}

void Tmanager::CheckHits() {
    for (const auto& item : Shells) {
        TShell& shell = *item;
        if (!shell.Alive ||
            !PointInRect(shell.X, shell.Y, FieldMargin, FieldMargin, Width, Height)) {
            continue;
        }
        if (IsGround(Round(shell.X), Round(shell.Y))) {
            HitGround(shell);
        } else if (shell.Step > ArmingSteps) {
            HitTank(Player, shell, true);
            HitTank(Computer, shell, true);
        }
    }
}

// The shell ended its step inside the ground: it bursts where it met the ground. A shell that
// moved less than a whole pixel stops without a trace.
void Tmanager::HitGround(TShell& shell) {
    if (StepPixels(shell) == 0) {
        shell.Alive = false;
        return;
    }
    const std::optional<TPoint> impact = GroundImpact(shell);
    if (!impact) {
        return;
    }
    double normal = GroundNormal(impact->X);
    KickGrass(impact->X, impact->Y, normal, shell.Blast, GrassReach);
    ThrowDirt(impact->X, impact->Y, normal, shell.Blast, DirtSpread, DirtCount);
    AddExplosion(impact->X, impact->Y);
    HitTank(Player, shell, false);
    HitTank(Computer, shell, false);
    shell.Alive = false;
    PlayEffect(sndGroundImpact);
}

std::optional<TPoint> Tmanager::GroundImpact(const TShell& shell) const {
    const std::int64_t n = StepPixels(shell);
    if (n == 0) {
        return std::nullopt;
    }
    const double dx = Round(shell.X - shell.PrevX);
    const double dy = Round(shell.Y - shell.PrevY);
    for (std::int64_t k = 0; k <= n; ++k) {
        double f = static_cast<double>(k) / static_cast<double>(n);
        std::int32_t px = Round(dx * f + shell.PrevX);
        std::int32_t py = Round(dy * f + shell.PrevY);
        if (IsGround(px, py)) {
            return TPoint{px, py};
        }
    }
    return std::nullopt;
}

void Tmanager::HitTank(TTank& tank, TShell& shell, bool inAir) {
    double r = tank.Radius;
    if (!shell.Alive ||
        !PointInRect(shell.X, shell.Y, tank.X - r, tank.Y - r, tank.X + r, tank.Y + r) ||
        TruncDistance(shell.X, shell.Y, tank.X, tank.Y) > r) {
        return;
    }
    tank.Health = std::max(tank.Health - shell.Damage, 0);
    shell.Alive = false;
    if (!inAir) {
        return;
    }
    // A hit in the air bursts at the tank's centre and throws with the hit tank's own weapon.
    std::int32_t x = Round(tank.X);
    std::int32_t y = Round(tank.Y);
    double normal = GroundNormal(Trunc(tank.X));
    KickGrass(x, y, normal, tank.ShotBlast, GrassReach);
    ThrowDirt(x, y, normal, tank.ShotBlast, DirtSpread, DirtCount);
    AddExplosion(x, y);
    PlayEffect(sndTankHit);
}

// A shell above the top of the field stays: it may come down again. The comparisons are written
// so that a shell whose position is not a number leaves too.
void Tmanager::RemoveDead() {
    RemoveFromEnd(Shells, [this](const TShell& s) {
        return !(s.Y <= Height && s.X >= 0.0 && s.X <= Width) || !s.Alive;
    });
    RemoveFromEnd(Grass, [this](const TParticle& p) { return p.State == 1 && p.Y > Height; });
    RemoveFromEnd(Explosions, [](const TParticle& p) { return p.Count < 0; });
    RemoveFromEnd(Smoke, [](const TParticle& p) { return p.Count < 0; });
}

void Tmanager::DrawShells(TBT& target) {
    std::int32_t left = Art.ShellImage.Width / 2;
    std::int32_t top = Art.ShellImage.Height / 2;
    for (const auto& shell : Shells) {
        if (shell->Alive) {
            Art.ShellImage.DrawKeyed(target, SpriteCorner(shell->X, left),
                                     SpriteCorner(shell->Y, top), Asset::RedKey);
        }
    }
}
