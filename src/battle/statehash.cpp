// statehash.cpp: the one list of a battle's state, walked for its hash and for its named fields.
#include "battle/statehash.h"

#include "battle/manager.h"

#include <bit>
#include <string_view>
#include <type_traits>

namespace {

// The 64-bit FNV-1a offset basis and prime. The loops below mix in a whole 64-bit word per
// multiplication instead of a byte, so the results differ from a bytewise FNV-1a of the same data.
// Overflow wraps modulo 2^64, as unsigned arithmetic does.
constexpr std::uint64_t FnvBasis = 14695981039346656037ull;
constexpr std::uint64_t FnvPrime = 1099511628211ull;

// A field's name in parts, put together only when it is shown: "Shells[2].Y" is {"Shells", 2,
// "Y"}, so that the hash walks the list without making a string.
struct TStateName {
    // Left implicit so that the lists below can pass a braced name such as {"Phase"} or {g, -1,
    // "X"} straight to Add.
    TStateName(std::string_view group, std::int32_t index = -1, std::string_view field = {})
        : Group(group), Index(index), Field(field) {}

    // The views own no text. The names in this list come from string literals, which outlive every
    // walk; a group built from a temporary string would dangle.
    std::string_view Group;
    std::int32_t Index; // -1: none
    std::string_view Field;
};

// Brings each value to 64 bits and a kind, so that a visitor needs one signature for all field
// types. It keeps a reference to the visitor, which must outlive the walk.
template <class TVisit> class TStateWalk {
public:
    explicit TStateWalk(TVisit& visit) : Visit(visit) {}

    void Add(TStateName name, double value) {
        // The exact bits count, not the numeric value: 0.0 and -0.0 compare equal but give
        // different words, and the smallest rounding difference shows.
        Visit(name, std::bit_cast<std::uint64_t>(value), StateReal);
    }
    // Whole numbers, flags and codes, sign-extended.
    template <class T>
    requires std::is_integral_v<T> || std::is_enum_v<T>
    void Add(TStateName name, T value) {
        // A signed -1 becomes 64 one bits, while an unsigned 32-bit 4294967295 keeps its upper
        // half zero. True becomes 1, and a 64-bit unsigned value such as the ground digest passes
        // unchanged.
        Visit(name, static_cast<std::uint64_t>(static_cast<std::int64_t>(value)), StateInteger);
    }

private:
    TVisit& Visit;
};

// The order of these lines is part of the hash: moving, adding or dropping one gives the same
// battle another hash.
template <class TWalk> void TankFields(TWalk& w, std::string_view g, const TTank& t) {
    w.Add({g, -1, "X"}, t.X);
    w.Add({g, -1, "Y"}, t.Y);
    w.Add({g, -1, "Radius"}, t.Radius);
    w.Add({g, -1, "HullAngle"}, t.HullAngle);
    w.Add({g, -1, "Health"}, t.Health);
    w.Add({g, -1, "OnGround"}, t.OnGround);
    w.Add({g, -1, "Bounty"}, t.Bounty);
    w.Add({g, -1, "FacesLeft"}, t.FacesLeft);
    w.Add({g, -1, "Weapon"}, t.Weapon);
    w.Add({g, -1, "BarrelAngle"}, t.BarrelAngle);
    w.Add({g, -1, "BarrelStep"}, t.BarrelStep);
    w.Add({g, -1, "HasFired"}, t.HasFired);
    w.Add({g, -1, "ShotDamage"}, t.ShotDamage);
    w.Add({g, -1, "ShotSpeed"}, t.ShotSpeed);
    w.Add({g, -1, "AiNeedsPlan"}, t.AiNeedsPlan);
    w.Add({g, -1, "AiHasSolution"}, t.AiHasSolution);
    w.Add({g, -1, "AiTargetAngle"}, t.AiTargetAngle);
    w.Add({g, -1, "ShotBlast"}, t.ShotBlast);
    w.Add({g, -1, "AiStage"}, t.AiStage);
    w.Add({g, -1, "AiDriveDir"}, t.AiDriveDir);
    w.Add({g, -1, "AiDriveSteps"}, t.AiDriveSteps);
    w.Add({g, -1, "AiRetry"}, t.AiRetry);
    w.Add({g, -1, "AiAccuracy"}, t.AiAccuracy);
    w.Add({g, -1, "AiPit"}, t.AiPit);
    w.Add({g, -1, "AiApproachX"}, t.AiApproachX);
    w.Add({g, -1, "AiApproachY"}, t.AiApproachY);
    w.Add({g, -1, "AiNearestAngle"}, t.AiNearestAngle);
}

template <class TWalk> void WeaponFields(TWalk& w, std::string_view g, const TWeaponTable& table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The index is signed because TStateName uses a negative one for "none"; 0 is a real
        // index.
        const auto index = static_cast<std::int32_t>(i);
        w.Add({g, index, "ShellSpeed"}, table[i].ShellSpeed);
        w.Add({g, index, "Ammo"}, table[i].Ammo);
        w.Add({g, index, "Damage"}, table[i].Damage);
        w.Add({g, index, "Available"}, table[i].Available);
    }
}

template <class TWalk> void ShellFields(TWalk& w, const TShellList& shells) {
    constexpr std::string_view g = "Shells";
    // The count marks where a list ends. Without it, one explosion and no smoke would give the
    // same words as no explosion and one smoke particle with equal fields.
    w.Add({g, -1, "Count"}, shells.size());
    for (std::size_t i = 0; i < shells.size(); ++i) {
        // The record is read through its pointer and the address stays out, so two runs with equal
        // shells agree. Their order in the list does count.
        const TShell& s = *shells[i];
        const auto index = static_cast<std::int32_t>(i);
        w.Add({g, index, "X"}, s.X);
        w.Add({g, index, "Y"}, s.Y);
        w.Add({g, index, "Angle"}, s.Angle);
        w.Add({g, index, "Speed"}, s.Speed);
        w.Add({g, index, "Step"}, s.Step);
        w.Add({g, index, "X0"}, s.X0);
        w.Add({g, index, "Y0"}, s.Y0);
        w.Add({g, index, "Alive"}, s.Alive);
        w.Add({g, index, "PrevX"}, s.PrevX);
        w.Add({g, index, "PrevY"}, s.PrevY);
        w.Add({g, index, "Damage"}, s.Damage);
        w.Add({g, index, "Blast"}, s.Blast);
    }
}

template <class TWalk>
void ParticleFields(TWalk& w, std::string_view g, const TParticleList& list) {
    // This is the length of the list, shown as "Smoke.Count"; the Count inside the loop is the
    // particle's own counter, shown as "Smoke[0].Count".
    w.Add({g, -1, "Count"}, list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TParticle& p = *list[i];
        const auto index = static_cast<std::int32_t>(i);
        w.Add({g, index, "X"}, p.X);
        w.Add({g, index, "Y"}, p.Y);
        w.Add({g, index, "Angle"}, p.Angle);
        w.Add({g, index, "Speed"}, p.Speed);
        w.Add({g, index, "Spin"}, p.Spin);
        w.Add({g, index, "Heading"}, p.Heading);
        w.Add({g, index, "State"}, p.State);
        w.Add({g, index, "Anchored"}, p.Anchored);
        w.Add({g, index, "Count"}, p.Count);
        w.Add({g, index, "Kind"}, p.Kind);
        w.Add({g, index, "Param"}, p.Param);
    }
}

// Every value a frame depends on, in a fixed order. The names and the links (fonts, effects,
// profile), the aim shown to the player and the effect counters only change what is drawn or
// heard, and stay out.
template <class TVisit> void EachStateField(const Tmanager& m, TVisit&& visit) {
    TStateWalk w(visit);
    // Seed and landscape count settle where the next landscape's sequence starts, sequence and
    // draws what Next returns. One extra draw therefore changes the hash at once, even before
    // anything on the field differs.
    w.Add({"Random", -1, "Seed"}, m.Rng.Seeded());
    w.Add({"Random", -1, "Landscapes"}, m.Rng.LandscapesMade());
    w.Add({"Random", -1, "Sequence"}, m.Rng.SequenceSeed());
    w.Add({"Random", -1, "Draws"}, m.Rng.DrawsTaken());
    w.Add({"Opponent"}, m.Opponent);
    w.Add({"MatchRound"}, m.MatchRound);
    w.Add({"MatchOpener"}, m.MatchOpener);
    w.Add({"Phase"}, m.Phase);
    w.Add({"Stage"}, m.Stage);
    w.Add({"Result"}, m.Result);
    w.Add({"StageTimer"}, m.StageTimer);
    w.Add({"Side"}, m.Side);
    w.Add({"Winner"}, m.Winner);
    w.Add({"TurnTimer"}, m.TurnTimer);
    w.Add({"TurnOver"}, m.TurnOver);
    w.Add({"Wind"}, m.Wind);
    w.Add({"WindTimer"}, m.WindTimer);
    w.Add({"Width"}, m.Width);
    w.Add({"Height"}, m.Height);
    // The mask itself is not walked here, only its stored digest, which keeps a hash per frame
    // cheap. A change of the ground reaches the hash only once GroundDigest has been brought up to
    // date.
    w.Add({"Ground"}, m.GroundDigest);
    // The names go by side of the field: a round starts Player 64 from the left edge and Computer
    // 64 from the right.
    TankFields(w, "Left", m.Player);
    TankFields(w, "Right", m.Computer);
    WeaponFields(w, "Left.Weapons", m.Weapons);
    WeaponFields(w, "Right.Weapons", m.RightWeapons);
    ShellFields(w, m.Shells);
    ParticleFields(w, "Explosions", m.Explosions);
    ParticleFields(w, "Smoke", m.Smoke);
    ParticleFields(w, "Grass", m.Grass);
    ParticleFields(w, "Wreck", m.Wreck);
    ParticleFields(w, "Clouds", m.Clouds);
}

// {"Phase"} gives "Phase", {"Random", -1, "Seed"} gives "Random.Seed" and {"Left.Weapons", 2,
// "Ammo"} gives "Left.Weapons[2].Ammo".
std::string NameText(const TStateName& name) {
    std::string text(name.Group);
    if (name.Index >= 0) {
        text += "[" + std::to_string(name.Index) + "]";
    }
    if (!name.Field.empty()) {
        text += ".";
        text += name.Field;
    }
    return text;
}

} // namespace

std::uint64_t StateHash(const Tmanager& m) {
    std::uint64_t hash = FnvBasis;
    EachStateField(m, [&hash](const TStateName&, std::uint64_t bits, TStateKind) {
        // Names and kinds do not enter, only the bits and their order. The prime is odd, so this
        // step can be undone: two states that differ in exactly one word always get different
        // hashes. With more differences a collision is possible, though unlikely.
        hash = (hash ^ bits) * FnvPrime;
    });
    return hash;
}

std::vector<TStateField> StateFields(const Tmanager& m) {
    std::vector<TStateField> fields;
    EachStateField(m, [&fields](const TStateName& name, std::uint64_t bits, TStateKind kind) {
        // The bits are stored raw and kind says how to read them back, as a double or as a signed
        // whole number. The order is that of StateHash, so the first differing entry of two lists
        // shows where two battles part.
        fields.push_back({NameText(name), bits, kind});
    });
    return fields;
}

// Two mask pixels a word: the ground changes seldom, and this runs only then.
std::uint64_t GroundDigestOf(const TBT& mask) {
    std::uint64_t hash = FnvBasis;
    const std::size_t words = mask.Pixels.size() / 2;
    for (std::size_t i = 0; i < words; ++i) {
        // The first pixel of a pair fills the upper half, so swapping two unequal neighbours
        // changes the word: 1 and 2 make 0x0000000100000002.
        const std::uint64_t word = std::uint64_t{mask.Pixels[2 * i]} << 32 | mask.Pixels[2 * i + 1];
        hash = (hash ^ word) * FnvPrime;
    }
    // With 5 pixels the loop takes 0 to 3 in two words and this takes pixel 4. An empty mask has
    // an even size, so back() is never called on it.
    if (mask.Pixels.size() % 2 != 0) {
        hash = (hash ^ mask.Pixels.back()) * FnvPrime;
    }
    // The width tells apart masks with the same pixels in another shape, such as 4 by 2 and 2 by
    // 4; the height then follows from the number of pixels.
    return (hash ^ static_cast<std::uint64_t>(mask.Width)) * FnvPrime;
}
