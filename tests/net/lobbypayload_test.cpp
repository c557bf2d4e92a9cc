// lobbypayload_test.cpp: every lobby payload comes back as it was sent, text no game writes is
// refused with its reason, and a chat line is made safe to show.
#include "net/lobbypayload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both the round trip and the exact text test use this offer. It pairs an IPv4 host candidate with
// an IPv6 relayed one, and its credentials contain + and /, so those characters must survive the
// text form unchanged.
TIceOffer Offer() {
    TIceDescription ice{"a+/B", "0123456789abcdefghij+/", {}};
    ice.Candidates.push_back(
        {"1", 1, "udp", 2130706431, "192.168.1.20", 50000, TIceCandidateType::Host});
    ice.Candidates.push_back(
        {"2", 1, "udp", 16777215, "2001:db8::7", 3478, TIceCandidateType::Relayed});
    return TIceOffer{"m42", ice};
}

// A good announcement's text with one line replaced, or one more at the end.
std::string Game(const std::string& replace = "", const std::string& with = "") {
    // The announcement has no match line, which is legal, so a case can append one and still test
    // only that line.
    std::string text = "pellmore-lobby 1 game\nhost Zed-9\nversion 1.0.0\nprotocol 1\nstate open";
    if (!replace.empty()) {
        // A fragment that is not in the text makes find return npos and replace throw
        // std::out_of_range, so a mistyped case fails instead of testing the unchanged text. Only
        // the first occurrence is replaced.
        text.replace(text.find(replace), replace.size(), with);
    }
    return text;
}

// The candidate goes last and without a newline, so a caller can append further lines to it. The
// credentials before it are valid, which leaves the candidate as the only cause of a refusal.
std::string IceWith(const std::string& candidate) {
    return "pellmore-lobby 1 ice\nmatch m1\nice ice-ufrag:abcd\nice "
           "ice-pwd:0123456789abcdefghijkl\n"
           "ice candidate:" +
           candidate;
}

} // namespace

TEST(LobbyPayload, EveryKindComesBackAsItWasSent) {
    // The protocol numbers include both ends of the accepted range, 0 and 65535. One announcement
    // carries no match id, and join requests come with both purposes.
    const std::vector<TLobbyPayload> payloads{
        TGameAnnouncement{"Zed-9", "1.0.0", 1, TGameState::Open, ""},
        TGameAnnouncement{"Ann", "2.0.1~rc1", 65535, TGameState::Running, "a1B2"},
        Offer(),
        TJoinRequest{"a1B2", "1.0.0", 0, TJoinPurpose::Play},
        TJoinRequest{"a1B2", "1.0.0", 7, TJoinPurpose::Watch},
        TJoinAccept{"a1B2"},
        TJoinAccept{"x"},
        TJoinRefuse{"a1B2", TJoinRefusal::VersionDiffers},
    };
    for (const TLobbyPayload& payload : payloads) {
        const std::string text = EncodeLobbyPayload(payload);
        SCOPED_TRACE(text);
        TLobbyPayload back;
        std::string error;
        // A payload that can't be read back ends the test here, since comparing a half-filled one
        // would tell nothing more.
        ASSERT_TRUE(DecodeLobbyPayload(text, back, error)) << error;
        EXPECT_EQ(back, payload);
    }
}

// The round trip would still pass if encoder and decoder changed together. These literal texts pin
// the line order, the keywords and the missing final newline, so a change that breaks them also
// breaks games already using the format.
TEST(LobbyPayload, TheTextFormIsTheOneOtherBuildsRead) {
    EXPECT_EQ(EncodeLobbyPayload(TGameAnnouncement{"Zed-9", "1.0.0", 1, TGameState::Full, "m7"}),
              "pellmore-lobby 1 game\nhost Zed-9\nversion 1.0.0\nprotocol 1\nstate full\nmatch m7");
    EXPECT_EQ(
        EncodeLobbyPayload(Offer()),
        "pellmore-lobby 1 ice\nmatch m42\nice ice-ufrag:a+/B\nice ice-pwd:0123456789abcdefghij+/\n"
        "ice candidate:1 1 udp 2130706431 192.168.1.20 50000 typ host\n"
        "ice candidate:2 1 udp 16777215 2001:db8::7 3478 typ relay");
}

TEST(LobbyPayload, TheLongestDescriptionFitsTheBound) {
    // 256 characters is the longest user fragment and password ICE allows. The candidate below
    // likewise takes a 32-character foundation, a ten-digit priority (2147483647) and a five-digit
    // port.
    TIceDescription ice{std::string(256, 'u'), std::string(256, 'p'), {}};
    const TIceCandidate c{std::string(32, 'f'),
                          1,
                          "udp",
                          0x7FFFFFFF,
                          "2001:db8:ffff:ffff:ffff:ffff:ffff:ffff",
                          65535,
                          TIceCandidateType::ServerReflexive};
    // The same candidate repeated up to the limit is enough to reach the size, and the decoder has
    // to accept such duplicates.
    ice.Candidates.assign(MaxIceCandidates, c);
    const std::string text =
        EncodeLobbyPayload(TIceOffer{std::string(LobbyPayload::MaxMatchId, 'm'), ice});
    // The decoder refuses anything above MaxText as too long, so raising the candidate or match id
    // limit may require raising this bound too.
    EXPECT_LE(text.size(), LobbyPayload::MaxText);
    TLobbyPayload back;
    std::string error;
    EXPECT_TRUE(DecodeLobbyPayload(text, back, error)) << error;
}

TEST(LobbyPayload, TextNoGameWritesIsRefusedWithItsReason) {
    // An empty Reason marks a text that must be accepted.
    struct TCase {
        std::string Text;
        std::string Reason;
    };
    const std::string ufragOk = "ufrag abcd\npwd 0123456789abcdefghijkl\n";
    const std::vector<TCase> cases{
        {"", "no lobby payload"},
        {"let's play!", "no lobby payload"},
        {"pellmore-lobby 2 game\nhost A", "another format"},
        {"pellmore-lobby 1 dance\nhost A", "unknown payload kind"},
        {"pellmore-lobby 1 game", "game: bad host nickname"},
        {"pellmore-lobby  1 game\nhost A", "no lobby payload"},
        {Game() + "\n", "a line too many"},
        {Game() + "\nmatch m1\nmatch m2", "a line too many"},
        {Game("host Zed-9", "host Zed 9"), "bad host nickname"},
        {Game("host Zed-9", "host Zed_9"), "bad host nickname"},
        {Game("host Zed-9", "host " + std::string(256, 'a')), "bad host nickname"},
        {Game("host Zed-9", "host "), "bad host nickname"},
        {Game("version 1.0.0", "version 1.0.0 beta"), "bad game version"},
        {Game("version 1.0.0", "version " + std::string(33, '1')), "bad game version"},
        {Game("protocol 1", "protocol 01"), "bad protocol version"},
        {Game("protocol 1", "protocol 65536"), "bad protocol version"},
        {Game("protocol 1", "protocol -1"), "bad protocol version"},
        {Game("protocol 1", "protocol +1"), "bad protocol version"},
        {Game("state open", "state opened"), "bad game state"},
        {Game("state open", "state open\nmatch m-1"), "bad match id"},
        {Game("state open", "state open\r"), "bad game state"},
        {Game("host Zed-9\nversion 1.0.0", "version 1.0.0\nhost Zed-9"), "bad host nickname"},
        {"pellmore-lobby 1 ice\nmatch m1\nice ice-ufrag:abc\nice ice-pwd:0123456789abcdefghijkl\n"
         "ice candidate:1 1 udp 1 192.168.1.1 5000 typ host",
         "bad ICE description"},
        {"pellmore-lobby 1 ice\nmatch m1\nice ice-ufrag:abcd\nice ice-pwd:0123456789abcdefghijkl",
         "bad ICE description"},
        {"pellmore-lobby 1 ice\nmatch m1\nice ice-ufrag:abcd\nice \nice ice-pwd:x",
         "an empty ICE line"},
        {IceWith("1 1 udp 1 192.168.1.1 5000 typ host"), ""},
        {IceWith("1 1 udp 1 192.168.1.256 5000 typ host"), "bad ICE description"},
        {IceWith("1 1 udp 1 example.org 5000 typ host"), "bad ICE description"},
        {IceWith("1 1 udp 1 0.0.0.0 5000 typ host"), "bad candidate 1"},
        {IceWith("1 1 udp 1 224.0.0.1 5000 typ host"), "bad candidate 1"},
        {IceWith("1 1 udp 1 ff02::1 5000 typ host"), "bad candidate 1"},
        {IceWith("1 1 udp 1 ::1 0 typ host"), "bad ICE description"},
        {IceWith("1 1 udp 1 ::1 5000 typ host\r"), "ICE"},
        {IceWith("1  1 udp 1 ::1 5000 typ host"), "ICE"},
        {IceWith("1 1 udp 1 ::1 5000 typ host\nice candidate:x"), "bad ICE description"},
        {"pellmore-lobby 1 join\nmatch m1\nversion 1.0.0", "join: bad protocol version"},
        {"pellmore-lobby 1 join\nmatch m1\nversion 1.0.0\nprotocol 1", "join: bad purpose"},
        {"pellmore-lobby 1 join\nmatch m1\nversion 1.0.0\nprotocol 1\npurpose spy",
         "join: bad purpose"},
        {"pellmore-lobby 1 accept\nmatch " + std::string(33, 'm'), "accept: bad match id"},
        // An address of the old direct link is no longer part of the answer.
        {"pellmore-lobby 1 accept\nmatch m1\naddress 10.0.0.1\nport 5000",
         "accept: a line too many"},
        {"pellmore-lobby 1 refuse\nmatch m1\nreason bored", "refuse: bad refusal reason"},
        {std::string(LobbyPayload::MaxText + 1, 'x'), "too long"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TLobbyPayload payload;
        std::string error;
        const bool read = DecodeLobbyPayload(c.Text, payload, error);
        // The single accepted candidate proves that IceWith's frame is good, so the refusals built
        // on it come from their candidates.
        if (c.Reason.empty()) {
            EXPECT_TRUE(read) << error;
        } else {
            EXPECT_FALSE(read);
            // The reason is searched for as a part of the message, so a case may leave out the
            // prefix naming the payload kind.
            EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
        }
    }
}

TEST(LobbyNickname, IsAPlayerName) {
    EXPECT_TRUE(IsLobbyNickname("Zed-9"));
    // 255 characters is the longest name accepted; one more is refused below, as are the empty
    // name, a space, an @ and bytes above 0x7F.
    EXPECT_TRUE(IsLobbyNickname(std::string(255, 'a')));
    EXPECT_FALSE(IsLobbyNickname(""));
    EXPECT_FALSE(IsLobbyNickname(std::string(256, 'a')));
    EXPECT_FALSE(IsLobbyNickname("two words"));
    EXPECT_FALSE(IsLobbyNickname("at@home"));
    EXPECT_FALSE(IsLobbyNickname("\xC8\xE2\xE0\xED"));
}

TEST(LobbyChat, ALineIsCleanedForShowing) {
    struct TCase {
        std::string Text;
        std::string Shown;
    };
    // Unwanted characters vanish without a space in their place, so "here", CR, LF, "bell" becomes
    // "herebell". This covers control characters, including two-byte U+0085, the direction marks
    // U+202E and U+2066, and the line separator U+2028. Malformed UTF-8 goes too: stray and
    // overlong bytes, a sequence cut short at the end, surrogates, and F4 90 80 80, which would be
    // U+110000, one past the last code point. Valid Cyrillic and emoji stay byte for byte.
    const std::vector<TCase> cases{
        {"gg, well played", "gg, well played"},
        {"tab\there\r\nbell\a del\x7f", "tabherebell del"},
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82!",
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82!"},
        {"c1\xC2\x85 control", "c1 control"},
        {"bad \xFF\xC0\xAF utf8 \xE2\x82", "bad  utf8 "},
        {"surrogate \xED\xA0\x80 out", "surrogate  out"},
        {"too high \xF4\x90\x80\x80.", "too high ."},
        {"rtl \xE2\x80\xAE trick \xE2\x81\xA6 too", "rtl  trick  too"},
        {"line\xE2\x80\xA8sep", "linesep"},
        {"emoji \xF0\x9F\x98\x80", "emoji \xF0\x9F\x98\x80"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(CleanChatLine(c.Text), c.Shown);
    }
}

TEST(LobbyChat, ALongLineIsCutBetweenCharacters) {
    EXPECT_EQ(CleanChatLine(std::string(LobbyPayload::MaxChatLine + 9, 'a')).size(),
              LobbyPayload::MaxChatLine);
    // Two-byte letters: the one that would cross the bound is left out whole.
    std::string cyrillic;
    // This makes twice MaxChatLine bytes, well past the bound.
    for (std::size_t i = 0; i < LobbyPayload::MaxChatLine; ++i) {
        cyrillic += "\xD0\x96";
    }
    // The leading one-byte letter shifts every two-byte letter to an odd offset, so one straddles
    // an even bound. With a bound of 10, four letters end at byte 9 and the fifth would end at 11,
    // leaving 9 bytes. An odd bound would be filled exactly and break the next check.
    const std::string a = CleanChatLine("a" + cyrillic);
    EXPECT_EQ(a.size(), LobbyPayload::MaxChatLine - 1);
    // Cleaning a cleaned line changes nothing; half a letter left at the end would be dropped as
    // malformed the second time.
    EXPECT_EQ(CleanChatLine(a), a);
}
