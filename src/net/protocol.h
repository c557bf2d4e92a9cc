// protocol.h: the messages two games exchange in a network match, with their bounded binary form.
#pragma once

#include "battle/replay.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace NetProtocol {
// Raised whenever a message's form or meaning changes; a peer of another version is refused.
inline constexpr std::uint16_t Version = 2;
// The longest message: a round's start with both names is well below it.
inline constexpr std::size_t MaxMessage = 4096;
inline constexpr std::size_t MaxEventsPerFrame = 16;
// Frames of the caller's clock (10 s) without a message from the peer before the match is lost.
inline constexpr std::int32_t SilenceFrames = 360;
// Frames (5 s) a connection to the waiting host has to greet it: a real opponent greets as soon
// as it connects, so one silent for longer is a stray holding a place.
inline constexpr std::int32_t GreetingFrames = 180;
// Unfinished greetings at once: enough for a few real opponents racing, too few for a flood to
// cost anything; the connections beyond are refused at once.
inline constexpr std::size_t MaxGreetings = 8;
// The frames of a second on the callers' clocks.
inline constexpr std::int32_t FramesPerSecond = 36;
// The longest a match may be set to wait for a broken link to return: ten minutes.
inline constexpr std::int32_t MaxRejoinSeconds = 600;
// Bytes queued for one watcher before it counts as unable to keep up and is let go: a whole long
// round so far, with room.
inline constexpr std::size_t WatcherBuffer = 1 << 20;
// The longest round a returning opponent or a watcher is sent whole: an hour of play.
inline constexpr std::uint32_t MaxRoundFrames = 36 * 3600;
// Every this many frames each side sends the hash of its battle.
inline constexpr std::uint32_t HashEvery = 36;
// People watching one host at most, whatever the player sets; each costs the host a copy of the
// match's stream.
inline constexpr std::size_t MaxWatchers = 8;
} // namespace NetProtocol

// What went wrong with a match, on this end or as the peer's farewell said.
enum class TNetFault : std::uint8_t {
    None = 0,
    PeerLeft = 1,           // the peer's player left the match
    PeerClosed = 2,         // the connection ended without a farewell
    Silence = 3,            // nothing arrived for 10 s
    ConnectFailed = 4,      // the host could not be reached
    ListenFailed = 5,       // the port could not be had
    VersionDiffers = 6,     // the games are of other versions
    FingerprintDiffers = 7, // the builds compute rounds differently
    OutOfStep = 8,          // the two battles are no longer the same
    ProtocolFault = 9,      // the peer sent what no game of this version sends
    MatchRunning = 10,      // the host already plays a match with someone else
    NoSuchMatch = 11,       // the host has no match to return to or to watch
    WatchersFull = 12,      // the host has all the watchers it serves
    FellBehind = 13,        // this watcher could not take the match as fast as it was played
    // This end's own reasons that a link across routers was not made; never sent.
    NoPath = 14,       // no path worked, though a relay was at hand
    NoRelay = 15,      // no direct path, and no TURN relay is configured
    RelayRefused = 16, // no direct path, and the TURN server gave no relay
};
// The last fault a farewell may carry.
inline constexpr std::uint8_t LastNetFault = 13;

// Why a Hello was turned down.
enum class TRefuseReason : std::uint8_t {
    VersionDiffers = 1,
    FingerprintDiffers = 2,
    MatchRunning = 3,
    NoSuchMatch = 4,
    WatchersFull = 5,
};
inline constexpr std::uint8_t LastRefuseReason = 5;

// What a greeting asks of the host.
enum class TGreetPurpose : std::uint8_t {
    Play = 0,   // a new opponent
    Rejoin = 1, // the opponent of the running match, back after losing the link
    Watch = 2,  // someone who only watches
};

// Both players' rounds won when a round began.
struct TMatchScore {
    std::uint8_t Left = 0;
    std::uint8_t Right = 0;
    bool operator==(const TMatchScore&) const = default;
};

struct THello {
    std::uint16_t Protocol = NetProtocol::Version;
    std::string GameVersion; // 1 to ReplayFormat::MaxGameVersion printable characters
    std::uint16_t ReplayFormat = ReplayFormat::Version;
    std::string Name; // 1 to the profile's name length, no control characters
    std::uint64_t Fingerprint = 0;
    TGreetPurpose Purpose = TGreetPurpose::Play;
    // The joiner's secret for its match, made when it first greets: a returning opponent shows
    // it, so nobody who only knows the name can take the place. 0 from the host and watchers.
    std::uint64_t Token = 0;
};

struct TRefuse {
    TRefuseReason Reason = TRefuseReason::VersionDiffers;
};

// The host's round start, as a replay of no frames. Rounds count from 1.
struct TRoundStartMessage {
    std::uint32_t Round = 0;
    TReplay Start;
};

// The events one frame applied, without allocating.
struct TFrameEvents {
    std::array<TReplayEvent, NetProtocol::MaxEventsPerFrame> Items{};
    std::uint8_t Count = 0;

    std::span<const TReplayEvent> View() const { return {Items.data(), Count}; }
    bool Add(const TReplayEvent& event);
};

struct TInput {
    std::uint32_t Round = 0;
    std::uint32_t Frame = 0; // counted from 0 in each round
    TFrameEvents Events;
};

// The battle's hash after the given frame was played.
struct THashMessage {
    std::uint32_t Round = 0;
    std::uint32_t Frame = 0;
    std::uint64_t Hash = 0;
};

// The last message of a side that ends the match, with its reason.
struct TBye {
    TNetFault Reason = TNetFault::PeerLeft;
};

// Sent when nothing else went for a while, so that the peer knows this end is alive.
struct TAlive {};

// The host's word to a returning opponent or a new watcher of where the match stands: its names,
// the score when the round began, and how many frames of that round were played. The round's
// start and each of those frames follow.
struct TMatchSoFar {
    std::uint32_t Round = 0;
    std::uint32_t Frames = 0;
    TMatchScore Score;
    std::string LeftName;
    std::string RightName;
};

// A frame as the host played it: both sides' input and the battle's hash after it.
struct TPlayedFrame {
    std::uint32_t Round = 0;
    std::uint32_t Frame = 0;
    TFrameEvents Events;
    std::uint64_t Hash = 0;
};

// The kinds in the order of their codes on the wire, from 1.
using TMessage = std::variant<THello, TRefuse, TRoundStartMessage, TInput, THashMessage, TBye,
                              TAlive, TMatchSoFar, TPlayedFrame>;

std::vector<std::uint8_t> EncodeMessage(const TMessage& message);
// Fills message from bytes, or returns false with one line in error at the first field out of
// bounds. A Hello of another protocol version decodes to that version alone, for the refusal.
bool DecodeMessage(std::span<const std::uint8_t> bytes, TMessage& message, std::string& error);

// The round's start of a battle as the RoundStart message carries it.
TReplay ZeroFrameReplay(const TRoundStart& start, const std::string& gameVersion);
