// icecandidate.cpp: the checks and the text form of an ICE description.
#include "platform/icecandidate.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <sstream>

namespace {

struct TTypeName {
    TIceCandidateType Type;
    std::string_view Name;
};

// Read in both directions: IceCandidateTypeName looks up the word for a type, ParseIceCandidate
// the type for a word.
constexpr std::array<TTypeName, 4> TypeNames{{{TIceCandidateType::Host, "host"},
                                              {TIceCandidateType::ServerReflexive, "srflx"},
                                              {TIceCandidateType::PeerReflexive, "prflx"},
                                              {TIceCandidateType::Relayed, "relay"}}};

// RFC 8445's ice-char: ALPHA / DIGIT / "+" / "/".
bool IceChars(std::string_view text, std::size_t least, std::size_t most) {
    return text.size() >= least && text.size() <= most &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '+' || c == '/';
           });
}

// inet_pton accepts only numeric forms and looks up no names, so a host name fails both calls. The
// 16 bytes have room for either family; their content is not used, only the verdict.
bool NumericAddress(const std::string& address) {
    std::array<unsigned char, 16> bytes{};
    return inet_pton(AF_INET, address.c_str(), bytes.data()) == 1 ||
           inet_pton(AF_INET6, address.c_str(), bytes.data()) == 1;
}

// Returns the first fault as a phrase that completes CheckIceDescription's "candidate N has ...",
// or an empty string when the candidate passes.
std::string CheckCandidate(const TIceCandidate& c) {
    if (!IceChars(c.Foundation, 1, 32)) {
        return "a foundation of 1 to 32 letters, digits, + or /";
    }
    if (c.Component != 1) {
        return "component " + std::to_string(c.Component) + " where the link has only 1";
    }
    if (c.Transport != "udp") {
        return "transport \"" + c.Transport + "\" where the link uses udp";
    }
    // The largest accepted value is 2147483647; 2147483648 has bit 31 set and is refused.
    if (c.Priority == 0 || c.Priority >= (1U << 31)) {
        return "priority " + std::to_string(c.Priority) + " outside 1 to 2^31-1";
    }
    if (!NumericAddress(c.Address)) {
        return "address \"" + c.Address + "\" that is not a numeric IPv4 or IPv6 address";
    }
    if (c.Port == 0) {
        return "port 0";
    }
    return {};
}

// The whole text must be the number: "12x" stops before the end and fails, as do an empty text, a
// leading space and a value too large for T. The value may already be written when false is
// returned, as with "12x".
template <typename T> bool ParseNumber(const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// FormatIceDescription writes these same constants, which keeps the written and the read form in
// step.
constexpr std::string_view UfragPrefix = "ice-ufrag:";
constexpr std::string_view PasswordPrefix = "ice-pwd:";

// Flags are kept because an empty field does not prove a missing line: "ice-ufrag:" with nothing
// after it counts as seen, and a second one is then refused as a repeat. The empty value itself
// fails later, in the length check.
struct TCredentialsSeen {
    bool Ufrag = false;
    bool Password = false;
};

// One credential's line, taken once.
std::string ReadCredential(std::string_view value, std::string& field, bool& seen) {
    if (seen) {
        return "given twice";
    }
    seen = true;
    field = value;
    return {};
}

// Empty when the line was taken into the description; otherwise what is wrong with it.
std::string ReadLine(std::string_view line, TIceDescription& d, TCredentialsSeen& seen) {
    // Blank lines are skipped without an error, though ParseIceDescription still counts them in
    // its line numbers.
    if (line.empty()) {
        return {};
    }
    if (line.starts_with(UfragPrefix)) {
        return ReadCredential(line.substr(UfragPrefix.size()), d.Ufrag, seen.Ufrag);
    }
    if (line.starts_with(PasswordPrefix)) {
        return ReadCredential(line.substr(PasswordPrefix.size()), d.Password, seen.Password);
    }
    // Only the form is judged here. Ranges, the address and the number of candidates wait for
    // CheckIceDescription, once all lines are in.
    const std::optional<TIceCandidate> candidate = ParseIceCandidate(line);
    if (!candidate) {
        return "neither a credential nor a candidate";
    }
    d.Candidates.push_back(*candidate);
    return {};
}

} // namespace

// The search result is used without a test for the end, so each type passed in must have a row in
// TypeNames; a new type needs its row there first.
std::string_view IceCandidateTypeName(TIceCandidateType type) {
    return std::find_if(TypeNames.begin(), TypeNames.end(),
                        [type](const TTypeName& n) { return n.Type == type; })
        ->Name;
}

// Puts host candidates last and sorts each group by falling priority; equal ones keep their order.
// Host 900, relay 100 and srflx 500 come out as srflx 500, relay 100, host 900.
std::vector<TIceCandidate> SendableIceCandidates(std::vector<TIceCandidate> candidates) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TIceCandidate& a, const TIceCandidate& b) {
                         const bool aHost = a.Type == TIceCandidateType::Host;
                         const bool bHost = b.Type == TIceCandidateType::Host;
                         // When just one of the two is a host, a goes first exactly when b is that
                         // host, whatever their priorities.
                         return aHost != bHost ? bHost : a.Priority > b.Priority;
                     });
    // The cut takes from the end, so hosts are the first to go, those of lowest priority before
    // the others. The minimum keeps resize from adding empty candidates to a short list.
    candidates.resize(std::min(candidates.size(), MaxIceCandidates));
    return candidates;
}

// Stops at the first fault and returns it as text; an empty string means the description is
// acceptable.
std::string CheckIceDescription(const TIceDescription& description) {
    if (!IceChars(description.Ufrag, 4, 256)) {
        return "the username fragment is not 4 to 256 letters, digits, + or /";
    }
    if (!IceChars(description.Password, 22, 256)) {
        return "the password is not 22 to 256 letters, digits, + or /";
    }
    if (description.Candidates.empty() || description.Candidates.size() > MaxIceCandidates) {
        return std::to_string(description.Candidates.size()) + " candidates, not 1 to " +
               std::to_string(MaxIceCandidates);
    }
    for (std::size_t i = 0; i < description.Candidates.size(); ++i) {
        const std::string fault = CheckCandidate(description.Candidates[i]);
        if (!fault.empty()) {
            // Candidates are numbered from 1 in the message, so index 0 is reported as candidate
            // 1.
            return "candidate " + std::to_string(i + 1) + " has " + fault;
        }
    }
    return {};
}

// The order of the words is the one ParseIceCandidate reads by index, so the two must change
// together. Nothing is checked here.
std::string FormatIceCandidate(const TIceCandidate& c) {
    return "candidate:" + c.Foundation + " " + std::to_string(c.Component) + " " + c.Transport +
           " " + std::to_string(c.Priority) + " " + c.Address + " " + std::to_string(c.Port) +
           " typ " + std::string(IceCandidateTypeName(c.Type));
}

std::optional<TIceCandidate> ParseIceCandidate(std::string_view text) {
    constexpr std::string_view Prefix = "candidate:";
    if (!text.starts_with(Prefix)) {
        return std::nullopt;
    }
    // The prefix is joined to the foundation without a space, so once it is cut off the foundation
    // is word 0, the port word 5, "typ" word 6 and the type word 7. Any run of white space
    // separates words.
    std::istringstream in{std::string(text.substr(Prefix.size()))};
    const std::vector<std::string> words{std::istream_iterator<std::string>(in),
                                         std::istream_iterator<std::string>()};
    // Extensions after the type (raddr, rport, generation) are allowed and not needed.
    if (words.size() < 8 || words[6] != "typ") {
        return std::nullopt;
    }
    TIceCandidate c;
    c.Foundation = words[0];
    c.Transport = words[2];
    c.Address = words[4];
    const auto type = std::find_if(TypeNames.begin(), TypeNames.end(),
                                   [&](const TTypeName& n) { return n.Name == words[7]; });
    // The texts above are taken as they stand, but a bad number or an unknown type word rejects
    // the line. The test for the end must come before type is dereferenced below.
    if (!ParseNumber(words[1], c.Component) || !ParseNumber(words[3], c.Priority) ||
        !ParseNumber(words[5], c.Port) || type == TypeNames.end()) {
        return std::nullopt;
    }
    c.Type = type->Type;
    return c;
}

// Each line ends in a newline, the last one too. The credentials are written first, although
// ParseIceDescription takes the lines in any order.
std::string FormatIceDescription(const TIceDescription& description) {
    std::string text = std::string(UfragPrefix) + description.Ufrag + "\n" +
                       std::string(PasswordPrefix) + description.Password + "\n";
    for (const TIceCandidate& c : description.Candidates) {
        text += FormatIceCandidate(c) + "\n";
    }
    return text;
}

bool ParseIceDescription(std::string_view text, TIceDescription& description, std::string& error) {
    // The size is tested before any splitting, which also bounds how many candidates the loop can
    // collect.
    if (text.size() > MaxIceDescriptionText) {
        error =
            "the description is longer than " + std::to_string(MaxIceDescriptionText) + " bytes";
        return false;
    }
    // Lines are gathered in a local description, so the caller's one stays unchanged on every
    // failure.
    TIceDescription read;
    TCredentialsSeen seen;
    std::size_t number = 0;
    for (std::string_view rest = text; !rest.empty();) {
        // Without a further newline find returns npos and the minimum takes all that is left. For
        // "ab\ncd" the first turn removes 3 characters and the second 2, where end + 1 would be
        // one too many.
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        ++number;
        // Lines ending in CR LF are accepted: the CR would otherwise become part of a credential
        // and fail its character check.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        error = ReadLine(line, read, seen);
        if (!error.empty()) {
            error = "line " + std::to_string(number) + ": " + error;
            return false;
        }
    }
    // A missing credential line is named as such; CheckIceDescription would only complain about
    // the length of an empty field. On success error is left empty.
    error = !seen.Ufrag ? "no ice-ufrag line" : !seen.Password ? "no ice-pwd line" : "";
    if (error.empty()) {
        error = CheckIceDescription(read);
    }
    if (!error.empty()) {
        return false;
    }
    description = std::move(read);
    return true;
}
