// lobbypayload.cpp: the text form of the lobby's payloads. Every field is checked against its
// bounds as it is read and anything the writer would not have written is refused, so whatever
// another occupant of the room sends costs nothing and a payload read writes back to the same text.
#include "net/lobbypayload.h"

#include "platform/ipliteral.h"
#include "profile/profilename.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>
#include <type_traits>

namespace {

using namespace std::string_view_literals;

constexpr std::string_view Magic = "pellmore-lobby";
// The kinds' names, in the order of TLobbyPayload.
constexpr std::array<std::string_view, std::variant_size_v<TLobbyPayload>> KindNames{
    "game", "ice", "join", "accept", "refuse"};
constexpr std::array StateNames{"open"sv, "full"sv, "running"sv};
constexpr std::array RefusalNames{"full"sv, "running"sv, "version"sv, "declined"sv};
constexpr std::array PurposeNames{"play"sv, "watch"sv};

template <std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, auto value) {
    return names[static_cast<std::size_t>(value)];
}

// The value whose name is text; false for an unknown or empty name.
template <typename TEnum, std::size_t N>
bool ValueOf(const std::array<std::string_view, N>& names, std::string_view text, TEnum& value) {
    const auto at = std::find(names.begin(), names.end(), text);
    if (text.empty() || at == names.end()) {
        return false;
    }
    value = static_cast<TEnum>(at - names.begin());
    return true;
}

bool AllOf(std::string_view text, std::size_t minLength, std::size_t maxLength, auto accepted) {
    return text.size() >= minLength && text.size() <= maxLength &&
           std::all_of(text.begin(), text.end(), accepted);
}

bool Alnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool VersionChar(char c) {
    return Alnum(c) || c == '.' || c == '+' || c == '-' || c == '~';
}

bool IsMatchId(std::string_view text) {
    return AllOf(text, 1, LobbyPayload::MaxMatchId, Alnum);
}

bool IsGameVersion(std::string_view text) {
    return AllOf(text, 1, LobbyPayload::MaxGameVersion, VersionChar);
}

// Decimal digits without a leading zero, from min to max.
bool Number(std::string_view text, std::uint32_t min, std::uint32_t max, std::uint32_t& value) {
    if (text.empty() || text.size() > 10 || (text[0] == '0' && text.size() > 1) ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    std::uint64_t wide = 0;
    std::from_chars(text.data(), text.data() + text.size(), wide);
    if (wide < min || wide > max) {
        return false;
    }
    value = static_cast<std::uint32_t>(wide);
    return true;
}

// The text cut at each blank; an empty token (two blanks, a blank at an end) stays, to be refused.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    for (std::size_t at = 0;;) {
        const std::size_t blank = line.find(' ', at);
        tokens.push_back(line.substr(at, blank == std::string_view::npos ? blank : blank - at));
        if (blank == std::string_view::npos) {
            return tokens;
        }
        at = blank + 1;
    }
}

class TWriter {
public:
    explicit TWriter(std::string_view kind) {
        Text.append(Magic).append(" ").append(std::to_string(LobbyPayload::Format));
        Text.append(" ").append(kind);
    }
    void Field(std::string_view name, std::string_view value) {
        Text.append("\n").append(name).append(" ").append(value);
    }
    void Optional(std::string_view name, std::string_view value) {
        if (!value.empty()) {
            Field(name, value);
        }
    }
    std::string Text;
};

// The lines after the first, one field each, read in order.
class TReader {
public:
    // Lines is false when the text was its first line alone.
    TReader(std::string_view rest, bool lines, std::string& error)
        : Rest(rest), Lines(lines), Error(error) {}

    // The value of the next line, which must be the field of this name; the caller tells why not.
    bool Field(std::string_view name, std::string_view& value) {
        if (!NextIs(name)) {
            return false;
        }
        value = Line().substr(name.size() + 1);
        return !value.empty();
    }
    // Like Field, but the line may be missing; value is then empty.
    bool Optional(std::string_view name, std::string_view& value) {
        value = {};
        return !NextIs(name) || Field(name, value);
    }
    bool NextIs(std::string_view name) const {
        return Lines && Rest.size() > name.size() && Rest.substr(0, name.size()) == name &&
               Rest[name.size()] == ' ';
    }
    // Every line was read.
    bool End() { return !Lines || Fail("a line too many"); }
    bool Fail(const std::string& why) {
        Error = why;
        return false;
    }
    // Names what was being read in front of the reason.
    void Prefix(std::string_view what) { Error = std::string(what) + ": " + Error; }

private:
    std::string_view Rest;
    bool Lines;
    std::string& Error;

    std::string_view Line() {
        const std::size_t end = Rest.find('\n');
        const std::string_view line = Rest.substr(0, end);
        Lines = end != std::string_view::npos;
        Rest = Lines ? Rest.substr(end + 1) : std::string_view{};
        return line;
    }
};

void Write(TWriter& w, const TGameAnnouncement& m) {
    w.Field("host", m.Host);
    w.Field("version", m.GameVersion);
    w.Field("protocol", std::to_string(m.Protocol));
    w.Field("state", NameOf(StateNames, m.State));
    w.Optional("match", m.MatchId);
}

void Write(TWriter& w, const TIceOffer& m) {
    w.Field("match", m.MatchId);
    const std::string ice = FormatIceDescription(m.Ice);
    for (std::size_t at = 0; at < ice.size();) {
        const std::size_t end = std::min(ice.find('\n', at), ice.size());
        w.Field("ice", std::string_view(ice).substr(at, end - at));
        at = end + 1;
    }
}

void Write(TWriter& w, const TJoinRequest& m) {
    w.Field("match", m.MatchId);
    w.Field("version", m.GameVersion);
    w.Field("protocol", std::to_string(m.Protocol));
    w.Field("purpose", NameOf(PurposeNames, m.Purpose));
}

void Write(TWriter& w, const TJoinAccept& m) {
    w.Field("match", m.MatchId);
}

void Write(TWriter& w, const TJoinRefuse& m) {
    w.Field("match", m.MatchId);
    w.Field("reason", NameOf(RefusalNames, m.Reason));
}

bool ReadMatchId(TReader& r, std::string& id) {
    std::string_view value;
    if (!r.Field("match", value) || !IsMatchId(value)) {
        return r.Fail("bad match id");
    }
    id = value;
    return true;
}

bool ReadVersions(TReader& r, std::string& gameVersion, std::uint16_t& protocol) {
    std::string_view value;
    if (!r.Field("version", value) || !IsGameVersion(value)) {
        return r.Fail("bad game version");
    }
    gameVersion = value;
    std::uint32_t number = 0;
    if (!r.Field("protocol", value) || !Number(value, 0, 65535, number)) {
        return r.Fail("bad protocol version");
    }
    protocol = static_cast<std::uint16_t>(number);
    return true;
}

bool Read(TReader& r, TGameAnnouncement& m) {
    std::string_view value;
    if (!r.Field("host", value) || !IsLobbyNickname(value)) {
        return r.Fail("bad host nickname");
    }
    m.Host = value;
    if (!ReadVersions(r, m.GameVersion, m.Protocol)) {
        return false;
    }
    if (!r.Field("state", value) || !ValueOf(StateNames, value, m.State)) {
        return r.Fail("bad game state");
    }
    if (!r.Optional("match", value) || (!value.empty() && !IsMatchId(value))) {
        return r.Fail("bad match id");
    }
    m.MatchId = value;
    return r.End();
}

// The description's lines as its own reader takes them, in the very form its writer gives, every
// candidate's address one of a single host.
bool Read(TReader& r, TIceOffer& m) {
    if (!ReadMatchId(r, m.MatchId)) {
        return false;
    }
    std::string text;
    std::string_view value;
    while (r.NextIs("ice")) {
        if (!r.Field("ice", value)) {
            return r.Fail("an empty ICE line");
        }
        text.append(value).append("\n");
    }
    std::string why;
    if (!ParseIceDescription(text, m.Ice, why)) {
        return r.Fail("bad ICE description: " + why);
    }
    if (FormatIceDescription(m.Ice) != text) {
        return r.Fail("an ICE description not in its own form");
    }
    for (std::size_t i = 0; i < m.Ice.Candidates.size(); ++i) {
        if (!IsHostAddressLiteral(m.Ice.Candidates[i].Address)) {
            return r.Fail("bad candidate " + std::to_string(i + 1));
        }
    }
    return r.End();
}

bool Read(TReader& r, TJoinRequest& m) {
    if (!ReadMatchId(r, m.MatchId) || !ReadVersions(r, m.GameVersion, m.Protocol)) {
        return false;
    }
    std::string_view value;
    if (!r.Field("purpose", value) || !ValueOf(PurposeNames, value, m.Purpose)) {
        return r.Fail("bad purpose");
    }
    return r.End();
}

bool Read(TReader& r, TJoinAccept& m) {
    return ReadMatchId(r, m.MatchId) && r.End();
}

bool Read(TReader& r, TJoinRefuse& m) {
    if (!ReadMatchId(r, m.MatchId)) {
        return false;
    }
    std::string_view value;
    if (!r.Field("reason", value) || !ValueOf(RefusalNames, value, m.Reason)) {
        return r.Fail("bad refusal reason");
    }
    return r.End();
}

// The kind named kind, read into payload.
template <std::size_t Index = 0>
bool ReadKind(std::string_view kind, TReader& r, TLobbyPayload& payload) {
    if constexpr (Index == std::variant_size_v<TLobbyPayload>) {
        return r.Fail("unknown payload kind");
    } else {
        if (kind != KindNames[Index]) {
            return ReadKind<Index + 1>(kind, r, payload);
        }
        if (!Read(r, payload.emplace<Index>())) {
            r.Prefix(KindNames[Index]);
            return false;
        }
        return true;
    }
}

// The length of the UTF-8 character at the start of text, or 0 when it is no character: a
// truncated or overlong sequence, a surrogate or a code past U+10FFFF. code is its value.
std::size_t Utf8Char(std::string_view text, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    std::size_t length = 0;
    char32_t min = 0;
    if (first < 0x80) {
        code = first;
        return 1;
    } else if (first >= 0xC2 && first <= 0xDF) {
        length = 2, min = 0x80, code = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, min = 0x800, code = first & 0x0F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, min = 0x10000, code = first & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < min || surrogate || code > 0x10FFFF ? 0 : length;
}

// Control characters, and the marks that turn the direction of the text that follows, which would
// let one line disguise what the next one says.
bool Shown(char32_t code) {
    const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
    const bool separator = code == 0x2028 || code == 0x2029;
    const bool direction = (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
    return !control && !separator && !direction;
}

} // namespace

std::string EncodeLobbyPayload(const TLobbyPayload& payload) {
    TWriter w(KindNames[payload.index()]);
    std::visit([&w](const auto& m) { Write(w, m); }, payload);
    return w.Text;
}

bool DecodeLobbyPayload(std::string_view text, TLobbyPayload& payload, std::string& error) {
    if (text.size() > LobbyPayload::MaxText) {
        error = "too long";
        return false;
    }
    const std::size_t end = text.find('\n');
    const std::vector<std::string_view> head = Tokens(text.substr(0, end));
    if (head.size() != 3 || head[0] != Magic) {
        error = "no lobby payload";
        return false;
    }
    if (head[1] != std::to_string(LobbyPayload::Format)) {
        error = "a payload of another format";
        return false;
    }
    TReader r(end == std::string_view::npos ? std::string_view{} : text.substr(end + 1),
              end != std::string_view::npos, error);
    return ReadKind(head[2], r, payload);
}

bool IsLobbyNickname(std::string_view nick) {
    return IsPlayerName(nick);
}

std::string CleanChatLine(std::string_view text) {
    std::string clean;
    while (!text.empty()) {
        char32_t code = 0;
        const std::size_t length = Utf8Char(text, code);
        if (length == 0) {
            text.remove_prefix(1);
            continue;
        }
        if (Shown(code)) {
            if (clean.size() + length > LobbyPayload::MaxChatLine) {
                break;
            }
            clean.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return clean;
}
