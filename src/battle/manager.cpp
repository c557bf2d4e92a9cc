// manager.cpp: Tmanager's construction, size, state, and the round and game lifecycle.
#include "battle/manager.h"

#include "battle/statehash.h"
#include "profile/profile.h"

#include <numbers>
#include <utility>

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
    Opponent = OpponentComputer;
    MatchRound = 0;
    MatchOpener = SideLeft;
    Weapons = NewGameWeapons;
    NewRound();
    if (Links.GameStarted) {
        Links.GameStarted();
    }
    Computer.AiAccuracy = 1;
    SelectWeapon(Player, 0);
    SelectWeapon(Computer, 0);
    Player.HasFired = false;
    Computer.HasFired = false;
    TurnOver = false;
}

void Tmanager::NextRound() {
    std::int32_t round = GameRound();
    NewRound();
    TurnOver = false;
    Player.HasFired = false;
    Computer.HasFired = false;
    ApplyProgression(round);
    RefillAmmo(Weapons);
}

// Nothing of a game played before on this battle carries into a match: both peers of a network
// match start from the same state whatever each of them played earlier.
void Tmanager::NewMatch() {
    Opponent = OpponentPlayer;
    MatchRound = 0;
    MatchOpener = SideLeft;
    Weapons = NewGameWeapons;
    RightWeapons = NewGameWeapons;
    Player = TTank{};
    Computer = TTank{};
    Computer.FacesLeft = true;
    Computer.BarrelAngle = std::numbers::pi;
    Wind = 0.0;
    WindTimer = FirstGust;
    NewRound();
    SelectWeapon(Player, 0);
    SelectWeapon(Computer, 0);
    TurnOver = false;
}

void Tmanager::NextMatchRound() {
    ++MatchRound;
    MatchOpener = MatchOpenerOf(MatchRound);
    NewRound();
    TurnOver = false;
    Player.HasFired = false;
    Computer.HasFired = false;
    ApplyProgression(MatchRound);
    RefillAmmo(Weapons);
    RefillAmmo(RightWeapons);
}

void Tmanager::NewRound() {
    Phase = PhaseIntro;
    Stage = StageIntroBanner;
    Result = StageFinished;
    StageTimer = 60;
    Side = SideLeft;
    Winner = WinnerRight;
    ClearObjects();
    TurnTimer = 360;
    Player.X = 64.0;
    Player.Y = 0.0;
    Computer.X = Width - 64;
    Computer.Y = 0.0;
    Player.Health = 100;
    Computer.Health = 100;
    // A plan carried into the round keeps its other fields, which the round's start records; the
    // way out of a pit is not among them and is the old terrain's anyway.
    Computer.AiPit = PitNone;
    Computer.AiApproachX = 0.0;
    Computer.AiApproachY = 0.0;
    Computer.AiNearestAngle = 0.0;
    BuildLandscape();
    CreateGrass();
    CreateWreck();
    CreateClouds();
    PlaceTank(Player);
    PlaceTank(Computer);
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
        ++Computer.AiAccuracy;
        break;
    }
}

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
    if (effect >= 0 && effect < static_cast<std::int32_t>(EffectsRequested.size())) {
        ++EffectsRequested[static_cast<std::size_t>(effect)];
    }
    if (Links.PlayEffect) {
        Links.PlayEffect(effect);
    }
}

std::int32_t Tmanager::GameRound() const {
    if (IsMatch()) {
        return MatchRound;
    }
    return Links.Player ? Links.Player->Stats.GameRound : 0;
}

TWeaponTable& Tmanager::TableOf(const TTank& tank) {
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
