// lockstep.cpp: the lock-step rules. Whatever the peer sends is checked against what this end
// knows of the round before it is trusted; any doubt ends the match.
#include "net/lockstep.h"

#include "battle/replayround.h"

#include <algorithm>
#include <utility>

namespace {

// Rounds rarely last ten minutes; a longer one grows the logs once in a while.
constexpr std::size_t ReservedFrames = 36 * 600;
// Input is rare: a few keys a second on the turns of people.
constexpr std::size_t ReservedEvents = 4096;
// Room for the hashes a peer can send within one Window of frames, and two over. OnHash refuses a
// hash once this many wait, so the list stays within the capacity reserved in the constructor.
constexpr std::size_t MaxPendingHashes = TLockStep::Window / NetProtocol::HashEvery + 2;

} // namespace

// Nobody when neither side is playing. The answer holds for the battle as it stands, so a frame's
// owner has to be asked before that frame steps the battle.
TFrameOwner OwnerOf(const TBattleView& view) {
    if (view.Playing(SideLeft)) {
        return TFrameOwner::Left;
    }
    return view.Playing(SideRight) ? TFrameOwner::Right : TFrameOwner::Nobody;
}

namespace {

// A watcher gets Nobody here and from PeerOf as well, which is why AddLocal drops its keys.
TFrameOwner LocalOf(TLockRole role) {
    switch (role) {
    case TLockRole::Host:
        return TFrameOwner::Left;
    case TLockRole::Joiner:
        return TFrameOwner::Right;
    case TLockRole::Watcher:
        break;
    }
    return TFrameOwner::Nobody;
}

TFrameOwner PeerOf(TLockRole role) {
    switch (role) {
    case TLockRole::Host:
        return TFrameOwner::Right;
    case TLockRole::Joiner:
        return TFrameOwner::Left;
    case TLockRole::Watcher:
        break;
    }
    return TFrameOwner::Nobody;
}

} // namespace

// One ring is sized by role and the other stays empty: players queue in Inputs, a watcher in Feed.
// Indexing wraps by Window, so an empty ring must not be touched; OnInput refuses watchers, and
// OnPlayedFrame refuses to queue for players.
TLockStep::TLockStep(TBattle& battle, TLockRole role, std::string gameVersion,
                     TReplayRecorder* recorder)
    : Battle(battle), Role(role), Local(LocalOf(role)), Peer(PeerOf(role)),
      GameVersion(std::move(gameVersion)), Recorder(recorder == nullptr ? &NoRecording : recorder),
      Inputs(role == TLockRole::Watcher ? 0 : Window),
      Feed(role == TLockRole::Watcher ? Window : 0) {
    for (TRoundLog* log : {&Current, &Previous}) {
        log->Owners.reserve(ReservedFrames);
        log->Hashes.reserve(ReservedFrames);
        log->EventEnds.reserve(ReservedFrames);
        log->Events.reserve(ReservedEvents);
    }
    PeerHashes.reserve(MaxPendingHashes);
}

// The first fault stays, since later ones tend to follow from it. This only records: a caller that
// must not go on has to return itself, and Tick plays nothing once a fault is set.
void TLockStep::Fail(TNetFault fault, std::string detail) {
    if (FFault == TNetFault::None) {
        FFault = fault;
        FFaultDetail = std::move(detail);
    }
}

// The score and start are filled in after BeginRound, which swaps the logs and clears the score;
// set earlier, they would land in the log of the round just over.
void TLockStep::HostRound(TMatchScore before) {
    BeginRound();
    Current.Score = before;
    Current.Start = TRoundStartMessage{FRound, ZeroFrameReplay(Battle.Start(), GameVersion)};
    Outgoing.emplace_back(Current.Start);
}

bool TLockStep::RoundWaiting() const {
    // Before the first round nothing is active, so that round may start at once; a later one waits
    // until the battle here has finished, even if the host is already playing it.
    return Waiting.has_value() && (!Active || Battle.View().Finished());
}

void TLockStep::JoinRound() {
    if (!RoundWaiting()) {
        return;
    }
    Battle.StartRound(Waiting->Start.Start);
    BeginRound();
    // Stored after BeginRound has made Current the new round's log. The reset below is needed
    // because a moved-from optional still holds a value, and OnRoundStart refuses a start while
    // one is waiting.
    Current.Start = std::move(*Waiting);
    Waiting.reset();
}

void TLockStep::BeginRound() {
    // The peer's input left of the round ending means it played past the end this end saw.
    const bool inputLeft = InputCount > 0 && Inputs[InputHead].Round == FRound;
    // FRound is still the ending round here. Looking at the head is enough, as the rings are in
    // order; entries already queued for the next round are no fault and stay for it.
    if (inputLeft || (FeedCount > 0 && Feed[FeedHead].Round == FRound)) {
        Fail(TNetFault::OutOfStep,
             "the peer played past the end of round " + std::to_string(FRound));
    }
    // Swapping instead of copying lets both logs keep their reserved memory. The older round's log
    // is cleared below and used again.
    std::swap(Previous, Current);
    ++FRound;
    Current.Round = FRound;
    Current.Score = {};
    Current.Owners.clear();
    Current.Hashes.clear();
    Current.Events.clear();
    Current.EventEnds.clear();
    Active = true;
    Refilling = true;
    LocalInput = {};
    // A hash past the last frame played was left pending while its round was current. That round
    // is now Previous and will not grow, so the check here can settle it.
    CheckHashes();
}

void TLockStep::Receive(const TMessage& message) {
    if (const auto* input = std::get_if<TInput>(&message)) {
        OnInput(*input);
    } else if (const auto* hash = std::get_if<THashMessage>(&message)) {
        OnHash(*hash);
    } else if (const auto* start = std::get_if<TRoundStartMessage>(&message)) {
        // After Resume the first start restarts the round so far; later ones announce a next round
        // as usual.
        if (Resuming && !ResumeBegun) {
            OnResumeStart(*start);
        } else {
            OnRoundStart(*start);
        }
    } else if (const auto* frame = std::get_if<TPlayedFrame>(&message)) {
        OnPlayedFrame(*frame);
    } else if (const auto* soFar = std::get_if<TMatchSoFar>(&message)) {
        Resume(*soFar);
    }
}

void TLockStep::PeerReturned() {
    ClearPeerInput();
    // Whatever was meant for the old link is in the round so far the peer is sent now.
    Outgoing.clear();
}

void TLockStep::Resume(const TMatchSoFar& soFar) {
    // A second account is refused while the first still awaits its round start. Once the replay
    // has begun a new one is taken, and the round is started over.
    if (Role == TLockRole::Host || (Resuming && !ResumeBegun)) {
        return Fail(TNetFault::ProtocolFault, "an unexpected account of the match so far");
    }
    Resuming = soFar;
    ResumeBegun = false;
    Waiting.reset();
    ClearPeerInput();
    Outgoing.clear();
    LocalInput = {};
}

void TLockStep::ClearPeerInput() {
    InputHead = 0;
    InputCount = 0;
    FeedHead = 0;
    FeedCount = 0;
    PeerHashes.clear();
    // The peer is expected to go on where this end stands: with 150 frames played, its next
    // message must be for frame 150 of this round, or for frame 0 of the next.
    PeerRound = FRound;
    PeerNext = Played();
    SinceInput = 0;
    Refilling = true;
}

void TLockStep::OnResumeStart(const TRoundStartMessage& start) {
    const TRoundStart& round = start.Start.Start;
    // The match counts rounds from 1 and GameRound from 0, so round 3 must come with GameRound 2.
    if (start.Round != Resuming->Round ||
        round.Opponent != static_cast<std::uint8_t>(OpponentPlayer) ||
        round.GameRound != static_cast<std::int32_t>(start.Round - 1)) {
        return Fail(TNetFault::ProtocolFault, "a round start that is not the match's round so far");
    }
    // The round begins again here, so no log may claim its number.
    Current.Round = 0;
    // BeginRound adds the one back: for round 3, FRound goes to 2 here and to 3 there. The log
    // swapped into Previous has number 0, so LogOf will not find it.
    FRound = start.Round - 1;
    Battle.StartRound(round);
    BeginRound();
    Current.Start = start;
    Recorder->Begin(Battle);
    ResumeBegun = true;
    Restarted = true;
    // If the host had played no frame yet, none will follow, and the resume has to end here.
    FinishResumeWhenPlayed();
}

void TLockStep::FinishResumeWhenPlayed() {
    // Equality is enough, as the count starts at 0 and grows one frame at a time. Clearing again
    // moves the expected position from the round's start to the frame reached by the replay.
    if (Played() == Resuming->Frames) {
        Resuming.reset();
        ClearPeerInput();
    }
}

void TLockStep::OnPlayedFrame(const TPlayedFrame& frame) {
    // While a resumed round is replayed, frames are played on arrival, for a joiner as for a
    // watcher. Otherwise they are queued for TickWatcher, and only a watcher may get them.
    if (Resuming && ResumeBegun) {
        if (frame.Round != FRound || frame.Frame != Played() || Battle.View().Finished()) {
            return Fail(TNetFault::ProtocolFault, "the round so far came out of order");
        }
        // Played at once and not drawn: the screen draws the frame where the match stands.
        PlayFed(nullptr, frame);
        return FinishResumeWhenPlayed();
    }
    // With PeerRound 2 and PeerNext 500, what may come is frame 500 of round 2 or frame 0 of round
    // 3. A gap or a repeat is a fault.
    const bool next = frame.Round == PeerRound && frame.Frame == PeerNext;
    const bool newRound = frame.Round == PeerRound + 1 && frame.Frame == 0;
    if (Role != TLockRole::Watcher || Resuming || (!next && !newRound)) {
        return Fail(TNetFault::ProtocolFault, "a played frame out of order");
    }
    if (FeedCount == Window) {
        return Fail(TNetFault::FellBehind,
                    "the match ran " + std::to_string(Window) + " frames ahead of this watcher");
    }
    PeerRound = frame.Round;
    PeerNext = frame.Frame + 1;
    SinceInput = 0;
    Feed[(FeedHead + FeedCount) % Window] = frame;
    ++FeedCount;
}

void TLockStep::AddLocal(const TReplayEvent& event) {
    if (Local != TFrameOwner::Nobody) {
        LocalInput.Add(event);
    }
}

std::int32_t TLockStep::Tick(TBT* target) {
    if (FFault != TNetFault::None) {
        return 0;
    }
    // Counted in ticks and set back to 0 by arriving input or frames, so it tells Ready and
    // WatcherReady how long the peer has been silent.
    ++SinceInput;
    if (Role == TLockRole::Watcher) {
        return TickWatcher(target);
    }
    // Taken before the first frame is played, as that frame shortens the lead. The owner is asked
    // again before the second, so a turn that passes to the local player does not begin at double
    // speed.
    const bool catchingUp = CatchingUp();
    std::int32_t played = 0;
    if (Ready()) {
        PlayFrame(target);
        ++played;
        if (catchingUp && OwnerOf(Battle.View()) != Local && Ready()) {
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
    // Frames of the local side and of the banners need nothing from the peer and run on this end's
    // clock; only the peer's own frames wait for its input.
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

// A watcher plays the host's frames a few behind, two a tick while further behind than that.
std::int32_t TLockStep::TickWatcher(TBT* target) {
    // Nine frames waiting allow two in this tick, eight allow one. WatcherReady is asked before
    // each, so the second is not played past the end of the round.
    const std::int32_t budget = FeedCount > 2 * PlayoutFrames ? 2 : 1;
    std::int32_t played = 0;
    while (played < budget && WatcherReady()) {
        const TPlayedFrame frame = Feed[FeedHead];
        FeedHead = (FeedHead + 1) % Window;
        --FeedCount;
        PlayFed(target, frame);
        ++played;
    }
    return played;
}

bool TLockStep::WatcherReady() {
    if (!Active || Resuming || FFault != TNetFault::None || Battle.View().Finished()) {
        return false;
    }
    // The head may already belong to the next round; it then stays queued until JoinRound has
    // raised FRound.
    if (!FedNext()) {
        Refilling = true;
        return false;
    }
    if (Refilling && FeedCount < PlayoutFrames && SinceInput < PlayoutFrames) {
        return false;
    }
    Refilling = false;
    return true;
}

bool TLockStep::FedNext() const {
    return FeedCount > 0 && Feed[FeedHead].Round == FRound && Feed[FeedHead].Frame == Played();
}

// Frames this end does not own may run two a tick while the peer is ahead: after a stall the
// match is back in step within as long again.
bool TLockStep::CatchingUp() const {
    return Active && OwnerOf(Battle.View()) != Local && Lead() > PlayoutFrames;
}

std::uint32_t TLockStep::Lead() const {
    // The peer has finished this round, so nothing more of it will come. Reporting the full Window
    // ends any holding back and lets the rest run at catch-up speed.
    if (PeerRound > FRound) {
        return Window;
    }
    // The comparison guards the unsigned subtraction: when this end is ahead, the lead is 0 rather
    // than a huge number.
    return PeerRound == FRound && PeerNext > Played() ? PeerNext - Played() : 0;
}

bool TLockStep::PeerInputNext() const {
    return InputCount > 0 && Inputs[InputHead].Round == FRound &&
           Inputs[InputHead].Frame == Played();
}

void TLockStep::PlayFrame(TBT* target) {
    const TFrameOwner owner = OwnerOf(Battle.View());
    // Played() is this frame's number until LogFrame adds to the log. The message goes out even
    // without events, because the receiving end accepts no gap in the frame numbers.
    TInput sent{FRound, Played(), {}};
    if (owner == Local) {
        sent.Events = LocalInput;
    }
    LocalInput = {};
    TFrameEvents applied = sent.Events;
    // The peer sends a message for frames it does not own too, so the entry is taken off the ring
    // whoever owns the frame; left there, it would block the ones behind it.
    if (PeerInputNext()) {
        const TInput& peer = Inputs[InputHead];
        if (owner == Peer) {
            applied = peer.Events;
        } else if (peer.Events.Count > 0) {
            Fail(TNetFault::ProtocolFault, "the peer gave input to a frame it did not own");
        }
        InputHead = (InputHead + 1) % Window;
        --InputCount;
    }
    Apply(applied);
    const std::uint64_t hash = Recorder->Frame(Battle, target, true);
    LogFrame(owner, applied, hash);
    Outgoing.emplace_back(sent);
    // Played() now counts this frame, so the hash belongs to Played() - 1. This gives the frame
    // numbers that OnHash accepts, those where Frame + 1 divides by HashEvery.
    if (Played() % NetProtocol::HashEvery == 0) {
        Outgoing.emplace_back(THashMessage{FRound, Played() - 1, hash});
    }
    CheckHashes();
}

// One of the host's frames, played as the host played it; its hash must be the host's.
void TLockStep::PlayFed(TBT* target, const TPlayedFrame& frame) {
    // Asked before the recorder steps the battle, which may change whose turn it is.
    const TFrameOwner owner = OwnerOf(Battle.View());
    Apply(frame.Events);
    const std::uint64_t hash = Recorder->Frame(Battle, target, true);
    LogFrame(owner, frame.Events, hash);
    if (hash != frame.Hash) {
        Fail(TNetFault::OutOfStep, "the battles differ after frame " + std::to_string(frame.Frame) +
                                       " of round " + std::to_string(frame.Round));
    }
}

// Adding the hash is what moves Played() on. Frames with 0, 2 and 1 events give EventEnds 0, 2, 3,
// so the third frame's events are those from index 2 up to 3.
void TLockStep::LogFrame(TFrameOwner owner, const TFrameEvents& events, std::uint64_t hash) {
    Current.Owners.push_back(owner);
    Current.Hashes.push_back(hash);
    Current.Events.insert(Current.Events.end(), events.View().begin(), events.View().end());
    Current.EventEnds.push_back(static_cast<std::uint32_t>(Current.Events.size()));
}

TLockStep::TFeedCursor TLockStep::SoFar(std::vector<TMessage>& out) const {
    // The order matters to the receiver: Resume must run before the start arrives, or the start
    // would be taken for a next round. The cursor at frame 0 makes FeedSince send the frames
    // already played.
    out.emplace_back(TMatchSoFar{FRound, Played(), Current.Score, {}, {}});
    out.emplace_back(Current.Start);
    return TFeedCursor{FRound, 0};
}

bool TLockStep::FeedSince(TFeedCursor& cursor, std::vector<TMessage>& out) const {
    for (;;) {
        const TRoundLog* log = LogOf(cursor.Round);
        if (log == nullptr) {
            return false;
        }
        // For example, a cursor at frame 480 of a 500-frame round 2, with round 3 current, yields
        // frames 480 to 499, the start of round 3, then its frames so far.
        for (; cursor.Next < log->Hashes.size(); ++cursor.Next) {
            out.emplace_back(PlayedFrame(*log, cursor.Next));
        }
        if (cursor.Round == FRound) {
            return true;
        }
        ++cursor.Round;
        cursor.Next = 0;
        // Just two rounds are kept, so a cursor that moves on can only reach the current one, and
        // Current.Start is the right start.
        out.emplace_back(Current.Start);
    }
}

TPlayedFrame TLockStep::PlayedFrame(const TRoundLog& log, std::uint32_t frame) {
    TPlayedFrame played{log.Round, frame, {}, log.Hashes[frame]};
    const std::uint32_t first = frame == 0 ? 0 : log.EventEnds[frame - 1];
    for (std::uint32_t i = first; i < log.EventEnds[frame]; ++i) {
        played.Events.Add(log.Events[i]);
    }
    return played;
}

void TLockStep::Apply(const TFrameEvents& events) {
    for (const TReplayEvent& event : events.View()) {
        Recorder->Apply(Battle, event);
    }
}

const TLockStep::TRoundLog* TLockStep::LogOf(std::uint32_t round) const {
    // Number 0 marks a log that holds no round, so it must not match.
    if (round == Current.Round && round != 0) {
        return &Current;
    }
    return round == Previous.Round && round != 0 ? &Previous : nullptr;
}

void TLockStep::OnInput(const TInput& input) {
    if (Role == TLockRole::Watcher) {
        return Fail(TNetFault::ProtocolFault, "input sent to a watcher");
    }
    const bool next = input.Round == PeerRound && input.Frame == PeerNext;
    const bool newRound = input.Round == PeerRound + 1 && input.Frame == 0;
    if (!next && !newRound) {
        return Fail(TNetFault::ProtocolFault, "the peer's input came out of order");
    }
    PeerRound = input.Round;
    PeerNext = input.Frame + 1;
    SinceInput = 0;
    // This end runs ahead on frames the peer does not own, so their messages come late, perhaps
    // after the next round has begun here. They are checked against the logged owner and not
    // queued.
    if (const TRoundLog* log = LogOf(input.Round); log && input.Frame < log->Owners.size()) {
        // A frame this end has played already: only its owner may have given it input.
        if (input.Events.Count > 0 && log->Owners[input.Frame] != Peer) {
            Fail(TNetFault::ProtocolFault, "the peer gave input to a frame it did not own");
        }
        return;
    }
    // Frames below Played() were handled above, so the subtraction does not wrap. With 100 played,
    // frames 100 to 819 fit. The next round may be queued early, as the peer can start it first.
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
    if (Role == TLockRole::Watcher) {
        return Fail(TNetFault::ProtocolFault, "a hash sent to a watcher");
    }
    if ((hash.Frame + 1) % NetProtocol::HashEvery != 0) {
        return Fail(TNetFault::ProtocolFault, "the peer sent a hash out of turn");
    }
    // The previous, current and next rounds are allowed: the two ends may be a round apart for a
    // while.
    if (hash.Round != FRound && hash.Round != FRound + 1 && LogOf(hash.Round) == nullptr) {
        return Fail(TNetFault::ProtocolFault, "the peer sent a hash of another round");
    }
    if (PeerHashes.size() == MaxPendingHashes) {
        return Fail(TNetFault::OutOfStep, "the peer is far ahead of this end");
    }
    PeerHashes.push_back(hash);
    // Checked at once, as this end may have played the frame already.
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
    // Returning true drops the hash, false keeps it for a later call. A hash of the next round has
    // no log yet and is kept, as is one for a frame of the current round not played here yet.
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
