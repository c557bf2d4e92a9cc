// manager.cpp: Tmanager's construction, size, state, and the round and game lifecycle.
#include "battle/manager.h"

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
}

void Tmanager::NewGame() {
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
    RefillAmmo();
}

void Tmanager::NewRound() {
    Phase = PhaseIntro;
    Stage = StageIntroBanner;
    Result = StageFinished;
    StageTimer = 60;
    Side = SidePlayer;
    Winner = WinnerComputer;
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

// The opponent sharpens its aim round by round and the player's arsenal grows, until round 99.
void Tmanager::ApplyProgression(std::int32_t round) {
    if (round <= 0 || round >= MaxProgressionRound) {
        return;
    }
    switch (round) {
    case 1:
    case 2:
        ++Computer.AiAccuracy;
        Weapons[1].Available = true;
        break;
    case 3:
        SelectWeapon(Computer, 1);
        break;
    case 4:
    case 5:
        ++Computer.AiAccuracy;
        Weapons[2].Available = true;
        break;
    case 6:
        SelectWeapon(Computer, 2);
        Weapons[3].Available = true;
        break;
    case 9:
        SelectWeapon(Computer, 3);
        break;
    default:
        ++Computer.AiAccuracy;
        break;
    }
}

void Tmanager::RefillAmmo() {
    static constexpr std::int32_t Refill[4] = {8, 8, 4, 6};
    Weapons[0].Ammo += Refill[0];
    for (std::size_t slot = 1; slot < Weapons.size(); ++slot) {
        if (Weapons[slot].Available) {
            Weapons[slot].Ammo += Refill[slot];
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
    return Links.Player ? Links.Player->Stats.GameRound : 0;
}
