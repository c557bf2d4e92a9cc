// manager.h: Tmanager, the state and rules of one battle behind TBattle: terrain, tanks, weapons,
// world objects, the round and game lifecycle and the order of one battle frame. Local to the
// battle folder and its unit tests; everyone else goes through battle.h.
#pragma once

#include "battle/aim.h"
#include "battle/art.h"
#include "battle/battle.h"
#include "battle/entities.h"
#include "battle/keptframe.h"
#include "battle/links.h"
#include "battle/roundrandom.h"
#include "battle/roundreset.h"
#include "graphics/soundfiles.h"
#include "graphics/tbt.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A game's progression ends before this round (counted from 0).
inline constexpr std::int32_t MaxProgressionRound = 100;
// Frames before the first gust of a battle's wind.
inline constexpr std::int32_t FirstGust = 50;

// Made by TBattle, which keeps the artwork alive for as long. Call SetSize before any round is
// prepared. Every timer counts frames; DrawFrame both draws and advances the world.
class Tmanager {
public:
    const TBattleArt& Art;
    TBT GroundMask; // 1 = ground, 0 = air
    double Wind = 0.0;
    std::int32_t WindTimer = FirstGust;
    TBT GroundImage; // air pixels are exactly 0x00FFFFFF
    TBT SkyImage;
    // What of GroundImage and SkyImage the frames draw, found once per round.
    TKeyedSpans GroundSpans;
    TKeyedSpans SkySpans;
    TBitmap GroundBitmap;
    TBitmap SkyBitmap;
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
    TRoundPhase Phase = PhaseIntro;
    TRoundStage Stage = StagePlay;       // while the round is not over
    TResultStage Result = StageFinished; // once it is over
    std::int32_t StageTimer = 0;         // frames left of the current banner
    TSide Side = SideLeft;               // the side to act
    TWinner Winner = WinnerRight;        // once the round is over
    // The left tank's table; in a round against the computer, both tanks fire from it.
    TWeaponTable Weapons = CreationWeapons;
    // The right tank's own table, played by only in a match round.
    TWeaponTable RightWeapons = NewGameWeapons;
    TOpponent Opponent = OpponentComputer;
    // The match's round, counted from 0, and the side that opens it; 0 and the left side in a
    // round against the computer, which counts its round in CurrentRound and may draw its
    // opener.
    std::int32_t MatchRound = 0;
    TSide MatchOpener = SideLeft;
    // The round of a game against the computer, counted from 0. Not hashed: it decides only what
    // the head-up line shows and, once the intro ends, whether the opener is drawn, and both the
    // draw and the side it gives are hashed; a match's round is MatchRound.
    std::int32_t CurrentRound = 0;
    // What a match round shows for its two sides; drawing only, never hashed.
    std::string LeftName;
    std::string RightName;
    // A digest of GroundMask, made again wherever the ground changes (GroundChanged), so that the
    // state hash covers the terrain without reading every pixel each frame.
    std::uint64_t GroundDigest = 0;
    // The battle's one generator; the round's seed starts it.
    TRoundRandom Rng;
    TBattleLinks Links;
    // How often each sound effect has been asked for since the manager was made.
    std::array<std::int32_t, 12> EffectsRequested{};
    // What the aim shown to the player remembers; drawing only, never hashed.
    TAimTrack Aim;
    // The picture DrawFrameKept keeps; drawing only, never hashed.
    TKeptFrame Kept;

    explicit Tmanager(const TBattleArt& art, TBattleLinks links = {});
    ~Tmanager();
    Tmanager(const Tmanager&) = delete;
    Tmanager& operator=(const Tmanager&) = delete;

    // Round and game lifecycle (manager.cpp).
    void ClearObjects();
    void SetSize(std::int32_t width, std::int32_t height);
    void NewGame();
    // The game's next round, whose number the profile then records.
    void NextRound();
    // Match round 0: both sides at a new game's table and tanks, the left one opening.
    void NewMatch();
    // The match's next round, with the progression, the refills and the opener of its round.
    void NextMatchRound();
    // The left side opens a match's even rounds, the right side its odd ones.
    static TSide MatchOpenerOf(std::int32_t round) { return round % 2 == 0 ? SideLeft : SideRight; }
    // What every round resets (battle/roundreset.h), then the round's landscape and tanks.
    void NewRound();
    // The fields of the reset list that scope names, and nothing else.
    void Reset(TResetScope scope);
    // Each tank takes its weapon's speed, damage and blast from its table.
    void ArmTanks();
    // What a game's round (counted from 0) adds to the weapons and the computer's aim, or in a
    // match to both sides' weapons; nothing from MaxProgressionRound on.
    void ApplyProgression(std::int32_t round);
    // The round of the game or the match, counted from 0.
    std::int32_t GameRound() const { return IsMatch() ? MatchRound : CurrentRound; }
    // Tells the profile, through the links, the round of a game that begins.
    void TellRoundStarted() const;
    bool IsMatch() const { return Opponent == OpponentPlayer; }
    // The weapon table the tank fires from: in a round against the computer, both share the
    // player's, whose speeds and damages are the same as every table's.
    TWeaponTable& TableOf(const TTank& tank);
    const TWeaponTable& TableOf(const TTank& tank) const;
    // The tank of the side on turn, and the name shown for a side.
    TTank& TankOnTurn() { return Side == SideLeft ? Player : Computer; }
    const TTank& TankOnTurn() const { return Side == SideLeft ? Player : Computer; }
    std::string SideName(TSide side) const;
    // Takes the digest of the ground again; every change of GroundMask calls it.
    void GroundChanged();
    // A whole number from 0 to n - 1 from the battle's generator.
    int Random(int n) { return Rng.Next(n); }
    // The stage and the side as one code each, as the debug overlay shows them: once the round is
    // over, the result and the winner take their places.
    std::int32_t StageCode() const;
    std::int32_t SideCode() const;

    // One frame (frame.cpp).
    void DrawPreview(TBT& target);
    void DrawFrame(TBT& target);
    // The layers drawn before the world's step, and the text, aim and banner drawn after it.
    void DrawLayers(TBT& target);
    void DrawTexts(TBT& target);
    // DrawFrame into Kept.Picture, drawing only where the frame can differ from the last one, and
    // noting in Kept.Changed where it did.
    void DrawFrameKept();

    // Terrain (landscape.cpp).
    void BuildLandscape();

    // A person's input and the tanks (tanks.cpp); the input operations act only on a person's
    // turn and on the tank on turn, which in a match round may be either.
    void DriveTankOnTurn(bool backward);
    void TurnBarrel(bool up);
    void FireTankOnTurn();
    void ClickBattle(std::int32_t x, std::int32_t y);
    void DriveTank(TTank& tank, bool backward);
    void SelectWeapon(TTank& tank, std::int32_t weapon);
    void FallBackWeapon(TTank& tank);
    // Whether a click on the weapon's box leaves the tank holding it: the rule FallBackWeapon
    // keeps.
    bool Choosable(const TTank& tank, std::int32_t weapon) const;
    // The click on the middle of the weapon's box; none for a weapon the panel does not hold.
    std::optional<TReplayEvent> WeaponClick(std::int32_t weapon) const;
    // False when the tank has already fired this turn.
    bool LaunchShell(TTank& tank);
    void DrawTanks(TBT& target);
    void DrawWeaponPanel(TBT& target);
    // The top of the weapon panel, which follows the height of LineFont2.
    std::int32_t PanelTop() const;
    // Phase 1, no banner up, a person's side to act: the left side, or either in a match round.
    bool PersonsTurn() const;

    // Shells (shells.cpp).
    void MoveShells();
    void CheckHits();
    void HitTank(TTank& tank, TShell& shell, bool inAir);
    // Where a shell that ended its step inside the ground meets it: the first ground pixel on the
    // segment it has just travelled; none when it moved less than a whole pixel or no pixel
    // sampled there is ground.
    std::optional<TPoint> GroundImpact(const TShell& shell) const;
    void RemoveDead();
    void DrawShells(TBT& target);

    // Explosions and smoke (explosions.cpp).
    // Clockwise screen angle pointing away from the ground surface at column x.
    double GroundNormal(std::int32_t x) const;
    void AddExplosion(std::int32_t x, std::int32_t y);
    void UpdateExplosions();
    void DrawExplosions(TBT& target);
    void AddSmoke(std::int32_t x, std::int32_t y, std::int32_t kind, std::int32_t drifting);
    void UpdateSmoke();
    void DrawSmoke(TBT& target);

    // The pool of flying dirt (wreck.cpp).
    void CreateWreck();
    void ThrowDirt(std::int32_t x, std::int32_t y, double direction, double strength,
                   std::int32_t spread, std::int32_t count);
    void UpdateWreck();
    void DrawWreck(TBT& target);

    // Grass, clouds and wind (grass.cpp, clouds.cpp, wind.cpp).
    void CreateGrass();
    void KickGrass(std::int32_t x, std::int32_t y, double direction, double strength,
                   std::int32_t radius);
    void UpdateGrass();
    void DrawGrass(TBT& target);
    void CreateClouds();
    void UpdateClouds();
    void DrawClouds(TBT& target);
    void UpdateWind();
    // Solid ground at the pixel; everything outside the field is air. Wide coordinates, so that a
    // tank that has fallen without end can still look one row further down.
    bool IsGround(std::int64_t x, std::int64_t y) const {
        return x >= 0 && y >= 0 && x < GroundMask.Width && y < GroundMask.Height &&
               GroundMask.Pixels[static_cast<std::size_t>(y) * GroundMask.RowStep() +
                                 static_cast<std::size_t>(x)] == 1;
    }
    // First row with ground in column x, -1 when the column has none or lies outside the field.
    std::int32_t GroundRow(std::int32_t x) const;

    // Turns and rounds (turns.cpp). StepWorld is the world's whole step of a battle frame, between
    // the drawing of the layers and the head-up text.
    void StepWorld();
    void UpdateWorld();
    void TurnStep();
    void EndTurn();
    void PassTurn();
    void CheckRoundEnd();

    // The computer opponent (computer.cpp): one frame of its turn while its clock runs.
    void ComputerStep(TTank& tank);
    // Sets the shooter's AiHasSolution and, when an angle of the fan reaches the target, its
    // AiTargetAngle (relative to the hull, spoilt by the AiAccuracy error) and AiNeedsPlan.
    void FindFiringSolution(TTank& shooter, const TTank& target);

    // Tank placement and ground following (placement.cpp).
    void PlaceTank(TTank& tank);
    void SettleTanks();
    void FollowGround(TTank& tank);

    // Head-up text, banners and the debug overlay (hud.cpp).
    void DrawDebugInfo(TBT& target);
    void DrawHudText(TBT& target);
    void DrawBanner(TBT& target);

    // The aim shown to the player (aim.cpp): follows the player's shells every frame, after the
    // world's step, and draws while the panel's aim switch is on.
    void DrawAim(TBT& target);

private:
    // The steps of a kept frame (frame.cpp).
    void StartKeptFrame();
    void NoteOps(void (Tmanager::*part)(TBT&));
    void MarkChanges(std::vector<TDrawOp>& last);
    void DrawMarked(void (Tmanager::*part)(TBT&));
    void EndKeptFrame();
    void PlanComputerTurn(TTank& tank);
    // One step of the barrel out of the ground when a failed search started inside it; false
    // when the muzzle is free, a solution is in hand, or the barrel already stands upright.
    bool DigBarrelOut(TTank& tank);
    // Below the field or in the ground: where a simulated flight stops.
    bool FlightBlocked(const TPointF& p) const;
    void AimAndFire(TTank& tank);
    void Manoeuvre(TTank& tank);
    void ChooseFirstDrive(TTank& tank);
    void DriveComputer(TTank& tank);
    void SearchAfterDrive(TTank& tank);
    // Counts the request and hands it to the link, when there is one.
    void PlayEffect(TSoundId effect);
    void StepIntro();
    void StepBattle();
    void StepRoundOver();
    void HitGround(TShell& shell);
    // A fresh height for a cloud, in the upper fifth of the sky and a little above it.
    double CloudRow();
    void DrawTank(TBT& target, const TTank& tank, const TPackListTBT& barrels,
                  const TPackListTBT& hulls) const;
    void RefillAmmo(TWeaponTable& table);
    static void UnlockWeapons(TWeaponTable& table, std::int32_t round);
    void SharpenComputer(std::int32_t round);
    void DrawSky(TBT& target) const;
    void DrawGround(TBT& target) const;
    void PaintGroundTexture(TBitmap& texture);
    void PaintSky(TBitmap& texture);
    void MarkCurve(TBitmap& curve);
    void FillAndShade();
};
