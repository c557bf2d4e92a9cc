// replayround.cpp: recording a round, playing it again, and the digest of its end.
#include "battle/replayround.h"

#include "battle/manager.h"
#include "platform/random.h"
#include "profile/profile.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>

namespace {

// Room for the runs and events of a long round, so that recording never allocates mid-round.
constexpr std::size_t ReservedRuns = 16384;
constexpr std::size_t ReservedEvents = 32768;

class THasher {
public:
    std::uint64_t Value = 14695981039346656037ull;

    void Add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            Value = (Value ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
        }
    }
    void Add(std::int64_t v) { Add(static_cast<std::uint64_t>(v)); }
    void Add(std::int32_t v) { Add(static_cast<std::int64_t>(v)); }
    void Add(bool v) { Add(static_cast<std::uint64_t>(v)); }
    void Add(double v) { Add(std::bit_cast<std::uint64_t>(v)); }
};

void HashTank(THasher& h, const TTank& t) {
    for (double v : {t.X, t.Y, t.Radius, t.HullAngle, t.BarrelAngle, t.BarrelStep, t.ShotSpeed,
                     t.AiTargetAngle, t.ShotBlast}) {
        h.Add(v);
    }
    for (std::int32_t v : {t.Health, t.Bounty, static_cast<std::int32_t>(t.Weapon), t.ShotDamage,
                           t.AiStage, t.AiDriveDir, t.AiDriveSteps, t.AiRetry, t.AiAccuracy}) {
        h.Add(v);
    }
    for (bool v : {t.OnGround, t.FacesLeft, t.HasFired, t.AiNeedsPlan, t.AiHasSolution}) {
        h.Add(v);
    }
}

void HashParticles(THasher& h, const TParticleList& list) {
    h.Add(static_cast<std::int64_t>(list.size()));
    for (const auto& p : list) {
        for (double v : {p->X, p->Y, p->Angle, p->Speed, p->Spin, p->Heading}) {
            h.Add(v);
        }
        for (std::int32_t v : {p->State, p->Count, p->Kind, p->Param}) {
            h.Add(v);
        }
        h.Add(p->Anchored);
    }
}

} // namespace

std::uint32_t SeedRound() {
    const auto high = static_cast<std::uint32_t>(Random(0x10000));
    const std::uint32_t seed = high << 16 | static_cast<std::uint32_t>(Random(0x10000));
    SetReplaySeed(seed);
    return seed;
}

TRoundStart CaptureStart(const Tmanager& m, std::uint32_t seed, std::int32_t gameRound) {
    TRoundStart s;
    s.Seed = seed;
    s.GameRound = gameRound;
    for (std::size_t i = 0; i < s.Ammo.size(); ++i) {
        s.Ammo[i] = m.Weapons[i].Ammo;
        s.Available[i] = m.Weapons[i].Available ? 1 : 0;
    }
    s.PlayerWeapon = m.Player.Weapon;
    s.PlayerBarrel = m.Player.BarrelAngle;
    s.PlayerOnGround = m.Player.OnGround ? 1 : 0;
    const TTank& c = m.Computer;
    s.ComputerWeapon = c.Weapon;
    s.ComputerBarrel = c.BarrelAngle;
    s.ComputerOnGround = c.OnGround ? 1 : 0;
    s.AiAccuracy = c.AiAccuracy;
    s.AiNeedsPlan = c.AiNeedsPlan ? 1 : 0;
    s.AiHasSolution = c.AiHasSolution ? 1 : 0;
    s.AiTargetAngle = c.AiTargetAngle;
    s.AiStage = c.AiStage;
    s.AiDriveDir = c.AiDriveDir;
    s.AiDriveSteps = c.AiDriveSteps;
    s.AiRetry = c.AiRetry;
    s.Wind = m.Wind;
    s.WindTimer = m.WindTimer;
    return s;
}

void RestoreStart(Tmanager& m, const TRoundStart& s) {
    SetReplaySeed(s.Seed);
    m.NewRound();
    m.Weapons = NewGameWeapons;
    for (std::size_t i = 0; i < s.Ammo.size(); ++i) {
        m.Weapons[i].Ammo = s.Ammo[i];
        m.Weapons[i].Available = s.Available[i] != 0;
    }
    m.SelectWeapon(m.Player, s.PlayerWeapon);
    m.Player.BarrelAngle = s.PlayerBarrel;
    m.Player.OnGround = s.PlayerOnGround != 0;
    m.Player.HasFired = false;
    TTank& c = m.Computer;
    m.SelectWeapon(c, s.ComputerWeapon);
    c.BarrelAngle = s.ComputerBarrel;
    c.OnGround = s.ComputerOnGround != 0;
    c.HasFired = false;
    c.AiAccuracy = s.AiAccuracy;
    c.AiNeedsPlan = s.AiNeedsPlan != 0;
    c.AiHasSolution = s.AiHasSolution != 0;
    c.AiTargetAngle = s.AiTargetAngle;
    c.AiStage = s.AiStage;
    c.AiDriveDir = s.AiDriveDir;
    c.AiDriveSteps = s.AiDriveSteps;
    c.AiRetry = s.AiRetry;
    m.Wind = s.Wind;
    m.WindTimer = s.WindTimer;
    m.TurnOver = false;
}

void ApplyReplayEvent(Tmanager& m, const TReplayEvent& event) {
    switch (event.Action) {
    case raLeft:
        m.DrivePlayer(true);
        break;
    case raRight:
        m.DrivePlayer(false);
        break;
    case raUp:
        m.TurnBarrel(true);
        break;
    case raDown:
        m.TurnBarrel(false);
        break;
    case raFire:
        m.FirePlayer();
        break;
    case raClick:
        m.ClickBattle(event.X, event.Y);
        break;
    case raEscape:
        break;
    }
}

TReplayRecorder::TReplayRecorder() {
    Replay.Runs.reserve(ReservedRuns);
    Replay.Events.reserve(ReservedEvents);
}

void TReplayRecorder::Begin(const Tmanager& manager, std::uint32_t seed, std::int32_t gameRound) {
    Replay.Start = CaptureStart(manager, seed, gameRound);
    Replay.Frames = 0;
    Replay.Runs.clear();
    Replay.Events.clear();
    SlotCount = 0;
    Active = true;
}

// A flood of input between two frames that no player makes stops the recording rather than
// store a round that would not replay.
void TReplayRecorder::Add(const TReplayEvent& event) {
    if (!Active) {
        return;
    }
    if (SlotCount == Slot.size()) {
        Active = false;
        return;
    }
    Slot[SlotCount++] = event;
}

void TReplayRecorder::EndFrame(const Tmanager& manager) {
    if (!Active) {
        return;
    }
    CloseSlot();
    ++Replay.Frames;
    if (Replay.Start.Opening == roUnknown && manager.Phase == PhaseBattle) {
        Replay.Start.Opening = manager.Side == SideComputer ? roComputer : roPlayer;
    }
}

void TReplayRecorder::CloseSlot() {
    const std::span<const TReplayEvent> slot(Slot.data(), SlotCount);
    SlotCount = 0;
    if (!Replay.Runs.empty()) {
        TReplayRun& last = Replay.Runs.back();
        const auto first = Replay.Events.begin() + last.First;
        if (last.Count == slot.size() && std::equal(slot.begin(), slot.end(), first)) {
            ++last.Frames;
            return;
        }
    }
    Replay.Runs.push_back({1, static_cast<std::uint32_t>(Replay.Events.size()),
                           static_cast<std::uint8_t>(slot.size())});
    Replay.Events.insert(Replay.Events.end(), slot.begin(), slot.end());
}

const TReplay& TReplayRecorder::Finish(TReplayEnd end, const std::string& gameVersion) {
    CloseSlot();
    Active = false;
    Replay.End = end;
    Replay.GameVersion = gameVersion;
    return Replay;
}

void TReplayPlayer::Begin(Tmanager& manager) {
    RestoreStart(manager, Replay.Start);
    Run = 0;
    FrameInRun = 0;
    Played = 0;
    Sums = TReplayOutcome{};
    PlayerFired = false;
    ComputerFired = false;
    Opened = false;
}

bool TReplayPlayer::BeforeFrame(Tmanager& manager) {
    for (const TReplayEvent& event : TakeInput()) {
        ApplyReplayEvent(manager, event);
    }
    CountShots(manager);
    if (Played == Replay.Frames) {
        return false;
    }
    ++Played;
    return true;
}

std::span<const TReplayEvent> TReplayPlayer::TakeInput() {
    if (UsedUp()) {
        return {};
    }
    const TReplayRun& run = Replay.Runs[Run];
    const std::span<const TReplayEvent> input(Replay.Events.data() + run.First, run.Count);
    if (++FrameInRun == run.Frames) {
        ++Run;
        FrameInRun = 0;
    }
    return input;
}

void TReplayPlayer::AfterFrame(const Tmanager& manager) {
    CountShots(manager);
    if (!Opened && manager.Phase == PhaseBattle) {
        Opened = true;
        const std::uint8_t side = manager.Side == SideComputer ? roComputer : roPlayer;
        Sums.OpeningMatches = Replay.Start.Opening == roUnknown || Replay.Start.Opening == side;
    }
}

// A shot shows as a fired flag that was clear when last looked at; the flags clear at each turn.
void TReplayPlayer::CountShots(const Tmanager& manager) {
    if (manager.Player.HasFired && !PlayerFired) {
        ++Sums.PlayerShots;
    }
    if (manager.Computer.HasFired && !ComputerFired) {
        ++Sums.ComputerShots;
    }
    PlayerFired = manager.Player.HasFired;
    ComputerFired = manager.Computer.HasFired;
}

TReplayOutcome TReplayPlayer::Outcome(const Tmanager& manager) const {
    TReplayOutcome outcome = Sums;
    outcome.Winner = manager.Phase == PhaseOver ? static_cast<std::int32_t>(manager.Side) : -1;
    outcome.PlayerHealth = manager.Player.Health;
    outcome.ComputerHealth = manager.Computer.Health;
    outcome.Frames = Played;
    outcome.Hash = BattleHash(manager);
    return outcome;
}

TReplayOutcome PlayReplay(Tmanager& manager, const TReplay& replay,
                          const std::function<void(const Tmanager&)>& afterFrame) {
    TPlayerProf scratch;
    scratch.Stats.GameRound = replay.Start.GameRound;
    const TPlayerProf* const kept = manager.Links.Player;
    manager.Links.Player = &scratch;
    TReplayPlayer player(replay);
    player.Begin(manager);
    while (player.BeforeFrame(manager)) {
        manager.StepWorld();
        player.AfterFrame(manager);
        if (afterFrame) {
            afterFrame(manager);
        }
    }
    manager.Links.Player = kept;
    return player.Outcome(manager);
}

std::uint64_t BattleHash(const Tmanager& m) {
    THasher h;
    for (std::int32_t v :
         {static_cast<std::int32_t>(m.Phase), static_cast<std::int32_t>(m.Stage), m.StageTimer,
          static_cast<std::int32_t>(m.Side), m.TurnTimer, m.WindTimer, m.Width, m.Height}) {
        h.Add(v);
    }
    h.Add(m.TurnOver);
    h.Add(m.Wind);
    HashTank(h, m.Player);
    HashTank(h, m.Computer);
    for (const TWeaponSlot& slot : m.Weapons) {
        h.Add(slot.ShellSpeed);
        h.Add(slot.Ammo);
        h.Add(slot.Damage);
        h.Add(slot.Available);
    }
    h.Add(static_cast<std::int64_t>(m.Shells.size()));
    for (const auto& s : m.Shells) {
        for (double v :
             {s->X, s->Y, s->Angle, s->Speed, s->X0, s->Y0, s->PrevX, s->PrevY, s->Blast}) {
            h.Add(v);
        }
        h.Add(s->Step);
        h.Add(s->Damage);
        h.Add(s->Alive);
    }
    for (const TParticleList* list : {&m.Explosions, &m.Smoke, &m.Grass, &m.Wreck, &m.Clouds}) {
        HashParticles(h, *list);
    }
    return h.Value;
}

std::string FormatOutcome(const TReplayOutcome& o) {
    const char* winner = o.Winner == static_cast<std::int32_t>(WinnerPlayer)     ? "player"
                         : o.Winner == static_cast<std::int32_t>(WinnerComputer) ? "computer"
                                                                                 : "none";
    char line[160];
    std::snprintf(
        line, sizeof line, "winner %s, health %d/%d, shots %d/%d, frames %u, hash %016" PRIx64,
        winner, o.PlayerHealth, o.ComputerHealth, o.PlayerShots, o.ComputerShots, o.Frames, o.Hash);
    return line;
}
