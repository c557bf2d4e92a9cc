// iceexchange.h: TIceExchange, one side of an online match's link being made through the lobby:
// our ICE link gathering, our offer to whisper, the peer's offer taken, and the link handed on.
#pragma once

#include "net/lobbypayload.h"
#include "platform/icelink.h"

#include <memory>
#include <optional>
#include <string>

// Made by the lobby once the host has accepted a join request, one on each side. The host's link
// controls the checks.
class TIceExchange {
public:
    TIceExchange(std::string peer, std::string matchId, const TIceSettings& settings);

    const std::string& Peer() const { return FPeer; }
    const std::string& MatchId() const { return FMatchId; }
    // The peer's offer for this match; false when it is not usable, or not the first.
    bool Take(const TIceOffer& offer);
    // Once a frame: our offer, once, when our candidates are gathered, for the peer.
    std::optional<TIceOffer> Poll();
    // Both offers are made: the link checks its paths from now on, in the session's hands.
    bool Ready() const { return Offered && Remote; }
    // The link could not begin: Why says so.
    bool Failed() const { return !FWhy.empty(); }
    const std::string& Why() const { return FWhy; }
    std::unique_ptr<TIceLink> Release() { return std::move(Link); }

private:
    std::string FPeer;
    std::string FMatchId;
    std::unique_ptr<TIceLink> Link;
    bool Offered = false;
    bool Remote = false;
    std::string FWhy;
};
