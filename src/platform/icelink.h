// icelink.h: TIceLink, the match's link across home routers: ICE (RFC 8445) over UDP through
// libnice, a reliable byte stream over the chosen path, and on it the same length-prefixed
// messages as TNetLink.
#pragma once

#include "platform/icecandidate.h"
#include "platform/messagelink.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct TIceSettings {
    // The host controls the checks and nominates the path; the joiner does not.
    bool Controlling = false;
    // The STUN server that tells us our router's outside address; no host, no such candidate.
    std::string StunHost;
    std::uint16_t StunPort = 3478;
    // The TURN server that relays when no direct path works (long-term credentials); no host, no
    // relay.
    std::string TurnHost;
    std::uint16_t TurnPort = 3478;
    std::string TurnUser;
    std::string TurnPassword;
    // Only the relay is offered and used, which also keeps our address from the peer.
    bool RelayOnly = false;
    // Asks the router by UPnP to open a port, where it offers that.
    bool Upnp = true;
    // Gathers host candidates on this local address only (the tests' 127.0.0.1); empty, on every
    // interface but the loopback.
    std::string LocalAddress;
    // The first wait for a STUN answer, doubled on each of libnice's retries; after the last check
    // the agent gives up on the peer ten times this later. The tests shorten it.
    std::uint32_t StunTimeoutMs = 500;
};

// The two ends of the chosen path: host to host is direct, a relay on either end is TURN.
struct TIcePath {
    TIceCandidateType Local = TIceCandidateType::Host;
    TIceCandidateType Remote = TIceCandidateType::Host;

    bool Relayed() const {
        return Local == TIceCandidateType::Relayed || Remote == TIceCandidateType::Relayed;
    }
};

class TIceAgent;

// Owned by the window thread and made after the Qt application, whose event loop drives libnice;
// nothing here blocks or waits. The game polls it once a frame.
//
// Start gathers; once LocalDescription has a value, the game sends it to the peer (through the
// lobby) and hands the peer's to SetRemote; Poll then reports Connected (its Text names the path,
// Path tells its types) or Failed with the reason, then Messages, and Closed when the peer is gone;
// never Candidate, TurnedAway or Refused. After Closed or Failed the link stays quiet until the
// next Start.
class TIceLink : public TMessageLink {
public:
    // A peer announcing a message longer than maxMessage is hostile: the link closes.
    explicit TIceLink(std::size_t maxMessage);
    ~TIceLink() override;
    TIceLink(const TIceLink&) = delete;
    TIceLink& operator=(const TIceLink&) = delete;

    // Begins gathering local candidates (resolving the servers' names first). False with the
    // reason in error when the settings cannot be used; a failure later comes as Failed.
    bool Start(const TIceSettings& settings, std::string& error);
    // Our credentials and candidates, once gathering is done.
    std::optional<TIceDescription> LocalDescription() const;
    // The peer's credentials and candidates, once; false with the reason in error when they fail
    // CheckIceDescription or were already given, and then nothing is applied.
    bool SetRemote(const TIceDescription& remote, std::string& error);
    // The chosen path, from Connected on.
    std::optional<TIcePath> Path() const;

    // One message to the peer, from Connected until Closed; nothing before or after.
    void Send(std::span<const std::uint8_t> message) override;
    std::size_t Waiting() const override;
    std::vector<TNetEvent> Poll() override;
    // Ends the link; nothing more is reported. What the stream already took and its end still
    // reach the peer: libnice's agent stays a second longer.
    void Close() override;

private:
    std::size_t MaxMessage;
    std::unique_ptr<TIceAgent> Agent;
};
