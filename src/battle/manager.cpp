// manager.cpp: Tmanager's construction, size, state, and the round and game lifecycle.
#include "battle/manager.h"

#include "battle/roundreset.h"
#include "battle/statehash.h"
#include "profile/profile.h"

#include <numbers>
#include <type_traits>
#include <utility>

// Runs a battle from construction through its rounds, against the computer or as a match between
// two people. SetSize must come first, because the landscape and the tanks' columns depend on the
// field size. Starting a game or match sets Opponent, fresh weapon tables and counters; moving on
// raises the round counter. Both paths go through NewRound to rebuild the field, and moving on
// then applies the progression and the refills. Opponent steers the rest through IsMatch: which
// table a tank fires from, who gains from the progression and whether the round is reported.
Tmanager::Tmanager(const TBattleArt& art, TBattleLinks links) : Art(art), Links(std::move(links)) {
    GroundBitmap.SetPixelFormat(TPixelFormat::Bits32);
    SkyBitmap.SetPixelFormat(TPixelFormat::Bits32);
    Computer.FacesLeft = true;
    Computer.BarrelAngle = std::numbers::pi;
    SelectWeapon(Player, 0);
    SelectWeapon(Computer, 0);
}

Tmanager::~Tmanager() {
    ClearObjects();
}

void Tmanager::ClearObjects() {
    Shells.clear();
    Grass.clear();
    Wreck.clear();
    Clouds.clear();
    Explosions.clear();
    Smoke.clear();
}

// Tanks stand 24 pixels in from each side, so a width of 800 gives columns 24 and 776. Their
// height is provisional until PlaceTank finds the surface.
void Tmanager::SetSize(std::int32_t width, std::int32_t height) {
    Player.X = 24.0;
    Player.Y = 0.0;
    Computer.X = width - 24;
    Computer.Y = 0.0;
    Width = width;
    Height = height;
    GroundMask.SetSize(width, height);
    GroundChanged();
}

void Tmanager::NewGame() {
    // Set before anything else, since TellRoundStarted and TableOf choose their path by it.
    Opponent = OpponentComputer;
    MatchRound = 0;
    MatchOpener = SideLeft;
    Weapons = NewGameWeapons;
    NewRound();
    Reset(TResetScope::NewGame);
    TellRoundStarted();
    ArmTanks();
}

void Tmanager::NextRound() {
    ++CurrentRound;
    TellRoundStarted();
    NewRound();
    ApplyProgression(CurrentRound);
    // Comes after the progression so that a weapon unlocked for this round gets its refill at
    // once.
    RefillAmmo(Weapons);
}

void Tmanager::TellRoundStarted() const {
    if (Links.RoundStarted && !IsMatch()) {
        Links.RoundStarted(CurrentRound);
    }
}

// Nothing of a game played before on this battle carries into a match: both peers of a network
// match start from the same state whatever each of them played earlier.
void Tmanager::NewMatch() {
    Opponent = OpponentPlayer;
    MatchRound = 0;
    MatchOpener = SideLeft;
    Weapons = NewGameWeapons;
    RightWeapons = NewGameWeapons;
    // Replacing the whole tank also discards the facing and barrel angle given by the constructor,
    // so the right tank's are set again below.
    Player = TTank{};
    Computer = TTank{};
    Computer.FacesLeft = true;
    Computer.BarrelAngle = std::numbers::pi;
    Wind = 0.0;
    WindTimer = FirstGust;
    NewRound();
    Reset(TResetScope::NewGame);
    ArmTanks();
}

void Tmanager::NextMatchRound() {
    ++MatchRound;
    // The opener follows from the raised counter, so round 1 goes to the right side. Both are set
    // before NewRound, whose reset list computes its values from this manager.
    MatchOpener = MatchOpenerOf(MatchRound);
    NewRound();
    ApplyProgression(MatchRound);
    RefillAmmo(Weapons);
    RefillAmmo(RightWeapons);
}

// The landscape must exist before the tanks are placed, because PlaceTank searches the ground mask
// for the surface in each tank's column.
void Tmanager::NewRound() {
    Reset(TResetScope::EveryRound);
    ClearObjects();
    BuildLandscape();
    CreateGrass();
    CreateWreck();
    CreateClouds();
    PlaceTank(Player);
    PlaceTank(Computer);
}

void Tmanager::Reset(TResetScope scope) {
    EachRoundReset([&](TResetScope when, auto where, auto value) {
        // A value is computed only for entries of the requested scope, then cast to the type of
        // the field it goes into.
        if (when == scope) {
            auto& field = where(*this);
            field = static_cast<std::remove_reference_t<decltype(field)>>(value(*this));
        }
    });
}

void Tmanager::ArmTanks() {
    SelectWeapon(Player, Player.Weapon);
    SelectWeapon(Computer, Computer.Weapon);
}

std::int32_t Tmanager::StageCode() const {
    return Phase == PhaseOver ? static_cast<std::int32_t>(Result)
                              : static_cast<std::int32_t>(Stage);
}

std::int32_t Tmanager::SideCode() const {
    return Phase == PhaseOver ? static_cast<std::int32_t>(Winner) : static_cast<std::int32_t>(Side);
}

// The opponent sharpens its aim round by round and the player's arsenal grows, until round 99; in
// a match both arsenals grow alike and no computer plays.
void Tmanager::ApplyProgression(std::int32_t round) {
    if (round <= 0 || round >= MaxProgressionRound) {
        return;
    }
    UnlockWeapons(Weapons, round);
    if (IsMatch()) {
        UnlockWeapons(RightWeapons, round);
    } else {
        // Unlocking runs first, so slots 1, 2 and 3 are open by rounds 3, 6 and 9, when the
        // computer takes them up.
        SharpenComputer(round);
    }
}

void Tmanager::UnlockWeapons(TWeaponTable& table, std::int32_t round) {
    switch (round) {
    case 1:
    case 2:
        table[1].Available = true;
        break;
    case 4:
    case 5:
        table[2].Available = true;
        break;
    case 6:
        table[3].Available = true;
        break;
    default:
        break;
    }
}

void Tmanager::SharpenComputer(std::int32_t round) {
    switch (round) {
    case 3:
        SelectWeapon(Computer, 1);
        break;
    case 6:
        SelectWeapon(Computer, 2);
        break;
    case 9:
        SelectWeapon(Computer, 3);
        break;
    default:
        // Rounds 3, 6 and 9 change the weapon instead, so by round 10 the accuracy has risen seven
        // times.
        ++Computer.AiAccuracy;
        break;
    }
}

// Ammunition adds to what is left: 3 shots in slot 0 become 11. Slot 0 is refilled without
// checking Available, and a table may not have more slots than Refill has entries.
void Tmanager::RefillAmmo(TWeaponTable& table) {
    static constexpr std::int32_t Refill[4] = {8, 8, 4, 6};
    table[0].Ammo += Refill[0];
    for (std::size_t slot = 1; slot < table.size(); ++slot) {
        if (table[slot].Available) {
            table[slot].Ammo += Refill[slot];
        }
    }
}

void Tmanager::PlayEffect(TSoundId effect) {
    // Only ids that fit the counters are counted, whether or not a link is set; the link receives
    // every id.
    if (effect >= 0 && effect < static_cast<std::int32_t>(EffectsRequested.size())) {
        ++EffectsRequested[static_cast<std::size_t>(effect)];
    }
    if (Links.PlayEffect) {
        Links.PlayEffect(effect);
    }
}

TWeaponTable& Tmanager::TableOf(const TTank& tank) {
    // The tank is recognised by its address, so a copy of Computer would get the left table.
    return IsMatch() && &tank == &Computer ? RightWeapons : Weapons;
}

const TWeaponTable& Tmanager::TableOf(const TTank& tank) const {
    return IsMatch() && &tank == &Computer ? RightWeapons : Weapons;
}

void Tmanager::GroundChanged() {
    GroundDigest = GroundDigestOf(GroundMask);
}

std::string Tmanager::SideName(TSide side) const {
    if (IsMatch()) {
        return side == SideLeft ? LeftName : RightName;
    }
    if (side == SideRight) {
        return "Computer";
    }
    return Links.Player ? Links.Player->Name : std::string();
}
