// arena.h: computer turns played headless with the real battle code against a player tank that
// never acts, and the marksmanship figures gathered from them, one row per accuracy level.
#pragma once

#include "platform/random.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TBT;
class TBattle;

// Sums over the computer's turns at one accuracy level.
struct TArenaLevel {
    std::int32_t Level = 0;
    std::int32_t Weapon = 0;
    std::int32_t Turns = 0;
    std::int32_t Hits = 0;    // turns whose shell damaged the player
    std::int32_t GivenUp = 0; // turns ended by the computer without a shot
    std::int32_t TimedOut = 0;
    std::int32_t Shots = 0;
    std::int64_t FramesToShot = 0; // from the turn's first frame to the launch, over all shots
    std::int32_t Misses = 0;       // shots that did not damage the player
    double MissDistance = 0.0;     // from where a missing shell ended to the player's centre
};

// The weapon the computer holds in a game by the time its accuracy has reached level.
std::int32_t WeaponAtLevel(std::int32_t level);

// Plays rounds on fresh terrain until turns computer turns are played. The player opens every
// round and passes at once; a round ends when a tank is destroyed or after a few computer turns.
// When onFrame is set every frame is drawn in full into a 684 x 320 picture and handed to it.
class TArena {
public:
    // seed starts the sequence the arena draws each round's seed from.
    TArena(TBattle& battle, std::uint32_t seed) : Battle(battle), RoundSeeds(seed) {}

    TArenaLevel PlayLevel(std::int32_t level, std::int32_t turns);
    // Plays one round, or less of it once sums hold turns computer turns.
    void PlayRound(std::int32_t level, std::int32_t turns, TArenaLevel& sums);
    // Plays the first round of a new game until a tank is destroyed or the computer has had
    // turnLimit turns; everything a game carries over (the barrel, the wind) stays as the game
    // before left it. False when the turn limit ended it.
    bool PlayGame(std::int32_t turnLimit, TArenaLevel& sums);

    std::function<void(const TBT& frame)> OnFrame;
    // Holds the computer to one weapon at every level instead of the one a game gives it.
    std::optional<std::int32_t> Weapon;

private:
    TBattle& Battle;
    TRandom RoundSeeds;

    void Frame(TBT& target);
    void PlayStep(TArenaLevel& sums, TBT& target);
    void PlayComputerTurn(TArenaLevel& sums, TBT& target);
};

// Sums over a run of games in a row from one seed.
struct TArenaSession {
    std::uint32_t Seed = 0;
    std::int32_t Games = 0;
    std::int32_t Silent = 0;       // games in which the computer never fired
    std::int32_t LastGameShot = 0; // the last game in which the computer fired, 0 for none
    TArenaLevel Sums;
};

// The table the tool prints: a heading and one row per level, the same bytes for the same sums.
std::string FormatTable(const std::vector<TArenaLevel>& rows);
// One row per seed of a long session, and a last row over all of them.
std::string FormatSessionTable(const std::vector<TArenaSession>& rows);
