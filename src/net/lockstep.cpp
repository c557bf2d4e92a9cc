// lockstep.cpp: the lock-step rules. Whatever the peer sends is checked against what this end
// knows of the round before it is trusted; any doubt ends the match.
#include "net/lockstep.h"

#include "battle/replayround.h"

#include <algorithm>
#include <utility>

namespace {

// Rounds rarely last ten minutes; a longer one grows the logs once in a while.
constexpr std::size_t ReservedFrames = 36 * 600;
constexpr std::size_t MaxPendingHashes = TLockStep::Window / NetProtocol::HashEvery + 2;

} // namespace

TFrameOwner OwnerOf(const TBattleView& view) {
    if (view.Playing(SideLeft)) {
        return TFrameOwner::Left;
    }
    return view.Playing(SideRight) ? TFrameOwner::Right : TFrameOwner::Nobody;
}

TLockStep::TLockStep(TBattle& battle, TLockRole role, std::string gameVersion,
                     TReplayRecorder* recorder)
    : Battle(battle), Role(role),
      Local(role == TLockRole::Host ? TFrameOwner::Left : TFrameOwner::Right),
      Peer(role == TLockRole::Host ? TFrameOwner::Right : TFrameOwner::Left),
      GameVersion(std::move(gameVersion)), Recorder(recorder == nullptr ? &NoRecording : recorder),
      Inputs(Window) {
    for (TRoundLog* log : {&Current, &Previous}) {
        log->Owners.reserve(ReservedFrames);
        log->Hashes.reserve(ReservedFrames);
    }
    PeerHashes.reserve(MaxPendingHashes);
}

void TLockStep::Fail(TNetFault fault, std::string detail) {
    if (FFault == TNetFault::None) {
        FFault = fault;
        FFaultDetail = std::move(detail);
    }
}

void TLockStep::HostRound() {
    BeginRound();
    Outgoing.emplace_back(std::in_place_type<TRoundStartMessage>, FRound,
                          ZeroFrameReplay(Battle.Start(), GameVersion));
}

bool TLockStep::RoundWaiting() const {
    return Waiting.has_value() && (!Active || Battle.View().Finished());
}

void TLockStep::JoinRound() {
    if (!RoundWaiting()) {
        return;
    }
    Battle.StartRound(Waiting->Start.Start);
    Waiting.reset();
    BeginRound();
}

void TLockStep::BeginRound() {
    // The peer's input left of the round ending means it played past the end this end saw.
    if (InputCount > 0 && Inputs[InputHead].Round == FRound) {
        Fail(TNetFault::OutOfStep,
             "the peer played past the end of round " + std::to_string(FRound));
    }
    std::swap(Previous, Current);
    ++FRound;
    Current.Round = FRound;
    Current.Owners.clear();
    Current.Hashes.clear();
    Active = true;
    Refilling = true;
    LocalInput = {};
    CheckHashes();
}

void TLockStep::Receive(const TMessage& message) {
    if (const auto* input = std::get_if<TInput>(&message)) {
        OnInput(*input);
    } else if (const auto* hash = std::get_if<THashMessage>(&message)) {
        OnHash(*hash);
    } else if (const auto* start = std::get_if<TRoundStartMessage>(&message)) {
        OnRoundStart(*start);
    }
}

void TLockStep::LinkLost() {
    Fail(TNetFault::PeerClosed, "the link is gone");
}

void TLockStep::AddLocal(const TReplayEvent& event) {
    LocalInput.Add(event);
}

std::int32_t TLockStep::Tick(TBT* target) {
    if (FFault != TNetFault::None) {
        return 0;
    }
    ++SinceInput;
    const bool catchingUp = CatchingUp();
    std::int32_t played = 0;
    if (Ready()) {
        PlayFrame(target);
        ++played;
        if (catchingUp && OwnerOf(Battle.View()) == TFrameOwner::Nobody && Ready()) {
            PlayFrame(target);
            ++played;
        }
    }
    // Input for a frame this end does not own is dropped; only the next frame may take it.
    LocalInput = {};
    return played;
}

std::vector<TMessage> TLockStep::TakeOutgoing() {
    return std::exchange(Outgoing, {});
}

bool TLockStep::Ready() {
    if (!Active || FFault != TNetFault::None || Battle.View().Finished()) {
        return false;
    }
    if (OwnerOf(Battle.View()) != Peer) {
        return true;
    }
    if (!PeerInputNext()) {
        Refilling = true;
        return false;
    }
    // Once dry, the buffer fills again before play goes on, unless the peer has stopped sending
    // (it waits on this end, or its turn is ending).
    if (Refilling && Lead() < PlayoutFrames && SinceInput < PlayoutFrames) {
        return false;
    }
    Refilling = false;
    return true;
}

bool TLockStep::CatchingUp() const {
    return Active && OwnerOf(Battle.View()) == TFrameOwner::Nobody && Lead() > PlayoutFrames;
}

std::uint32_t TLockStep::Lead() const {
    if (PeerRound > FRound) {
        return Window;
    }
    return PeerRound == FRound && PeerNext > Played() ? PeerNext - Played() : 0;
}

bool TLockStep::PeerInputNext() const {
    return InputCount > 0 && Inputs[InputHead].Round == FRound &&
           Inputs[InputHead].Frame == Played();
}

void TLockStep::PlayFrame(TBT* target) {
    const TFrameOwner owner = OwnerOf(Battle.View());
    TInput sent{FRound, Played(), {}};
    if (owner == Local) {
        sent.Events = LocalInput;
    }
    LocalInput = {};
    if (PeerInputNext()) {
        const TInput& peer = Inputs[InputHead];
        if (owner == Peer) {
            Apply(peer.Events);
        } else if (peer.Events.Count > 0) {
            Fail(TNetFault::ProtocolFault, "the peer gave input to a frame it did not own");
        }
        InputHead = (InputHead + 1) % Window;
        --InputCount;
    }
    Apply(sent.Events);
    const std::uint64_t hash = Recorder->Frame(Battle, target, true);
    Current.Owners.push_back(owner);
    Current.Hashes.push_back(hash);
    Outgoing.emplace_back(std::in_place_type<TInput>, sent);
    if (Played() % NetProtocol::HashEvery == 0) {
        Outgoing.emplace_back(std::in_place_type<THashMessage>, FRound, Played() - 1, hash);
    }
    CheckHashes();
}

void TLockStep::Apply(const TFrameEvents& events) {
    for (const TReplayEvent& event : events.View()) {
        Recorder->Apply(Battle, event);
    }
}

const TLockStep::TRoundLog* TLockStep::LogOf(std::uint32_t round) const {
    if (round == Current.Round && round != 0) {
        return &Current;
    }
    return round == Previous.Round && round != 0 ? &Previous : nullptr;
}

void TLockStep::OnInput(const TInput& input) {
    const bool next = input.Round == PeerRound && input.Frame == PeerNext;
    const bool newRound = input.Round == PeerRound + 1 && input.Frame == 0;
    if (!next && !newRound) {
        return Fail(TNetFault::ProtocolFault, "the peer's input came out of order");
    }
    PeerRound = input.Round;
    PeerNext = input.Frame + 1;
    SinceInput = 0;
    if (const TRoundLog* log = LogOf(input.Round); log && input.Frame < log->Owners.size()) {
        // A frame this end has played already: only its owner may have given it input.
        if (input.Events.Count > 0 && log->Owners[input.Frame] != Peer) {
            Fail(TNetFault::ProtocolFault, "the peer gave input to a frame it did not own");
        }
        return;
    }
    const bool inWindow = (input.Round == FRound && input.Frame - Played() < Window) ||
                          (input.Round == FRound + 1 && input.Frame < Window);
    if (!inWindow || InputCount == Window) {
        return Fail(TNetFault::OutOfStep, "the peer's frame " + std::to_string(input.Frame) +
                                              " of round " + std::to_string(input.Round) +
                                              " is far from this end's");
    }
    Inputs[(InputHead + InputCount) % Window] = input;
    ++InputCount;
}

void TLockStep::OnHash(const THashMessage& hash) {
    if ((hash.Frame + 1) % NetProtocol::HashEvery != 0) {
        return Fail(TNetFault::ProtocolFault, "the peer sent a hash out of turn");
    }
    if (hash.Round != FRound && hash.Round != FRound + 1 && LogOf(hash.Round) == nullptr) {
        return Fail(TNetFault::ProtocolFault, "the peer sent a hash of another round");
    }
    if (PeerHashes.size() == MaxPendingHashes) {
        return Fail(TNetFault::OutOfStep, "the peer is far ahead of this end");
    }
    PeerHashes.push_back(hash);
    CheckHashes();
}

void TLockStep::OnRoundStart(const TRoundStartMessage& start) {
    if (Role == TLockRole::Host || Waiting || start.Round != FRound + 1) {
        return Fail(TNetFault::ProtocolFault, "an unexpected round start");
    }
    // Anything but the match's next round would count in this player's profile or skip the score.
    const TRoundStart& round = start.Start.Start;
    if (round.Opponent != static_cast<std::uint8_t>(OpponentPlayer) ||
        round.GameRound != static_cast<std::int32_t>(FRound)) {
        return Fail(TNetFault::ProtocolFault, "a round start that is not the match's next round");
    }
    Waiting = start;
}

// Every hash of the peer is compared once this end has played its frame.
void TLockStep::CheckHashes() {
    std::erase_if(PeerHashes, [this](const THashMessage& hash) {
        const TRoundLog* log = LogOf(hash.Round);
        if (log == nullptr) {
            // Rounds before the previous one are over on both ends.
            return hash.Round < Previous.Round;
        }
        if (hash.Frame >= log->Hashes.size()) {
            if (log == &Previous) {
                Fail(TNetFault::OutOfStep,
                     "the peer played past the end of round " + std::to_string(hash.Round));
            }
            return log == &Previous;
        }
        if (log->Hashes[hash.Frame] != hash.Hash) {
            Fail(TNetFault::OutOfStep, "the battles differ after frame " +
                                           std::to_string(hash.Frame) + " of round " +
                                           std::to_string(hash.Round));
        }
        return true;
    });
}
