// statehash.cpp: the digest of a battle's whole state.
#include "battle/statehash.h"

#include "battle/manager.h"

#include <bit>

namespace {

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

std::uint64_t StateHash(const Tmanager& m) {
    THasher h;
    for (std::int32_t v : {static_cast<std::int32_t>(m.Phase), m.StageCode(), m.StageTimer,
                           m.SideCode(), m.TurnTimer, m.WindTimer, m.Width, m.Height}) {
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
