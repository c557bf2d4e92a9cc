// aim.cpp: the aim shown to the player: the barrel's angle, the mark of the last landing and the
// arrow over a shell above the picture, and the following of the player's shells they need.
#include "battle/aim.h"

#include "battle/geometry.h"
#include "battle/hud.h"
#include "battle/manager.h"
#include "graphics/fonts.h"
#include "platform/switches.h"

#include <algorithm>
#include <array>
#include <numbers>
#include <string>
#include <string_view>

namespace {

// Small pictures drawn pixel by pixel: '#' is the light colour, '+' its dark rim, anything else
// leaves the frame as it is. The rim keeps them readable on a pale sky and on the ground alike.
using TPicture = std::array<std::string_view, 9>;

constexpr std::uint32_t Yellow = 0xFF40F0FF; // red 255, green 240, blue 64
constexpr std::uint32_t White = 0xFFFFFFFF;
constexpr std::uint32_t Rim = 0xFF000000;

// A cross centred on the landing point.
constexpr TPicture LandingMark{
    "++.....++", "+#+...+#+", ".+#+.+#+.", "..+#+#+..", "...+#+...",
    "..+#+#+..", ".+#+.+#+.", "+#+...+#+", "++.....++",
};

// Points up from the top edge, its tip on the picture's first row.
constexpr TPicture UpArrow{
    "....+....", "...+#+...", "..+###+..", ".+#####+.", "+#######+",
    "+++###+++", "..+###+..", "..+###+..", "..+++++..",
};

// The degree sign after the angle, white and rimmed like the font's digits, whose tops stand a
// pixel below the text's top row.
constexpr std::array<std::string_view, 5> DegreeSign{".+++.", "+###+", "+#+#+", "+###+", ".+++."};
constexpr std::int32_t DigitTop = 1;

// Between the bottom of the angle's text and the hull centre: clear of the hull (16 above the
// centre) and of the tip of a barrel standing upright (20 above it).
constexpr std::int32_t TextAboveHull = 24;
// From the hull centre to the top of the text when it goes below the hull, over the ground.
constexpr std::int32_t TextBelowHull = 18;

template <typename TRows>
void Paint(TBT& target, std::int32_t left, std::int32_t top, const TRows& rows,
           std::uint32_t light) {
    for (std::int32_t row = 0; row < static_cast<std::int32_t>(rows.size()); ++row) {
        const std::string_view line = rows[static_cast<std::size_t>(row)];
        for (std::int32_t column = 0; column < static_cast<std::int32_t>(line.size()); ++column) {
            const char c = line[static_cast<std::size_t>(column)];
            const std::int32_t x = left + column;
            const std::int32_t y = top + row;
            if ((c == '#' || c == '+') && x >= 0 && y >= 0 && x < target.Width &&
                y < target.Height) {
                target.PutPixel(x, y, c == '#' ? light : Rim);
            }
        }
    }
}

void PaintCentred(TBT& target, TPointF at, const TPicture& picture) {
    const std::int32_t half = static_cast<std::int32_t>(picture.size()) / 2;
    Paint(target, SpriteCorner(at.X, half), SpriteCorner(at.Y, half), picture, Yellow);
}

bool AimShown(const Tmanager& m) {
    return m.Links.Switches && m.Links.Switches->ShowAim;
}

// A shell is the player's while the player is the side to act: the turn passes only once no
// shell is left in flight.
const TShell* PlayersShell(const Tmanager& m) {
    if (m.Phase != PhaseBattle || m.Side != SideLeft || m.Shells.empty()) {
        return nullptr;
    }
    return m.Shells.front().get();
}

// A shell that burst in the ground marks where it met the ground, one that hit a tank in the air
// or stopped where it was marks its own place.
TPointF WhereItCameDown(const Tmanager& m, const TShell& shell) {
    if (m.IsGround(Round(shell.X), Round(shell.Y))) {
        if (const std::optional<TPoint> impact = m.GroundImpact(shell)) {
            return {static_cast<double>(impact->X), static_cast<double>(impact->Y)};
        }
    }
    return {shell.X, shell.Y};
}

// A shell that left the field by a side or the bottom is marked on the edge where it left.
TPointF OnTheEdge(const Tmanager& m, TPointF last) {
    return {std::clamp(last.X, 0.0, static_cast<double>(m.Width - 1)),
            std::clamp(last.Y, 0.0, static_cast<double>(m.Height - 1))};
}

void TrackPlayersShell(Tmanager& m) {
    TAimTrack& aim = m.Aim;
    if (m.Phase == PhaseIntro) {
        aim = {};
        return;
    }
    const TShell* shell = PlayersShell(m);
    if (shell != nullptr && shell->Alive) {
        aim.Flying = TPointF{shell->X, shell->Y};
    } else if (shell != nullptr) {
        aim.Landing = WhereItCameDown(m, *shell);
        aim.Flying.reset();
    } else if (aim.Flying) {
        aim.Landing = OnTheEdge(m, *aim.Flying);
        aim.Flying.reset();
    }
}

void DrawAngle(const Tmanager& m, TBT& target) {
    const TGLineFont* font = m.Links.LineFont2;
    if (!font) {
        return;
    }
    // In a match round either tank may be on turn.
    const TTank& tank = m.TankOnTurn();
    const std::string text = std::to_string(AimDegrees(tank));
    const std::int32_t centre = Round(tank.X);
    // Above the tank, unless that reaches into the text at the top of the battle.
    const std::int32_t above = Round(tank.Y) - TextAboveHull - font->LineHeight;
    const std::int32_t top = above >= HudBottom(m.Links) ? above : Round(tank.Y) + TextBelowHull;
    font->DrawTextCentered(target, centre, top, text);
    const std::int32_t width = font->TextWidth(text);
    Paint(target, centre - width / 2 + width, top + DigitTop, DegreeSign, White);
}

// Under the head-up text, which nothing of the aim may cover, rather than on the very top row.
void DrawArrows(const Tmanager& m, TBT& target) {
    const std::int32_t half = static_cast<std::int32_t>(UpArrow.size()) / 2;
    const std::int32_t top = HudBottom(m.Links);
    for (const auto& shell : m.Shells) {
        if (shell->Alive && shell->Y < 0.0) {
            Paint(target, SpriteCorner(shell->X, half), top, UpArrow, Yellow);
        }
    }
}

} // namespace

std::int32_t AimDegrees(const TTank& tank) {
    double degrees = NormalizeAngle(tank.HullAngle + tank.BarrelAngle) * 180.0 / std::numbers::pi;
    if (tank.FacesLeft) {
        degrees = 180.0 - degrees;
    }
    std::int32_t whole = Round(degrees) % 360;
    if (whole > 180) {
        whole -= 360;
    } else if (whole <= -180) {
        whole += 360;
    }
    return whole;
}

void Tmanager::DrawAim(TBT& target) {
    TrackPlayersShell(*this);
    if (!AimShown(*this)) {
        return;
    }
    // The computer's shells are its own business: the aim helps the person on turn alone, and
    // a shell in flight is always the side on turn's.
    if (!PersonsTurn()) {
        return;
    }
    DrawAngle(*this, target);
    // The mark follows the left tank's shells only.
    if (Aim.Landing && Side == SideLeft) {
        PaintCentred(target, *Aim.Landing, LandingMark);
    }
    DrawArrows(*this, target);
}
