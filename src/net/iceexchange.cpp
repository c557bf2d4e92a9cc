// iceexchange.cpp: the two ICE offers of an online match, traded through the lobby.
#include "net/iceexchange.h"

#include "net/protocol.h"

#include <utility>

TIceExchange::TIceExchange(std::string peer, std::string matchId, const TIceSettings& settings)
    : FPeer(std::move(peer)), FMatchId(std::move(matchId)),
      Link(std::make_unique<TIceLink>(NetProtocol::MaxMessage)) {
    if (!Link->Start(settings, FWhy) && FWhy.empty()) {
        FWhy = "the link could not start";
    }
}

bool TIceExchange::Take(const TIceOffer& offer) {
    std::string error;
    if (Failed() || Remote || offer.MatchId != FMatchId || !Link->SetRemote(offer.Ice, error)) {
        return false;
    }
    Remote = true;
    return true;
}

// Until our candidates are gathered the link can only fail; from then on whatever it reports is
// the session's to hear, so it is no longer polled here.
std::optional<TIceOffer> TIceExchange::Poll() {
    if (Failed() || Offered) {
        return std::nullopt;
    }
    std::optional<TIceDescription> local = Link->LocalDescription();
    if (!local) {
        for (const TNetEvent& event : Link->Poll()) {
            FWhy = event.Text.empty() ? "the link could not start" : event.Text;
        }
        return std::nullopt;
    }
    Offered = true;
    return TIceOffer{FMatchId, std::move(*local)};
}
