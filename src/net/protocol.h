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
inline constexpr std::uint16_t Version = 1;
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
// Every this many frames each side sends the hash of its battle.
inline constexpr std::uint32_t HashEvery = 36;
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
};
inline constexpr std::uint8_t LastNetFault = 10;

// Why a Hello was turned down.
enum class TRefuseReason : std::uint8_t {
    VersionDiffers = 1,
    FingerprintDiffers = 2,
    MatchRunning = 3,
};

struct THello {
    std::uint16_t Protocol = NetProtocol::Version;
    std::string GameVersion; // 1 to ReplayFormat::MaxGameVersion printable characters
    std::uint16_t ReplayFormat = ReplayFormat::Version;
    std::string Name; // 1 to the profile's name length, no control characters
    std::uint64_t Fingerprint = 0;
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

// The kinds in the order of their codes on the wire, from 1.
using TMessage =
    std::variant<THello, TRefuse, TRoundStartMessage, TInput, THashMessage, TBye, TAlive>;

std::vector<std::uint8_t> EncodeMessage(const TMessage& message);
// Fills message from bytes, or returns false with one line in error at the first field out of
// bounds. A Hello of another protocol version decodes to that version alone, for the refusal.
bool DecodeMessage(std::span<const std::uint8_t> bytes, TMessage& message, std::string& error);

// The round's start of a battle as the RoundStart message carries it.
TReplay ZeroFrameReplay(const TRoundStart& start, const std::string& gameVersion);
