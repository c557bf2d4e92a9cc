// adoptedlinks.cpp: links across routers carried as the network link's candidates and peer.
#include "platform/adoptedlinks.h"

#include <algorithm>
#include <iterator>
#include <utility>

// Keeps ready-made links either as candidates, each under its own id, or as the single peer. Ids
// count down from -1, then -2, and are not reused, even after Close. Choose moves a candidate's
// link into the peer's place, and from then on Send and PollPeer serve it. Poll gathers what the
// links report into the caller's list, marking candidate events with their id.
void TAdoptedLinks::Adopt(std::unique_ptr<TMessageLink> link) {
    Candidates.push_back(TAdopted{--LastId, std::move(link), false});
}

void TAdoptedLinks::Attach(std::unique_ptr<TMessageLink> link) {
    // Attaching ends the candidates too, not just the earlier peer.
    Close();
    Peer = std::move(link);
}

// The pointer leads into Candidates, so it holds only until an entry is added or erased.
TAdoptedLinks::TAdopted* TAdoptedLinks::Find(std::int32_t candidate) {
    const auto at = std::ranges::find(Candidates, candidate, &TAdopted::Id);
    return at == Candidates.end() ? nullptr : &*at;
}

void TAdoptedLinks::SendTo(std::int32_t candidate, std::span<const std::uint8_t> message) {
    TAdopted* adopted = Find(candidate);
    if (adopted == nullptr) {
        return;
    }
    // With a limit of 1000 and 900 bytes waiting, a message of 100 still goes out; one of 101
    // closes the candidate.
    if (SendLimit > 0 && adopted->Link->Waiting() + message.size() > SendLimit) {
        // One that does not read must not cost the host ever more memory.
        Dropped.push_back(TNetEvent{TNetEventKind::Closed, {}, "it read too slowly", candidate});
        // This erases the entry adopted points to, so nothing may use it afterwards.
        Dismiss(candidate, {});
        return;
    }
    adopted->Link->Send(message);
}

void TAdoptedLinks::Dismiss(std::int32_t candidate, std::span<const std::uint8_t> message) {
    if (TAdopted* adopted = Find(candidate)) {
        if (!message.empty()) {
            adopted->Link->Send(message);
        }
        // Its last bytes still leave: the link outlives its closing a moment.
        adopted->Link->Close();
        std::erase_if(Candidates, [candidate](const TAdopted& a) { return a.Id == candidate; });
    }
}

void TAdoptedLinks::Choose(std::int32_t candidate) {
    const auto at = std::ranges::find(Candidates, candidate, &TAdopted::Id);
    if (at == Candidates.end()) {
        return;
    }
    DropPeer();
    Peer = std::move(at->Link);
    // The entry's link is now null, and other methods use Link unchecked, so it must go at once.
    Candidates.erase(at);
}

void TAdoptedLinks::Send(std::span<const std::uint8_t> message) {
    if (Peer) {
        Peer->Send(message);
    }
}

void TAdoptedLinks::DropPeer() {
    if (Peer) {
        Peer->Close();
        Peer.reset();
    }
}

void TAdoptedLinks::Poll(std::vector<TNetEvent>& events) {
    // Closures noted by SendTo come out first; their entries are gone, so no link could report
    // them.
    std::move(Dropped.begin(), Dropped.end(), std::back_inserter(events));
    Dropped.clear();
    PollPeer(events);
    for (TAdopted& adopted : Candidates) {
        PollCandidate(adopted, events);
    }
    // PollCandidate only empties the link, because erasing inside the loop would upset the
    // iteration.
    std::erase_if(Candidates, [](const TAdopted& a) { return !a.Link; });
}

void TAdoptedLinks::PollPeer(std::vector<TNetEvent>& events) {
    if (!Peer) {
        return;
    }
    for (TNetEvent& event : Peer->Poll()) {
        // Read before the event is moved away.
        const bool over =
            event.Kind == TNetEventKind::Closed || event.Kind == TNetEventKind::Failed;
        events.push_back(std::move(event));
        if (over) {
            Peer.reset();
            return;
        }
    }
}

// A candidate is heard of once it is connected, as a socket is once accepted; until then it
// is the lobby's affair, not the session's.
void TAdoptedLinks::PollCandidate(TAdopted& adopted, std::vector<TNetEvent>& events) {
    for (TNetEvent& event : adopted.Link->Poll()) {
        event.Candidate = adopted.Id;
        switch (event.Kind) {
        case TNetEventKind::Connected:
            adopted.Heard = true;
            events.push_back(TNetEvent{TNetEventKind::Candidate, {}, {}, adopted.Id});
            break;
        case TNetEventKind::Message:
            events.push_back(std::move(event));
            break;
        // Any other kind ends the candidate, and is passed on as Closed with its text.
        default:
            if (adopted.Heard) {
                events.push_back(TNetEvent{TNetEventKind::Closed, {}, event.Text, adopted.Id});
            }
            adopted.Link.reset();
            return;
        }
    }
}

void TAdoptedLinks::Close() {
    DropPeer();
    for (TAdopted& adopted : Candidates) {
        adopted.Link->Close();
    }
    Candidates.clear();
}
