// tanks.cpp: the player's controls, the choice of weapon, and the drawing of tanks and the weapon
// panel.
#include "battle/manager.h"

void Tmanager::DrivePlayer(bool) {}

void Tmanager::TurnBarrel(bool) {}

void Tmanager::FirePlayer() {}

void Tmanager::ClickBattle(std::int32_t, std::int32_t) {}

void Tmanager::SelectWeapon(TTank& tank, std::int32_t weapon) {
    if (weapon < 0 || weapon > 3) {
        return;
    }
    const TWeaponSlot& slot = Weapons[static_cast<std::size_t>(weapon)];
    tank.Weapon = static_cast<std::uint8_t>(weapon);
    tank.ShotSpeed = slot.ShellSpeed;
    tank.ShotDamage = slot.Damage;
    tank.ShotBlast = WeaponBlast[static_cast<std::size_t>(weapon)];
}

void Tmanager::DrawTanks(TBT&) {}

void Tmanager::DrawWeaponPanel(TBT&) {}
