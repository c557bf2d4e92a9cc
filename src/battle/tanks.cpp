// tanks.cpp: the controls of the tank on turn, the choice of weapon, launching shells, and the
// drawing of tanks and the weapon panel.
#include "battle/manager.h"

#include "battle/ballistics.h"
#include "battle/geometry.h"
#include "graphics/assetcatalog.h"
#include "graphics/fonts.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace {
constexpr std::int32_t WeaponCount = 4;
constexpr std::int32_t PanelPitch = 50;
// The part of a weapon's icon that takes a click, from the icon's left and the panel's top; a
// choice of weapon by key clicks its middle.
constexpr std::int32_t BoxLeft = 8;
constexpr std::int32_t BoxTop = 6;
constexpr std::int32_t BoxRight = 45;
constexpr std::int32_t BoxBottom = 44;

std::int32_t LineHeightOf(const TGLineFont* font) {
    return font ? font->LineHeight : 0;
}

// The icon of a weapon slot: locked, selected, stocked or empty, four icons per weapon.
std::int32_t PanelIcon(const TWeaponSlot& slot, std::int32_t weapon, bool selected) {
    const std::int32_t first = Asset::IconsPerWeapon * weapon;
    if (!slot.Available) {
        return first + Asset::isLocked;
    }
    if (selected) {
        return first + Asset::isSelected;
    }
    return first + (slot.Ammo > 0 ? Asset::isAvailable : Asset::isEmpty);
}
} // namespace

bool Tmanager::PersonsTurn() const {
    return Phase == PhaseBattle && Stage == StagePlay && (Side == SideLeft || IsMatch());
}

// Left and right are the screen's for both tanks: backward runs to the left.
void Tmanager::DriveTankOnTurn(bool backward) {
    if (PersonsTurn()) {
        DriveTank(TankOnTurn(), backward);
    }
}

// One pixel along the hull, so a tank climbs and descends slopes; ground following settles it.
void Tmanager::DriveTank(TTank& tank, bool backward) {
    if (!tank.OnGround) {
        return;
    }
    double d = backward ? -1.0 : 1.0;
    tank.X += d * std::cos(-tank.HullAngle);
    tank.Y += d * std::sin(-tank.HullAngle);
}

// Angles grow counter-clockwise: a barrel facing left rises as its angle falls.
void Tmanager::TurnBarrel(bool up) {
    if (!PersonsTurn()) {
        return;
    }
    TTank& tank = TankOnTurn();
    const bool grow = up != tank.FacesLeft;
    tank.BarrelAngle += grow ? tank.BarrelStep : -tank.BarrelStep;
}

void Tmanager::FireTankOnTurn() {
    if (!PersonsTurn()) {
        return;
    }
    TTank& tank = TankOnTurn();
    TWeaponSlot& slot = TableOf(tank)[tank.Weapon];
    // Weapon 0 never runs dry; the others refuse silently and leave the turn running.
    if (tank.Weapon != 0 && slot.Ammo < 1) {
        return;
    }
    if (LaunchShell(tank)) {
        --slot.Ammo;
        FallBackWeapon(tank);
    }
    EndTurn();
}

std::int32_t Tmanager::PanelTop() const {
    return Height - 59 - LineHeightOf(Links.LineFont2);
}

void Tmanager::ClickBattle(std::int32_t x, std::int32_t y) {
    if (!PersonsTurn()) {
        return;
    }
    const std::int32_t base = PanelTop();
    for (std::int32_t i = 0; i < WeaponCount; ++i) {
        if (PointInRect(x, y, PanelPitch * i + BoxLeft, base + BoxTop, PanelPitch * i + BoxRight,
                        base + BoxBottom)) {
            SelectWeapon(TankOnTurn(), i);
            FallBackWeapon(TankOnTurn());
            return;
        }
    }
}

void Tmanager::SelectWeapon(TTank& tank, std::int32_t weapon) {
    if (weapon < 0 || weapon >= WeaponCount) {
        return;
    }
    const TWeaponSlot& slot = TableOf(tank)[static_cast<std::size_t>(weapon)];
    tank.Weapon = static_cast<std::uint8_t>(weapon);
    tank.ShotSpeed = slot.ShellSpeed;
    tank.ShotDamage = slot.Damage;
    tank.ShotBlast = WeaponBlast[static_cast<std::size_t>(weapon)];
}

std::optional<TReplayEvent> Tmanager::WeaponClick(std::int32_t weapon) const {
    if (weapon < 0 || weapon >= WeaponCount) {
        return std::nullopt;
    }
    return TReplayEvent{raClick,
                        static_cast<std::int16_t>(PanelPitch * weapon + (BoxLeft + BoxRight) / 2),
                        static_cast<std::int16_t>(PanelTop() + (BoxTop + BoxBottom) / 2)};
}

// Weapon 0 never runs dry; a locked weapon holds no ammo.
bool Tmanager::Choosable(const TTank& tank, std::int32_t weapon) const {
    return weapon == 0 || (weapon > 0 && weapon < WeaponCount &&
                           TableOf(tank)[static_cast<std::size_t>(weapon)].Ammo > 0);
}

// A locked or emptied weapon hands over to weapon 0, which is never left by this rule.
void Tmanager::FallBackWeapon(TTank& tank) {
    if (!Choosable(tank, tank.Weapon)) {
        SelectWeapon(tank, 0);
    }
}

bool Tmanager::LaunchShell(TTank& tank) {
    if (tank.HasFired) {
        return false;
    }
    TPointF muzzle = Muzzle(tank);
    auto shell = std::make_unique<TShell>();
    shell->X = shell->X0 = shell->PrevX = muzzle.X;
    shell->Y = shell->Y0 = shell->PrevY = muzzle.Y;
    shell->Angle = tank.HullAngle + tank.BarrelAngle;
    shell->Speed = tank.ShotSpeed;
    shell->Alive = true;
    shell->Damage = tank.ShotDamage;
    shell->Blast = tank.ShotBlast;
    tank.HasFired = true;
    Shells.push_back(std::move(shell));
    PlayEffect(LaunchSound(tank.Weapon));
    return true;
}

void Tmanager::DrawTanks(TBT& target) {
    DrawTank(target, Player, Art.PlayerBarrels, Art.PlayerHulls);
    DrawTank(target, Computer, Art.ComputerBarrels, Art.ComputerHulls);
}

// The hull is drawn last so that it covers the foot of the barrel.
void Tmanager::DrawTank(TBT& target, const TTank& tank, const TPackListTBT& barrels,
                        const TPackListTBT& hulls) const {
    TPointF pivot = BarrelPivot(tank);
    const TImageRole& barrel = Asset::Entry(Asset::PlayerBarrel);
    barrels.GetItem(RotationFrame64(tank.HullAngle + tank.BarrelAngle))
        .Image.DrawAlpha(target, SpriteCorner(pivot.X, barrel.PivotX),
                         SpriteCorner(pivot.Y, barrel.PivotY));
    const TImageRole& hull = Asset::Entry(Asset::PlayerHull);
    hulls.GetItem(RotationFrame64(tank.HullAngle))
        .Image.DrawAlpha(target, SpriteCorner(tank.X, hull.PivotX),
                         SpriteCorner(tank.Y, hull.PivotY));
}

void Tmanager::DrawWeaponPanel(TBT& target) {
    if (!PersonsTurn()) {
        return;
    }
    const std::int32_t base = PanelTop();
    const TTank& tank = TankOnTurn();
    const TWeaponTable& table = TableOf(tank);
    for (std::int32_t i = 0; i < WeaponCount; ++i) {
        const TWeaponSlot& slot = table[static_cast<std::size_t>(i)];
        Art.WeaponIcons.GetItem(PanelIcon(slot, i, tank.Weapon == i))
            .Image.DrawAlpha(target, PanelPitch * i + 1, base);
    }
    if (!Links.LineFont2) {
        return;
    }
    for (std::int32_t i = 0; i < WeaponCount; ++i) {
        const TWeaponSlot& slot = table[static_cast<std::size_t>(i)];
        if (!slot.Available) {
            continue;
        }
        // Digits on the stack: the panel is drawn every frame and must not allocate.
        char digits[12];
        auto end = std::to_chars(digits, digits + sizeof digits, slot.Ammo).ptr;
        Links.LineFont2->DrawTextCentered(
            target, PanelPitch * i + 26, Height - 8 - Links.LineFont2->LineHeight,
            std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
}
