// hosting.cpp: the host's side of the session: every connection judged by its greeting, the
// opponent's return to a held match, and the watchers sent the match as it is played.
#include "net/session.h"

#include "platform/netlink.h"

#include <algorithm>

// The match so far to a returning opponent or a new watcher: where it stands, with the names,
// the round's start and the frames of the round played; the cursor says what comes next.
TLockStep::TFeedCursor TNetSession::SendSoFar(std::int32_t to) {
    Feed.clear();
    TLockStep::TFeedCursor cursor = Lock->SoFar(Feed);
    auto& soFar = std::get<TMatchSoFar>(Feed.front());
    soFar.LeftName = Me.Name;
    soFar.RightName = FPeerName;
    Lock->FeedSince(cursor, Feed);
    for (const TMessage& message : Feed) {
        Deliver(to, message);
    }
    return cursor;
}

void TNetSession::HearCandidate(const TNetEvent& event) {
    const auto watcher = std::ranges::find(Watchers, event.Candidate, &TWatcher::Id);
    if (watcher != Watchers.end()) {
        // A watcher says nothing that matters; it only leaves.
        if (event.Kind == TNetEventKind::Closed) {
            Link->Dismiss(event.Candidate, {});
            Watchers.erase(watcher);
        }
        return;
    }
    const bool pending =
        std::ranges::any_of(Pending, [&](const TPending& p) { return p.Id == event.Candidate; });
    if (event.Kind == TNetEventKind::Candidate) {
        // The link also holds the watchers; unfinished greetings have a bound of their own.
        if (Pending.size() == NetProtocol::MaxGreetings) {
            Link->Dismiss(event.Candidate, {});
            ++Strays;
            return;
        }
        Pending.push_back(TPending{event.Candidate, 0});
        // Greeted at once, as a joiner greets the host, so a real opponent judges us meanwhile.
        Link->SendTo(event.Candidate, EncodeMessage(OwnHello()));
        return;
    }
    // Whatever was already under way from one turned away or passed over is not counted again.
    if (!pending || FState == TNetState::Ended) {
        return;
    }
    if (event.Kind != TNetEventKind::Message) {
        return TurnAwayStray(event.Candidate, nullptr);
    }
    TMessage message;
    std::string error;
    if (!DecodeMessage(event.Bytes, message, error)) {
        const TMessage bye = TBye{TNetFault::ProtocolFault};
        return TurnAwayStray(event.Candidate, &bye);
    }
    JudgeCandidate(event.Candidate, message);
}

void TNetSession::JudgeCandidate(std::int32_t id, const TMessage& message) {
    if (std::holds_alternative<TAlive>(message)) {
        return;
    }
    const auto* hello = std::get_if<THello>(&message);
    if (hello == nullptr) {
        const TMessage bye = TBye{TNetFault::ProtocolFault};
        return TurnAwayStray(id, &bye);
    }
    if (hello->Protocol != NetProtocol::Version || hello->GameVersion != Me.GameVersion ||
        hello->ReplayFormat != ReplayFormat::Version) {
        const TMessage refuse = TRefuse{TRefuseReason::VersionDiffers};
        return TurnAwayStray(id, &refuse);
    }
    if (hello->Fingerprint != Me.Fingerprint) {
        const TMessage refuse = TRefuse{TRefuseReason::FingerprintDiffers};
        return TurnAwayStray(id, &refuse);
    }
    JudgeHello(id, *hello);
}

// A greeting of this very game: what it asks decides what it becomes.
void TNetSession::JudgeHello(std::int32_t id, const THello& hello) {
    std::erase_if(Pending, [id](const TPending& p) { return p.Id == id; });
    const bool playing = Lock && Lock->Round() > 0;
    switch (hello.Purpose) {
    case TGreetPurpose::Play:
        if (FState != TNetState::Waiting) {
            TurnedAway = true;
            return Refuse(id, TRefuseReason::MatchRunning);
        }
        break;
    case TGreetPurpose::Rejoin:
        // One whose match is long over finds a host waiting for a new opponent: it is one.
        if (FState == TNetState::Waiting) {
            break;
        }
        if (FState != TNetState::Held || !playing || hello.Token != PeerToken) {
            return Refuse(id, TRefuseReason::NoSuchMatch);
        }
        return PeerReturned(id);
    case TGreetPurpose::Watch:
        if (!playing) {
            return Refuse(id, TRefuseReason::NoSuchMatch);
        }
        if (Watchers.size() >= WatcherLimit) {
            return Refuse(id, TRefuseReason::WatchersFull);
        }
        return AddWatcher(id);
    }
    Link->Choose(id);
    Chosen = id;
    Silence.Heard();
    SinceSent = 0;
    FPeerName = hello.Name;
    PeerToken = hello.Token;
    FState = TNetState::Connected;
}

void TNetSession::Refuse(std::int32_t id, TRefuseReason reason) {
    Link->Dismiss(id, EncodeMessage(TRefuse{reason}));
}

// The opponent is back: it is sent the round so far and the match goes on where it stood.
void TNetSession::PeerReturned(std::int32_t id) {
    Link->Choose(id);
    Chosen = id;
    Silence.Heard();
    SinceSent = 0;
    FState = TNetState::Connected;
    Lock->PeerReturned();
    SendSoFar(0);
}

void TNetSession::AddWatcher(std::int32_t id) {
    Watchers.push_back(TWatcher{id, SendSoFar(id)});
}

void TNetSession::FeedWatchers() {
    if (!Lock || FState == TNetState::Ended) {
        return;
    }
    std::erase_if(Watchers, [this](TWatcher& watcher) {
        Feed.clear();
        if (Lock->FeedSince(watcher.Cursor, Feed)) {
            for (const TMessage& message : Feed) {
                Link->SendTo(watcher.Id, EncodeMessage(message));
            }
            return false;
        }
        Link->Dismiss(watcher.Id, EncodeMessage(TBye{TNetFault::FellBehind}));
        return true;
    });
}

void TNetSession::TurnAwayStray(std::int32_t id, const TMessage* farewell) {
    Link->Dismiss(id, farewell != nullptr ? EncodeMessage(*farewell) : std::vector<std::uint8_t>{});
    std::erase_if(Pending, [id](const TPending& p) { return p.Id == id; });
    ++Strays;
}

void TNetSession::AgeCandidates() {
    std::vector<std::int32_t> late;
    for (TPending& p : Pending) {
        if (++p.Frames >= NetProtocol::GreetingFrames) {
            late.push_back(p.Id);
        }
    }
    for (const std::int32_t id : late) {
        TurnAwayStray(id, nullptr);
    }
}
