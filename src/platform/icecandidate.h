// icecandidate.h: what one ICE agent tells the other before they connect (RFC 8445): its
// credentials and its candidates, as plain fields; their checks and their text form for the lobby's
// messages, which is SDP's attribute lines (RFC 8839).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where a candidate's address comes from: a local interface, the router's outside as a STUN server
// saw it, the peer's view of us found while checking, or a TURN server's relay.
enum class TIceCandidateType : std::uint8_t { Host, ServerReflexive, PeerReflexive, Relayed };

// One transport address to try. The link has one stream of one component, over UDP.
struct TIceCandidate {
    std::string Foundation;
    std::uint32_t Component = 1;
    std::string Transport = "udp";
    std::uint32_t Priority = 0;
    std::string Address; // IPv4 or IPv6, numeric
    std::uint16_t Port = 0;
    TIceCandidateType Type = TIceCandidateType::Host;

    bool operator==(const TIceCandidate&) const = default;
};

struct TIceDescription {
    std::string Ufrag;
    std::string Password;
    std::vector<TIceCandidate> Candidates;

    bool operator==(const TIceDescription&) const = default;
};

// A peer's description is taken only with at most this many candidates (libnice's own bound).
constexpr std::size_t MaxIceCandidates = 25;

// What of our own candidates a peer takes: at most MaxIceCandidates, every one that is not a
// host's first (the router's outside address, the relay: few, and the ones that cross routers),
// then the host candidates of the highest priority. A machine with many interfaces has more.
std::vector<TIceCandidate> SendableIceCandidates(std::vector<TIceCandidate> candidates);

// The candidate type's name in the text form: host, srflx, prflx, relay.
std::string_view IceCandidateTypeName(TIceCandidateType type);

// Empty when the description is fit to hand to the agent; otherwise what is wrong with it:
// credentials of ICE's lengths and characters, 1 to MaxIceCandidates candidates, each of
// component 1 over UDP with a foundation, a non-zero priority below 2^31, a numeric address
// and a port other than 0.
std::string CheckIceDescription(const TIceDescription& description);

// A candidate as an SDP "candidate:" attribute value (RFC 8839), e.g.
// "candidate:1 1 udp 2015363327 192.0.2.7 50123 typ host"; and back, nullopt when the text is not
// one (its fields are checked only by CheckIceDescription).
std::string FormatIceCandidate(const TIceCandidate& candidate);
std::optional<TIceCandidate> ParseIceCandidate(std::string_view text);

// The longest description text taken: 25 candidates of the longest IPv6 addresses, credentials of
// the usual lengths, and room to spare.
constexpr std::size_t MaxIceDescriptionText = 4096;

// A whole description as text for the lobby's messages, one attribute a line:
//   ice-ufrag:aB3+
//   ice-pwd:0123456789abcdefABCDEF
//   candidate:1 1 udp 2015363327 192.0.2.7 50123 typ host
// and back: false with the reason when the text is longer than MaxIceDescriptionText, a line is
// none of these, a credential is missing or given twice, or CheckIceDescription finds a fault.
// Empty lines and a carriage return before a line's end are allowed.
std::string FormatIceDescription(const TIceDescription& description);
bool ParseIceDescription(std::string_view text, TIceDescription& description, std::string& error);
