// lobbypayload.h: what games tell each other through the online lobby, as the text of a chat
// message or of a presence status, with its one bounded reader.
#pragma once

#include "platform/icecandidate.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The text form: lines joined by '\n', the first "pellmore-lobby 1 KIND", then one line per field,
// "NAME VALUE", in the order of the fields below, an optional one left out when it is empty. Every
// value is one token without blanks but the ICE description's lines, numbers are decimal without
// leading zeros; the reader takes exactly what the writer writes, so a text read is the text
// written.
namespace LobbyPayload {
// Raised whenever the text form changes; a payload of another format is refused.
inline constexpr std::uint32_t Format = 1;
// The longest payload: an ICE description with every candidate at its longest is below it.
inline constexpr std::size_t MaxText = 8192;
inline constexpr std::size_t MaxGameVersion = 32;
inline constexpr std::size_t MaxMatchId = 32;
// A chat line, in bytes of UTF-8.
inline constexpr std::size_t MaxChatLine = 400;
} // namespace LobbyPayload

enum class TGameState : std::uint8_t { Open, Full, Running };

// A host's open game, as its presence status in the lobby room.
struct TGameAnnouncement {
    std::string Host;        // the host's nickname, a player name
    std::string GameVersion; // 1 to MaxGameVersion characters, letters, digits, '.', '+', '-', '~'
    std::uint16_t Protocol = 0;
    TGameState State = TGameState::Open;
    std::string MatchId; // empty, or 1 to MaxMatchId letters and digits

    bool operator==(const TGameAnnouncement&) const = default;
};

// One side's ICE description for a match, as a private message: its own text form
// (platform/icecandidate.h), each of its lines the value of one "ice" field.
struct TIceOffer {
    std::string MatchId;
    TIceDescription Ice;

    bool operator==(const TIceOffer&) const = default;
};

enum class TJoinPurpose : std::uint8_t { Play, Watch };

// A player asks the host to play the announced match, or to watch it while it runs.
struct TJoinRequest {
    std::string MatchId;
    std::string GameVersion;
    std::uint16_t Protocol = 0;
    TJoinPurpose Purpose = TJoinPurpose::Play;

    bool operator==(const TJoinRequest&) const = default;
};

// The host takes the request; the two then trade their ICE offers.
struct TJoinAccept {
    std::string MatchId;

    bool operator==(const TJoinAccept&) const = default;
};

// Declined: not this host's match, or the host is busy making another link.
enum class TJoinRefusal : std::uint8_t { Full, Running, VersionDiffers, Declined };

struct TJoinRefuse {
    std::string MatchId;
    TJoinRefusal Reason = TJoinRefusal::Declined;

    bool operator==(const TJoinRefuse&) const = default;
};

using TLobbyPayload =
    std::variant<TGameAnnouncement, TIceOffer, TJoinRequest, TJoinAccept, TJoinRefuse>;

std::string EncodeLobbyPayload(const TLobbyPayload& payload);
// Fills payload from text, or returns false with one line in error at the first field out of
// bounds; text that is no payload at all (a person's status) is refused the same way.
bool DecodeLobbyPayload(std::string_view text, TLobbyPayload& payload, std::string& error);

// A lobby nickname is a player name (profile/profilename.h).
bool IsLobbyNickname(std::string_view nick);
// A chat line as it may be shown: at most MaxChatLine bytes, cut between characters, without
// control characters (C0, DEL, C1) and without bytes that are no UTF-8.
std::string CleanChatLine(std::string_view text);
