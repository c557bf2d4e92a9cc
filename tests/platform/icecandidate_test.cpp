// icecandidate_test.cpp: a peer's ICE description is taken only when every field is fit, and a
// candidate's text form reads back as written.
#include "platform/icecandidate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Checks ICE descriptions and candidates in memory and as text, starting from one fit candidate
// and one fit description. The description tests spoil one field of a fresh copy at a time and
// look for a piece of the expected reason in what CheckIceDescription returns, where an empty
// string means fit. Others pass more candidates than may be sent through SendableIceCandidates.
// The text tests format a value and parse it back, then feed the parsers malformed text, which
// must be refused.
TIceCandidate Host() {
    return TIceCandidate{"1", 1, "udp", 2015363327, "192.0.2.7", 50123, TIceCandidateType::Host};
}

// The fragment has 4 characters and the password 22, the least ICE allows, so cutting even one
// character from either makes the description unfit.
TIceDescription Good() {
    return TIceDescription{"aB3+", "0123456789abcdefABCDEF", {Host()}};
}

// One way to spoil a good description. Spoil edits the copy in place, and Said need only occur
// somewhere in the message, so the full wording may change without breaking the test.
struct TFault {
    const char* Name;
    std::function<void(TIceDescription&)> Spoil;
    const char* Said; // a piece of the reason
};

} // namespace

TEST(IceDescription, EveryUnfitFieldIsNamed) {
    // The unspoiled description must pass first, or a reason found below might not come from the
    // spoiled field.
    ASSERT_EQ(CheckIceDescription(Good()), "");
    const std::vector<TFault> faults{
        {"short ufrag", [](TIceDescription& d) { d.Ufrag = "abc"; }, "username fragment"},
        {"ufrag with a space", [](TIceDescription& d) { d.Ufrag = "ab cd"; }, "username fragment"},
        {"short password", [](TIceDescription& d) { d.Password = "short"; }, "password"},
        {"no candidates", [](TIceDescription& d) { d.Candidates.clear(); }, "0 candidates"},
        {"too many candidates",
         [](TIceDescription& d) { d.Candidates.assign(MaxIceCandidates + 1, Host()); },
         "26 candidates"},
        {"empty foundation", [](TIceDescription& d) { d.Candidates[0].Foundation = ""; },
         "foundation"},
        {"long foundation",
         [](TIceDescription& d) { d.Candidates[0].Foundation = std::string(33, 'a'); },
         "foundation"},
        {"second component", [](TIceDescription& d) { d.Candidates[0].Component = 2; },
         "component 2"},
        {"tcp", [](TIceDescription& d) { d.Candidates[0].Transport = "tcp"; }, "transport"},
        {"zero priority", [](TIceDescription& d) { d.Candidates[0].Priority = 0; }, "priority"},
        {"priority past 2^31", [](TIceDescription& d) { d.Candidates[0].Priority = 1U << 31; },
         "priority"},
        {"host name", [](TIceDescription& d) { d.Candidates[0].Address = "example.org"; },
         "address"},
        {"bad IPv4", [](TIceDescription& d) { d.Candidates[0].Address = "192.0.2.300"; },
         "address"},
        {"port 0", [](TIceDescription& d) { d.Candidates[0].Port = 0; }, "port 0"},
        {"second candidate bad",
         [](TIceDescription& d) {
             // The first candidate stays good, so the check has to go on past it. Messages count
             // from one: index 1 is reported as "candidate 2".
             d.Candidates.push_back(Host());
             d.Candidates[1].Address = "";
         },
         "candidate 2"},
    };
    for (const TFault& fault : faults) {
        SCOPED_TRACE(fault.Name);
        // A fresh copy each time, so that faults do not add up and hide one another.
        TIceDescription d = Good();
        fault.Spoil(d);
        EXPECT_NE(CheckIceDescription(d).find(fault.Said), std::string::npos)
            << CheckIceDescription(d);
    }
}

TEST(IceDescription, AnIPv6CandidateAndTheMostCandidatesAreFit) {
    TIceDescription d = Good();
    // Exactly the limit is still fit; the fault list above shows that one more is refused.
    d.Candidates.assign(MaxIceCandidates, Host());
    d.Candidates[3].Address = "2001:db8::7";
    EXPECT_EQ(CheckIceDescription(d), "");
}

// A machine with many interfaces offers its way across routers and its best host addresses.
TEST(IceDescription, TooManyCandidatesKeepEveryNonHostAndTheBestHosts) {
    std::vector<TIceCandidate> gathered;
    // Priorities run from 1000 to 1039 in rising order, so the best candidates stand last and
    // merely keeping the first ones would fail.
    for (std::uint32_t i = 0; i < 40; ++i) {
        TIceCandidate c = Host();
        c.Priority = 1000 + i;
        gathered.push_back(c);
    }
    gathered[3].Type = TIceCandidateType::Relayed;
    // The lowest priority of all: this candidate can survive the cut only because of its type.
    gathered[3].Priority = 5;
    gathered[17].Type = TIceCandidateType::ServerReflexive;
    const std::vector<TIceCandidate> sent = SendableIceCandidates(gathered);
    ASSERT_EQ(sent.size(), MaxIceCandidates);
    // Candidates that are not hosts lead, ordered among themselves by priority: 1017 comes before
    // 5.
    EXPECT_EQ(sent[0], gathered[17]);
    EXPECT_EQ(sent[1], gathered[3]);
    // 23 hosts of the 38, the best first: 1039 down to 1018, and 1016 (1017 is the srflx).
    EXPECT_TRUE(std::is_sorted(
        sent.begin() + 2, sent.end(),
        [](const TIceCandidate& a, const TIceCandidate& b) { return a.Priority > b.Priority; }));
    EXPECT_EQ(sent[2].Priority, 1039U);
    EXPECT_EQ(sent.back().Priority, 1016U);
    // Below the limit nothing is dropped: three go in and three come out.
    const std::vector<TIceCandidate> few(gathered.begin(), gathered.begin() + 3);
    EXPECT_EQ(SendableIceCandidates(few).size(), 3U);
}

TEST(IceCandidateText, EachTypeReadsBackAsWritten) {
    for (TIceCandidateType type : {TIceCandidateType::Host, TIceCandidateType::ServerReflexive,
                                   TIceCandidateType::PeerReflexive, TIceCandidateType::Relayed}) {
        TIceCandidate c = Host();
        c.Type = type;
        // An IPv6 address brings colons of its own, which must not be confused with the one that
        // ends the "candidate:" prefix.
        c.Address = "2001:db8::7";
        EXPECT_EQ(ParseIceCandidate(FormatIceCandidate(c)), c) << FormatIceCandidate(c);
    }
    // The exact text is pinned too, because a round trip alone would also pass if writer and
    // reader shared the same mistake.
    EXPECT_EQ(FormatIceCandidate(Host()), "candidate:1 1 udp 2015363327 192.0.2.7 50123 typ host");
}

TEST(IceCandidateText, ExtensionsAreSkippedAndMalformedTextIsRefused) {
    // The raddr and rport pairs after the type are accepted, and the fields before them still read
    // correctly.
    const auto relay = ParseIceCandidate(
        "candidate:7 1 udp 16777215 203.0.113.9 61000 typ relay raddr 0.0.0.0 rport 0");
    ASSERT_TRUE(relay);
    EXPECT_EQ(relay->Type, TIceCandidateType::Relayed);
    EXPECT_EQ(relay->Port, 61000);
    // Each text departs from a well-formed candidate in one respect; 65536, for example, is one
    // past the largest 16-bit port.
    for (const char* text : {
             "1 1 udp 2015363327 192.0.2.7 50123 typ host",           // no prefix
             "candidate:1 1 udp 2015363327 192.0.2.7 50123 host",     // no "typ"
             "candidate:1 1 udp 2015363327 192.0.2.7 50123 typ mdns", // unknown type
             "candidate:1 1 udp 2015363327 192.0.2.7 65536 typ host", // port out of range
             "candidate:1 1 udp -5 192.0.2.7 50123 typ host",         // negative priority
             "candidate:1 x udp 2015363327 192.0.2.7 50123 typ host", // component not a number
             "candidate:1 1 udp 2015363327 192.0.2.7",                // cut short
         }) {
        EXPECT_FALSE(ParseIceCandidate(text)) << text;
    }
}

TEST(IceDescriptionText, ReadsBackAsWrittenAlsoWithWindowsLineEnds) {
    TIceDescription d = Good();
    d.Candidates.push_back(Host());
    d.Candidates.back().Type = TIceCandidateType::Relayed;
    d.Candidates.back().Address = "2001:db8::7";
    const std::string text = FormatIceDescription(d);
    TIceDescription back;
    std::string error;
    ASSERT_TRUE(ParseIceDescription(text, back, error)) << error << "\n" << text;
    EXPECT_EQ(back, d);
    // The leading blank line must be skipped as well, and the carriage returns must not end up in
    // the last field of a line.
    std::string windows = "\r\n";
    for (char c : text) {
        windows += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    ASSERT_TRUE(ParseIceDescription(windows, back, error)) << error;
    EXPECT_EQ(back, d);
}

TEST(IceDescriptionText, UnfitTextIsRefusedWithTheReason) {
    const std::string ufrag = "ice-ufrag:aB3+\n";
    const std::string password = "ice-pwd:0123456789abcdefABCDEF\n";
    const std::string candidate = FormatIceCandidate(Host()) + "\n";
    std::string many = ufrag + password;
    // The loop runs one past the limit on purpose, giving the 26 candidates the message must name.
    for (std::size_t i = 0; i <= MaxIceCandidates; ++i) {
        many += candidate;
    }
    const struct {
        std::string Text;
        const char* Said;
    } cases[] = {
        {password + candidate, "no ice-ufrag"},
        {ufrag + candidate, "no ice-pwd"},
        {ufrag + password + ufrag + candidate, "line 3: given twice"},
        {ufrag + password + "a=candidate:1 1 udp 1 192.0.2.7 5 typ host\n", "line 3: neither"},
        {ufrag + password, "0 candidates"},
        {many, "26 candidates"},
        {ufrag + password + candidate + std::string(MaxIceDescriptionText, '\n'), "longer than"},
        {"ice-ufrag:abc\n" + password + candidate, "username fragment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.substr(0, 200));
        // Starts filled, so a parser that cleared its output before failing would be caught.
        TIceDescription d = Good();
        std::string error;
        EXPECT_FALSE(ParseIceDescription(c.Text, d, error));
        EXPECT_NE(error.find(c.Said), std::string::npos) << error;
        EXPECT_EQ(d, Good()) << "a refused text leaves the description alone";
    }
}
