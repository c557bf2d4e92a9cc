// manager.h: Tmanager, the owner of a battle: terrain, sprite sets, tanks, weapons, world objects,
// the round and game lifecycle and the order of one battle frame.
#pragma once

#include "battle/records.h"
#include "graphics/packlist.h"
#include "graphics/tbt.h"
#include "platform/bitmap.h"

#include <cstdint>

struct TSwitches;

// Copies of the manager's phase fields that the game screens read after every frame.
struct TBattleState {
    std::int32_t Phase = 0;
    std::int32_t Stage = 0;
    std::int32_t StageTimer = 0;
    std::int32_t Side = 0;
};

// Created once by the game screens and kept until the program ends. Call SetSize before any round
// is prepared. Every timer counts frames; DrawFrame both draws and advances the world.
class Tmanager {
public:
    TBT GroundMask; // 1 = ground, 0 = air
    double Wind = 0.0;
    std::int32_t WindTimer = 50;
    TBT GroundImage; // air pixels are exactly 0x00FFFFFF
    TBT SkyImage;
    TBitmap GroundBitmap;
    TBitmap SkyBitmap;
    TPackListTBT PlayerHulls;
    TPackListTBT ComputerHulls;
    TPackListTBT GrassSprites;
    TPackListTBT PlantSprites;
    TPackListTBT CloudSprites;
    TPackListTBT WeaponIcons;
    TPackListTBT ExplosionFrames;
    TPackListTBT SmokeFrames;
    TBT ShellImage;
    TPackListTBT PlayerBarrels;
    TPackListTBT ComputerBarrels;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    TTank Player;
    TTank Computer;
    TShellList Shells;
    TParticleList Explosions;
    TParticleList Smoke;
    TParticleList Grass;
    TParticleList Wreck;
    TParticleList Clouds;
    std::int32_t TurnTimer = 0;
    bool TurnOver = false;
    std::int32_t Phase = 0;      // 0 intro, 1 battle, 2 round over
    std::int32_t Stage = 0;      // sub-state of the phase
    std::int32_t StageTimer = 0; // frames left of the current banner
    std::int32_t Side = 0;       // phases 0, 1: side to act; phase 2: 1 = the player won
    TWeaponTable Weapons = CreationWeapons;
    TPackListTBT Resources;              // every image of resource.txt, in file order
    const TSwitches* Switches = nullptr; // the panel's switches; none in tools and tests

    // Loads resource.txt and builds every sprite set. Raises EAssetError naming the file when it
    // is missing, damaged or holds fewer than 44 images.
    Tmanager();
    ~Tmanager();
    Tmanager(const Tmanager&) = delete;
    Tmanager& operator=(const Tmanager&) = delete;

    // Round and game lifecycle (manager.cpp).
    void ClearObjects();
    void SetSize(std::int32_t width, std::int32_t height);
    void NewGame();
    // The caller has already increased the profile's GameRound.
    void NextRound();
    void NewRound();
    void GetState(TBattleState& state) const;

    // One frame (frame.cpp).
    void DrawPreview(TBT& target);
    void DrawFrame(TBT& target);
    void DrawBattle(TBT& target);

    // Terrain and sprites (landscape.cpp, sprites.cpp).
    void BuildLandscape();
    void BuildSprites();

    // Player input and the tanks (tanks.cpp); the input operations act only on the player's turn.
    void DrivePlayer(bool backward);
    void TurnBarrel(bool up);
    void FirePlayer();
    void ClickBattle(std::int32_t x, std::int32_t y);
    void SelectWeapon(TTank& tank, std::int32_t weapon);
    void DrawTanks(TBT& target);
    void DrawWeaponPanel(TBT& target);

    // Shells (shells.cpp).
    void DrawShells(TBT& target);
    void CheckHits();

    // Explosions, smoke and flying dirt (wreck.cpp).
    void CreateWreck();
    void DrawWreck(TBT& target);
    void DrawExplosions(TBT& target);
    void DrawSmoke(TBT& target);

    // Grass and clouds (grass.cpp, clouds.cpp).
    void CreateGrass();
    void DrawGrass(TBT& target);
    void CreateClouds();
    void DrawClouds(TBT& target);
    // First row with ground in column x, -1 when the column has none or lies outside the field.
    std::int32_t GroundRow(std::int32_t x) const;

    // Turns and rounds (turns.cpp).
    void UpdateWorld();

    // Tank placement and ground following (placement.cpp).
    void PlaceTank(TTank& tank);
    void SettleTanks();

    // Head-up text, banners and the debug overlay (hud.cpp).
    void DrawDebugInfo(TBT& target);
    void DrawHudText(TBT& target);
    void DrawBanner(TBT& target);

private:
    void ApplyProgression(std::int32_t round);
    void RefillAmmo();
    void DrawSky(TBT& target) const;
    void DrawGround(TBT& target) const;
    void PaintGroundTexture(TBitmap& texture);
    void PaintSky(TBitmap& texture);
    void MarkCurve(TBitmap& curve);
    void FillAndShade();
};
