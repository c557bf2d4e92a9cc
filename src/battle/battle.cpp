// battle.cpp: the battle's door: TBattle hands each call to its Tmanager, and takes and gives back
// a round's start through the one list of its fields.
#include "battle/battle.h"

#include "battle/ballistics.h"
#include "battle/manager.h"
#include "battle/startfields.h"
#include "battle/statehash.h"

#include <type_traits>
#include <utility>

namespace {

template <class TInBattle> constexpr bool HeldByBattle = !std::is_null_pointer_v<TInBattle>;

TTankView TankView(const Tmanager& m, const TTank& t, TPlayedBy playedBy) {
    TTankView view{t.X,       t.Y,      t.HullAngle, t.BarrelAngle, t.BarrelStep, t.ShotSpeed,
                   Muzzle(t), t.Health, t.Weapon,    t.OnGround,    t.HasFired,   playedBy};
    for (std::size_t w = 0; w < view.Choosable.size(); ++w) {
        view.Choosable[w] = m.Choosable(t, static_cast<std::int32_t>(w));
    }
    return view;
}

} // namespace

TBattle::TBattle(std::shared_ptr<const TBattleArt> art, TBattleLinks links, std::int32_t width,
                 std::int32_t height)
    : Art(std::move(art)), Manager(std::make_unique<Tmanager>(*Art, std::move(links))) {
    Manager->SetSize(width, height);
}

TBattle::~TBattle() = default;

void TBattle::StartGame(std::uint32_t seed) {
    Manager->Rng.Seed(seed);
    Manager->NewGame();
}

void TBattle::NextRound(std::uint32_t seed) {
    Manager->Rng.Seed(seed);
    Manager->NextRound();
}

void TBattle::StartMatch(std::uint32_t seed) {
    Manager->Rng.Seed(seed);
    Manager->NewMatch();
}

void TBattle::NextMatchRound(std::uint32_t seed) {
    Manager->Rng.Seed(seed);
    Manager->NextMatchRound();
}

void TBattle::SetNames(std::string left, std::string right) {
    Manager->LeftName = std::move(left);
    Manager->RightName = std::move(right);
}

std::string TBattle::Name(TSide side) const {
    return Manager->SideName(side);
}

// The terrain comes again from the seed; every other field is laid over the fresh round, and the
// weapons held take their speed and damage from the restored tables. A match round takes its
// round and its opener from the start, where a round against the computer has its round from the
// start, told to the profile, and its opener from the generator.
void TBattle::StartRound(const TRoundStart& start) {
    Tmanager& m = *Manager;
    m.Rng.Seed(start.Seed);
    m.NewRound();
    m.Weapons = NewGameWeapons;
    m.RightWeapons = NewGameWeapons;
    EachStartField([&](TStartBounds, auto inStart, auto inBattle) {
        if constexpr (HeldByBattle<decltype(inBattle)>) {
            auto& field = inBattle(m);
            field = static_cast<std::remove_reference_t<decltype(field)>>(inStart(start));
        }
    });
    m.MatchRound = m.IsMatch() ? start.GameRound : 0;
    m.CurrentRound = m.IsMatch() ? 0 : start.GameRound;
    m.TellRoundStarted();
    m.MatchOpener = SideLeft;
    if (!m.IsMatch()) {
        // Only a match plays from the right tank's own table.
        m.RightWeapons = NewGameWeapons;
    } else {
        m.MatchOpener = start.Opening == roUnknown    ? Tmanager::MatchOpenerOf(m.MatchRound)
                        : start.Opening == roComputer ? SideRight
                                                      : SideLeft;
    }
    m.ArmTanks();
}

TRoundStart TBattle::Start() const {
    const Tmanager& m = *Manager;
    TRoundStart start;
    EachStartField([&](TStartBounds, auto inStart, auto inBattle) {
        if constexpr (HeldByBattle<decltype(inBattle)>) {
            auto& field = inStart(start);
            field = static_cast<std::remove_reference_t<decltype(field)>>(inBattle(m));
        }
    });
    start.Seed = m.Rng.Seeded();
    start.GameRound = m.GameRound();
    start.Opening = roUnknown;
    if (m.IsMatch()) {
        start.Opening = m.MatchOpener == SideRight ? roComputer : roPlayer;
    }
    return start;
}

void TBattle::Apply(const TReplayEvent& event) {
    Tmanager& m = *Manager;
    switch (event.Action) {
    case raLeft:
        m.DriveTankOnTurn(true);
        break;
    case raRight:
        m.DriveTankOnTurn(false);
        break;
    case raUp:
        m.TurnBarrel(true);
        break;
    case raDown:
        m.TurnBarrel(false);
        break;
    case raFire:
        m.FireTankOnTurn();
        break;
    case raClick:
        m.ClickBattle(event.X, event.Y);
        break;
    case raEscape:
        break;
    }
}

std::optional<TReplayEvent> TBattle::WeaponClick(std::int32_t weapon) const {
    return Manager->WeaponClick(weapon);
}

void TBattle::Pass() {
    Manager->EndTurn();
}

void TBattle::Frame(TBT& target) {
    Manager->DrawFrame(target);
}

void TBattle::FrameKept() {
    Manager->DrawFrameKept();
}

const TBT& TBattle::Picture() const {
    return Manager->Kept.Picture;
}

std::span<const TRect> TBattle::Changed() const {
    return Manager->Kept.Changed;
}

void TBattle::Step() {
    Manager->StepWorld();
}

void TBattle::DrawPreview(std::uint32_t seed, TBT& target) {
    Manager->Rng.Seed(seed);
    Manager->DrawPreview(target);
}

TBattleView TBattle::View() const {
    const Tmanager& m = *Manager;
    TBattleView view;
    view.Phase = m.Phase;
    view.Stage = m.Stage;
    view.Result = m.Result;
    view.StageTimer = m.StageTimer;
    view.Side = m.Side;
    view.Winner = m.Winner;
    view.Opponent = m.Opponent;
    view.Round = m.GameRound();
    view.TurnTimer = m.TurnTimer;
    view.Left = TankView(m, m.Player, PlayedByPerson);
    view.Right = TankView(m, m.Computer, m.IsMatch() ? PlayedByPerson : PlayedByComputer);
    view.ShellsInFlight = static_cast<std::int32_t>(m.Shells.size());
    if (!m.Shells.empty()) {
        view.LastShell = {m.Shells.back()->X, m.Shells.back()->Y};
    }
    view.Width = m.Width;
    view.Height = m.Height;
    view.PanelTop = m.PanelTop();
    return view;
}

// The rounds of a game are played through on a scratch manager, so the help can never tell of a
// weapon earlier or later than the panel holds it.
TRuleFacts TBattle::Rules() const {
    TRuleFacts rules;
    Tmanager scratch(*Art);
    scratch.Weapons = NewGameWeapons;
    for (std::size_t w = 0; w < rules.Weapons.size(); ++w) {
        rules.Weapons[w] = {NewGameWeapons[w].ShellSpeed, NewGameWeapons[w].Damage, 0};
    }
    for (std::int32_t round = 0; round < MaxProgressionRound; ++round) {
        scratch.ApplyProgression(round);
        for (std::size_t w = 0; w < rules.Weapons.size(); ++w) {
            if (rules.Weapons[w].FirstRound == 0 && scratch.Weapons[w].Available) {
                rules.Weapons[w].FirstRound = round + 1;
            }
        }
    }
    rules.PointsPerRound = scratch.Computer.Bounty;
    return rules;
}

std::uint64_t TBattle::Hash() const {
    return StateHash(*Manager);
}

std::vector<TStateField> TBattle::StateFields() const {
    return ::StateFields(*Manager);
}

bool TBattle::IsGround(std::int64_t x, std::int64_t y) const {
    return Manager->IsGround(x, y);
}
