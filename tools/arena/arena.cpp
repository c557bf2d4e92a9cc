// arena.cpp: the arena's rounds and turns, driven frame by frame through the battle manager's own
// state machine, and the table of what the computer achieved.
#include "tools/arena/arena.h"

#include "battle/battle.h"
#include "graphics/tbt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr std::int32_t FieldWidth = 684;
constexpr std::int32_t FieldHeight = 320;
// Enough for a computer that rarely hits to see several spots of one terrain.
constexpr std::int32_t ComputerTurnsPerRound = 6;
// A turn and the banners around it take well under this; it only guards against a stuck state.
constexpr std::int32_t FrameLimit = 4000;

double Percent(std::int32_t part, std::int32_t whole) {
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

double Mean(double sum, std::int64_t count) {
    return count > 0 ? sum / static_cast<double>(count) : 0.0;
}

} // namespace

// Accuracy grows in game rounds 1, 2, 4, 5, 7, 8 and 10 on; the weapon changes in rounds 3, 6, 9.
std::int32_t WeaponAtLevel(std::int32_t level) {
    if (level >= 8) {
        return 3;
    }
    if (level >= 6) {
        return 2;
    }
    return level >= 4 ? 1 : 0;
}

TArenaLevel TArena::PlayLevel(std::int32_t level, std::int32_t turns) {
    TArenaLevel sums;
    sums.Level = level;
    sums.Weapon = Weapon.value_or(WeaponAtLevel(level));
    // Every level starts from the barrel and the wind of a new battle, so that no level's row
    // depends on where the level before it ended.
    TRoundStart start = Battle.Start();
    start.ComputerBarrel = std::numbers::pi;
    start.Wind = 0.0;
    start.WindTimer = 50;
    Battle.StartRound(start);
    while (sums.Turns < turns) {
        PlayRound(level, turns, sums);
    }
    return sums;
}

// A round on fresh terrain; the rest carries on from the round before, as in a game.
void TArena::PlayRound(std::int32_t level, std::int32_t turns, TArenaLevel& sums) {
    TRoundStart start = Battle.Start();
    start.Seed = RoundSeeds.NextSeed();
    start.AiAccuracy = level;
    start.ComputerWeapon = static_cast<std::uint8_t>(Weapon.value_or(WeaponAtLevel(level)));
    Battle.StartRound(start);
    TBT target;
    if (OnFrame) {
        target.SetSize(FieldWidth, FieldHeight);
    }
    const std::int32_t last = std::min(turns, sums.Turns + ComputerTurnsPerRound);
    for (std::int32_t frame = 0; frame < FrameLimit && Battle.View().Phase != PhaseOver; ++frame) {
        if (sums.Turns >= last) {
            break;
        }
        PlayStep(sums, target);
    }
}

bool TArena::PlayGame(std::int32_t turnLimit, TArenaLevel& sums) {
    Battle.StartGame(RoundSeeds.NextSeed());
    TBT target;
    if (OnFrame) {
        target.SetSize(FieldWidth, FieldHeight);
    }
    const std::int32_t last = sums.Turns + turnLimit;
    while (!(Battle.View().Phase == PhaseOver && Battle.View().Result == StageFinished)) {
        if (sums.Turns >= last) {
            return false;
        }
        PlayStep(sums, target);
    }
    return true;
}

// The computer's whole turn, or one frame of a player who passes at once.
void TArena::PlayStep(TArenaLevel& sums, TBT& target) {
    const TBattleView view = Battle.View();
    if (view.Playing(SideRight)) {
        PlayComputerTurn(sums, target);
    } else {
        if (view.Playing(SideLeft)) {
            Battle.Pass();
        }
        Frame(target);
    }
}

// From the first frame of the turn to the frame after which the turn has passed or the round is
// over; the shell's flight is part of the turn, since the turn passes only once it is gone.
void TArena::PlayComputerTurn(TArenaLevel& sums, TBT& target) {
    TBattleView view = Battle.View();
    const std::int32_t health = view.Left.Health;
    std::int32_t frames = 0;
    bool fired = false;
    TPointF last;
    std::int32_t clock = view.TurnTimer;
    while (view.Playing(SideRight) && frames < FrameLimit) {
        clock = view.TurnTimer;
        Frame(target);
        ++frames;
        view = Battle.View();
        if (!fired && view.Right.HasFired) {
            fired = true;
            sums.FramesToShot += frames;
            ++sums.Shots;
        }
        if (view.ShellsInFlight > 0) {
            last = view.LastShell;
        }
    }
    ++sums.Turns;
    if (view.Left.Health < health) {
        ++sums.Hits;
    } else if (fired) {
        ++sums.Misses;
        sums.MissDistance += std::hypot(last.X - view.Left.X, last.Y - view.Left.Y);
    } else if (clock > 0) {
        ++sums.GivenUp;
    } else {
        ++sums.TimedOut;
    }
}

// Without a picture to fill, only the steps of a battle frame that follow the drawing of its
// layers run, in the same order.
void TArena::Frame(TBT& target) {
    if (!OnFrame) {
        Battle.Step();
        return;
    }
    Battle.Frame(target);
    OnFrame(target);
}

std::string FormatTable(const std::vector<TArenaLevel>& rows) {
    std::string table =
        "level  hit %  given up %  frames to shot  miss px  out of time %  weapon\n";
    char line[128];
    for (const TArenaLevel& r : rows) {
        std::snprintf(line, sizeof line, "%5d  %5.1f  %10.1f  %14.1f  %7.1f  %13.1f  %6d\n",
                      r.Level, Percent(r.Hits, r.Turns), Percent(r.GivenUp, r.Turns),
                      Mean(static_cast<double>(r.FramesToShot), r.Shots),
                      Mean(r.MissDistance, r.Misses), Percent(r.TimedOut, r.Turns), r.Weapon);
        table += line;
    }
    return table;
}

std::string FormatSessionTable(const std::vector<TArenaSession>& rows) {
    std::string table = "seed  games  silent  last game shot  turns  hit %  given up %  out of "
                        "time %\n";
    char line[128];
    TArenaSession all;
    for (const TArenaSession& r : rows) {
        std::snprintf(line, sizeof line, "%4u  %5d  %6d  %14d  %5d  %5.1f  %10.1f  %13.1f\n",
                      r.Seed, r.Games, r.Silent, r.LastGameShot, r.Sums.Turns,
                      Percent(r.Sums.Hits, r.Sums.Turns), Percent(r.Sums.GivenUp, r.Sums.Turns),
                      Percent(r.Sums.TimedOut, r.Sums.Turns));
        table += line;
        all.Games += r.Games;
        all.Silent += r.Silent;
        all.Sums.Turns += r.Sums.Turns;
        all.Sums.Hits += r.Sums.Hits;
        all.Sums.GivenUp += r.Sums.GivenUp;
        all.Sums.TimedOut += r.Sums.TimedOut;
    }
    std::snprintf(line, sizeof line, " all  %5d  %6d  %14s  %5d  %5.1f  %10.1f  %13.1f\n",
                  all.Games, all.Silent, "", all.Sums.Turns, Percent(all.Sums.Hits, all.Sums.Turns),
                  Percent(all.Sums.GivenUp, all.Sums.Turns),
                  Percent(all.Sums.TimedOut, all.Sums.Turns));
    table += line;
    return table;
}
