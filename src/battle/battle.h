// battle.h: TBattle, the battle's one door: start a game or a round from a seed, apply the player's
// input, run one frame, look at what the screens show, and the round's start and state hash.
#pragma once

#include "battle/flight.h"
#include "battle/links.h"
#include "battle/replay.h"
#include "platform/canvas.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class TBT;
class Tmanager;

// The phases of a round, with the values the debug overlay shows.
enum class TRoundPhase : std::int32_t { PhaseIntro = 0, PhaseBattle = 1, PhaseOver = 2 };
using enum TRoundPhase;
// Where the intro and the battle stand: a banner up, or the side on turn playing.
enum class TRoundStage : std::int32_t { StagePlay = 0, StageTurnBanner = 1, StageIntroBanner = 4 };
using enum TRoundStage;
// Where a round that is over stands: its result banner up, then finished.
enum class TResultStage : std::int32_t { StageFinished = 0, StageLeftWon = 2, StageRightWon = 3 };
using enum TResultStage;
// The sides are where the tanks stand; side 0, the left, is the person's against the computer.
enum class TSide : std::int32_t { SideLeft = 0, SideRight = 1 };
using enum TSide;
enum class TWinner : std::int32_t { WinnerRight = 0, WinnerLeft = 1 };
using enum TWinner;

// Who plays a tank: a person (at this keyboard, or the peer over the network, which the battle
// does not tell apart) or the battle's own computer opponent.
enum class TPlayedBy : std::int32_t { PlayedByPerson = 0, PlayedByComputer = 1 };
using enum TPlayedBy;

// A tank as a player sees it.
struct TTankView {
    double X = 0.0;
    double Y = 0.0;
    double HullAngle = 0.0;
    double BarrelAngle = 0.0; // relative to the hull
    double BarrelStep = 0.0;
    double ShotSpeed = 0.0;
    TPointF Muzzle;
    std::int32_t Health = 0;
    std::int32_t Weapon = 0;
    bool OnGround = false;
    bool HasFired = false; // this turn
    TPlayedBy PlayedBy = PlayedByPerson;
    // The weapons a click on the panel would leave this tank holding, from its own table.
    std::array<bool, 4> Choosable{};
};

// What the screens, the tools and the tests read of a battle; a copy, taken when asked for.
struct TBattleView {
    TRoundPhase Phase = PhaseIntro;
    TRoundStage Stage = StageIntroBanner; // while the round is not over
    TResultStage Result = StageFinished;  // once it is over
    std::int32_t StageTimer = 0;          // frames left of the current banner
    TSide Side = SideLeft;                // the side on turn
    TWinner Winner = WinnerRight;         // once the round is over
    TOpponent Opponent = OpponentComputer;
    std::int32_t Round = 0;     // the game's or the match's round, from 0
    std::int32_t TurnTimer = 0; // frames left of the turn
    TTankView Left;
    TTankView Right;
    std::int32_t ShellsInFlight = 0;
    TPointF LastShell; // the newest shell in flight, when there is one
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    // The top of the weapon panel, whose boxes take the player's clicks.
    std::int32_t PanelTop = 0;

    bool Playing(TSide side) const {
        return Phase == PhaseBattle && Stage == StagePlay && Side == side;
    }
    // The result banner has run out: the screens leave the battle now.
    bool Finished() const {
        return Phase == PhaseOver && Result == StageFinished && StageTimer == 0;
    }
};

// What the player is told of a weapon: its fixed shell speed and damage, and the first round of a
// game (counted from 1, as the head-up line shows it) on which the panel holds it.
struct TWeaponFacts {
    double ShellSpeed = 0.0;
    std::int32_t Damage = 0;
    std::int32_t FirstRound = 1;
};

// The rules a player reads in the help, taken from the battle's own tables.
struct TRuleFacts {
    std::array<TWeaponFacts, 4> Weapons{};
    std::int32_t PointsPerRound = 0;
};

// One value of the state hash: its name ("Left.X", "Shells[2].Y", "Random.Draws") and its 64
// bits, a double's own bits or a whole number sign-extended.
enum class TStateKind : std::uint8_t { StateInteger, StateReal };
using enum TStateKind;
struct TStateField {
    std::string Name;
    std::uint64_t Bits = 0;
    TStateKind Kind = StateInteger;
};

// The battle's artwork, every sprite set built from resource.txt: made once, shared read-only by
// every battle of the program.
class TBattleArt;
// Raises EAssetError naming the file when it is missing, damaged or holds fewer than 44 images.
std::shared_ptr<const TBattleArt> LoadBattleArt(const std::string& resourceFile);

// One battle. It draws only from its own generator, started by each
// round's seed, so a round is its seed and the player's input. Every timer counts frames.
class TBattle {
public:
    // A field of width x height pixels: the game's frame.
    TBattle(std::shared_ptr<const TBattleArt> art, TBattleLinks links, std::int32_t width,
            std::int32_t height);
    ~TBattle();
    TBattle(const TBattle&) = delete;
    TBattle& operator=(const TBattle&) = delete;

    // A new game: its first round, drawn from seed.
    void StartGame(std::uint32_t seed);
    // The game's next round, drawn from seed; the battle moves the game's round on and tells the
    // profile through its links.
    void NextRound(std::uint32_t seed);
    // Match round 0 of two people: both sides at a new game's table with weapon 0, nothing carried
    // from any game before; the left tank opens. Nothing reaches the profile in a match.
    void StartMatch(std::uint32_t seed);
    // The match's next round: both tables go on with a game's progression and refills, the ammo
    // left carrying per side; the left tank opens the even rounds, the right one the odd ones.
    void NextMatchRound(std::uint32_t seed);
    // What the head-up line and the banners call the two sides of a match; drawing only.
    void SetNames(std::string left, std::string right);
    // The name shown for a side: a match's, or the player's and "Computer".
    std::string Name(TSide side) const;
    // The round that start describes, as it was when it was captured; a match round too.
    void StartRound(const TRoundStart& start);
    // The round as it stands, as a start to restore: right after StartGame, NextRound,
    // StartMatch or NextMatchRound, the round's own start. Opening stays unknown unless the
    // match fixes it.
    TRoundStart Start() const;

    // A player's key or click; it acts only on a person's turn, on the tank on turn: the left
    // one against the computer, either in a match. Esc does nothing here.
    void Apply(const TReplayEvent& event);
    // The click that chooses weapon 0 to 3 on the panel, to be applied and recorded as any click;
    // none for another number. It is the same click whoever is on turn.
    std::optional<TReplayEvent> WeaponClick(std::int32_t weapon) const;
    // The side on turn gives up the rest of its turn.
    void Pass();
    // One frame: the layers drawn from the current state, one step of the world, the head-up text
    // and banner of the new state.
    void Frame(TBT& target);
    // One frame as Frame draws it, into the battle's own picture, which it keeps from frame to
    // frame and draws again only where this frame can differ from the last. Every pixel's colour
    // is the one Frame would give it; the fourth byte, which no screen shows, is not kept alike.
    void FrameKept();
    const TBT& Picture() const;
    // Where the last FrameKept changed the picture, as rectangles that do not overlap: the whole
    // picture on the first frame and on a new landscape.
    std::span<const TRect> Changed() const;
    // The step of a frame alone, headless: exactly what Frame changes of the battle.
    void Step();
    // A still picture of a fresh landscape from seed, for the screens behind the menus.
    void DrawPreview(std::uint32_t seed, TBT& target);

    TBattleView View() const;
    TRuleFacts Rules() const;
    // FNV-1a over every field that a frame can change; the same in every build. Allocates nothing.
    std::uint64_t Hash() const;
    // The fields the hash covers, in its order, by name.
    std::vector<TStateField> StateFields() const;
    // Solid ground at the pixel; everything outside the field is air.
    bool IsGround(std::int64_t x, std::int64_t y) const;

private:
    std::shared_ptr<const TBattleArt> Art;
    std::unique_ptr<Tmanager> Manager;
};

// The final hash of a short fixed round played headless (fixed seed and input, a shot from each
// side): two builds that compute a round differently give different numbers, so peers compare it
// before a network match. Takes a few milliseconds; the caller computes it once.
std::uint64_t Fingerprint(std::shared_ptr<const TBattleArt> art);
