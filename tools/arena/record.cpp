// record.cpp: scripted players for the golden rounds. They see the battle as a player sees it and
// never draw from the generator, so the round is its seed and their input.
#include "tools/arena/record.h"

#include "battle/battle.h"
#include "battle/geometry.h"
#include "battle/replayround.h"
#include "platform/random.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

namespace {

using TEvents = std::vector<TReplayEvent>;
using TPolicy = std::function<void(const TBattle&, TEvents&)>;

// A round that never ends is cut off here; every golden round ends well before.
constexpr std::int32_t FrameLimit = 200000;

// The world angle, relative to the hull, of the first shot of a fan of 120 from base that passes
// the target within 6 pixels in its first steps; the player's barrel turns only on key presses, so
// it aims from here. The fan rises away from the target: counter-clockwise for a tank facing
// right, clockwise for one facing left.
std::optional<double> AimFrom(const TBattle& b, const TTankView& p, bool facesLeft, TPointF target,
                              double base, std::int32_t steps) {
    const TBattleView view = b.View();
    const double rise = facesLeft ? -1.0 : 1.0;
    for (std::int32_t i = 0; i < 120; ++i) {
        const double angle = base + rise * i * std::numbers::pi / 256.0;
        for (std::int32_t step = 1; step < steps; ++step) {
            const TPointF s = FlightPosition(p.Muzzle, angle, p.ShotSpeed, step);
            if (s.Y > view.Height || b.IsGround(Round(s.X), Round(s.Y))) {
                break;
            }
            if (std::hypot(s.X - target.X, s.Y - target.Y) < 6.0) {
                return angle - p.HullAngle;
            }
        }
    }
    return std::nullopt;
}

std::optional<double> AimAt(const TBattle& b, TPointF target, double base, std::int32_t steps) {
    return AimFrom(b, b.View().Left, false, target, base, steps);
}

// Turns the barrel to the aim and fires; drives on towards the other side when nothing reaches. Up
// turns a barrel facing left clockwise.
void TurnTankAndFire(const TTankView& tank, bool facesLeft, std::optional<double> aim,
                     TEvents& events) {
    if (!aim) {
        events.push_back({facesLeft ? raLeft : raRight});
        return;
    }
    const double gap = *aim - tank.BarrelAngle;
    if (std::abs(gap) < tank.BarrelStep) {
        events.push_back({raFire});
    } else {
        events.push_back({(gap > 0) != facesLeft ? raUp : raDown});
    }
}

void TurnAndFire(const TTankView& player, std::optional<double> aim, TEvents& events) {
    TurnTankAndFire(player, false, aim, events);
}

void Marksman(const TBattle& b, TEvents& events) {
    const TBattleView v = b.View();
    if (!v.Playing(SideLeft) || v.Left.HasFired) {
        return;
    }
    const TPointF muzzle = v.Left.Muzzle;
    TurnAndFire(
        v.Left,
        AimAt(b, {v.Right.X, v.Right.Y}, WorldAngle(muzzle.X, muzzle.Y, v.Right.X, v.Right.Y), 120),
        events);
}

// Fires almost straight up, so that every shell falls back on the player's own tank after its
// long climb: a game lost in a few turns. It aims a little above the centre, which may lie at the
// ground's level on a slope.
void SelfShooter(const TBattle& b, TEvents& events) {
    const TBattleView v = b.View();
    if (!v.Playing(SideLeft) || v.Left.HasFired) {
        return;
    }
    TurnAndFire(v.Left,
                AimAt(b, {v.Left.X, v.Left.Y - 5.0},
                      std::numbers::pi / 2.0 - 60.0 * std::numbers::pi / 256.0, 2000),
                events);
}

// The centre of a weapon's box on the panel.
TReplayEvent PanelClick(const TBattle& b, std::int32_t weapon) {
    return b.WeaponClick(weapon).value();
}

using TAdjust = std::function<void(TRoundStart&, const TBattleView&)>;

struct TRecording {
    TBattle& B;
    TReplayRecorder Recorder;

    // A new game from the round seed that seed gives, as the game draws one; adjust changes the
    // start before it is recorded.
    void Start(std::uint32_t seed, const TAdjust& adjust) {
        B.StartGame(TRandom(seed).NextSeed());
        TRoundStart start = B.Start();
        adjust(start, B.View());
        B.StartRound(start);
        Recorder.Begin(B);
    }

    // Frame by frame as the game screens do it, until the result banner has run out.
    TReplay Play(const TPolicy& policy) {
        TEvents events;
        for (std::int32_t frame = 0; frame < FrameLimit && !B.View().Finished(); ++frame) {
            events.clear();
            policy(B, events);
            for (const TReplayEvent& e : events) {
                Recorder.Apply(B, e);
            }
            Recorder.Frame(B, nullptr);
        }
        return Recorder.Finish(reRoundOver, PELLMORE_VERSION);
    }
};

// Both sides of a match as marksmen, each from its own tank; the right one takes weapon 1 at the
// start of each of its turns, from its own table.
TReplay Match(TBattle& b) {
    TRecording r{b, {}};
    b.StartMatch(TRandom(5).NextSeed());
    b.NextMatchRound(TRandom(6).NextSeed());
    b.NextMatchRound(TRandom(7).NextSeed());
    b.SetNames("Mira", "Oleg");
    r.Recorder.Begin(b);
    bool chosen = false;
    return r.Play([&](const TBattle& t, TEvents& events) {
        const TBattleView v = t.View();
        if (!v.Playing(v.Side)) {
            chosen = false;
            return;
        }
        const bool right = v.Side == SideRight;
        if (right && !chosen) {
            chosen = true;
            events.push_back(PanelClick(t, 1));
            return;
        }
        const TTankView& shooter = right ? v.Right : v.Left;
        const TTankView& target = right ? v.Left : v.Right;
        if (shooter.HasFired) {
            return;
        }
        const TPointF muzzle = shooter.Muzzle;
        TurnTankAndFire(shooter, right,
                        AimFrom(t, shooter, right, {target.X, target.Y},
                                WorldAngle(muzzle.X, muzzle.Y, target.X, target.Y), 120),
                        events);
    });
}

void Passive(const TBattle&, TEvents&) {}

void Unchanged(TRoundStart&, const TBattleView&) {}

// Every weapon unlocked with a few shells; the player takes the next one each turn.
TReplay EveryWeapon(TBattle& b) {
    TRecording r{b, {}};
    r.Start(3, [](TRoundStart& start, const TBattleView&) {
        start.Ammo.fill(3);
        start.Available.fill(1);
    });
    std::int32_t turn = -1;
    bool chosen = false;
    return r.Play([&](const TBattle& t, TEvents& events) {
        if (!t.View().Playing(SideLeft)) {
            chosen = false;
            return;
        }
        if (!chosen) {
            chosen = true;
            ++turn;
            events.push_back(PanelClick(t, turn % 4));
            return;
        }
        Marksman(t, events);
    });
}

// A passive player, on seeds tried in turn until the computer gives up a turn without firing.
TReplay GivesUp(TBattle& b) {
    for (std::uint32_t seed = 1;; ++seed) {
        TRecording r{b, {}};
        r.Start(seed, Unchanged);
        bool gaveUp = false;
        bool fired = false;
        bool computersTurn = false;
        std::int32_t clock = 0;
        // A turn that passed with time on the clock and no shell fired was given up.
        TReplay replay = r.Play([&](const TBattle& t, TEvents&) {
            const TBattleView v = t.View();
            if (v.Playing(SideRight)) {
                computersTurn = true;
                fired = fired || v.Right.HasFired;
                clock = v.TurnTimer;
            } else if (computersTurn) {
                gaveUp = gaveUp || (!fired && clock > 2);
                computersTurn = false;
                fired = false;
            }
        });
        // A short one, so that the suite plays it in a moment.
        if (gaveUp && replay.Frames < 30000) {
            return replay;
        }
    }
}

// Seeds tried in turn until the computer, standing in a pit at the bottom edge, fires from there.
// The player waits until then and plays as a marksman afterwards, so that the round ends soon.
TReplay InAPit(TBattle& b) {
    constexpr double PitDepth = 6.0; // this near the bottom its drive stops within two pixels
    for (std::uint32_t seed = 1;; ++seed) {
        TRecording r{b, {}};
        r.Start(seed, Unchanged);
        bool firedFromPit = false;
        TReplay replay = r.Play([&](const TBattle& t, TEvents& events) {
            const TBattleView v = t.View();
            firedFromPit = firedFromPit || (v.Phase != PhaseOver && v.Side == SideRight &&
                                            v.Right.HasFired && v.Right.Y > v.Height - PitDepth);
            if (firedFromPit) {
                Marksman(t, events);
            }
        });
        if (firedFromPit && replay.Frames < 30000) {
            return replay;
        }
    }
}

} // namespace

std::vector<TGoldenRound> RecordGoldenRounds(TBattle& m) {
    std::vector<TGoldenRound> rounds;
    {
        TRecording r{m, {}};
        r.Start(1, Unchanged);
        rounds.push_back({"won-round", r.Play(Marksman)});
    }
    {
        TRecording r{m, {}};
        r.Start(2, Unchanged);
        rounds.push_back({"lost-game", r.Play(Passive)});
    }
    rounds.push_back({"every-weapon", EveryWeapon(m)});
    rounds.push_back({"computer-gives-up", GivesUp(m)});
    {
        // Where an aiming error left it: pointing straight down into the hill it stands on.
        TRecording r{m, {}};
        r.Start(4, [](TRoundStart& start, const TBattleView& view) {
            start.ComputerBarrel = 1.5 * std::numbers::pi - view.Right.HullAngle;
        });
        rounds.push_back({"barrel-in-the-hill", r.Play(Passive)});
    }
    {
        TRecording r{m, {}};
        r.Start(2, Unchanged);
        rounds.push_back({"quick-loss", r.Play(SelfShooter)});
    }
    rounds.push_back({"computer-in-a-pit", InAPit(m)});
    rounds.push_back({"match-round", Match(m)});
    return rounds;
}
