// protocol_test.cpp: every message comes back as it was sent, and bytes no game sends are refused
// with a reason; the stream of length-prefixed messages is cut back into messages.
#include "net/protocol.h"
#include "platform/framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// A fixed start for the samples, with negative and fractional values so that signs and fractions
// pass through the encoding too.
TRoundStart SomeStart() {
    TRoundStart start;
    start.Seed = 77;
    start.GameRound = 3;
    start.Ammo = {-1, 5, 2, 0};
    start.Available = {1, 1, 1, 0};
    start.PlayerBarrel = 0.5;
    start.Wind = -1.25;
    return start;
}

// Round 2, frame 99, with one event that has no coordinates and one that has them, the first of
// these negative.
TInput SomeInput() {
    TInput input{2, 99, {}};
    input.Events.Add({raFire});
    input.Events.Add({raClick, -3, 310});
    return input;
}

TBytes Encoded(const TMessage& message) {
    return EncodeMessage(message);
}

} // namespace

TEST(NetProtocol, EveryKindComesBackAsItWasSent) {
    const std::vector<TMessage> messages{
        THello{NetProtocol::Version, "1.0.0", ReplayFormat::Version, "Zed-9", 0x0123456789abcdef,
               TGreetPurpose::Rejoin, 0x1122334455667788},
        TRefuse{TRefuseReason::WatchersFull},
        TRoundStartMessage{4, ZeroFrameReplay(SomeStart(), "1.0.0")},
        SomeInput(),
        THashMessage{1, 35, 0xfedcba9876543210},
        TBye{TNetFault::FellBehind},
        TAlive{},
        TMatchSoFar{3, 1200, {2, 0}, "Anna", "Bob"},
        TPlayedFrame{3, 1199, SomeInput().Events, 0x0102030405060708},
    };
    for (const TMessage& message : messages) {
        SCOPED_TRACE(message.index());
        const TBytes bytes = EncodeMessage(message);
        // DecodeMessage refuses anything longer than MaxMessage, so a sample above it could never
        // come back.
        ASSERT_LE(bytes.size(), NetProtocol::MaxMessage);
        TMessage back;
        std::string error;
        ASSERT_TRUE(DecodeMessage(bytes, back, error)) << error;
        ASSERT_EQ(back.index(), message.index());
        // Each decoded message writes the very same bytes again.
        EXPECT_EQ(EncodeMessage(back), bytes);
    }
    // Equal bytes would not show a field that the encoder leaves out, so one input is also checked
    // value by value, down to the sign of -3.
    TMessage back;
    std::string error;
    ASSERT_TRUE(DecodeMessage(Encoded(SomeInput()), back, error));
    const TInput& input = std::get<TInput>(back);
    EXPECT_EQ(input.Frame, 99u);
    ASSERT_EQ(input.Events.Count, 2);
    EXPECT_EQ(input.Events.Items[1], (TReplayEvent{raClick, -3, 310}));
}

TEST(NetProtocol, AHelloOfAnotherProtocolDecodesToItsVersionAlone) {
    // Kind 1, then protocol 9 in two bytes, low byte first. The letters after it are no valid
    // hello, so decoding succeeds only if it stops at the version.
    const TBytes bytes{1, 9, 0, 'a', 'n', 'y', 't', 'h', 'i', 'n', 'g'};
    TMessage back;
    std::string error;
    ASSERT_TRUE(DecodeMessage(bytes, back, error)) << error;
    EXPECT_EQ(std::get<THello>(back).Protocol, 9);
}

namespace {

struct TBadBytes {
    const char* Name;
    TBytes Bytes;
    const char* Reason; // a part of the one-line reason
};

// The bytes come by value here and in the two helpers below, so one good sample serves many cases
// unchanged. The index is not checked and must lie inside the message.
TBytes With(TBytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// The drop must not exceed the size, or the unsigned subtraction wraps round to a huge length.
TBytes Cut(TBytes bytes, std::size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
}

TBytes Plus(TBytes bytes, std::uint8_t extra) {
    bytes.push_back(extra);
    return bytes;
}

} // namespace

TEST(NetProtocol, BytesNoGameSendsAreRefusedWithAReason) {
    // The cases below patch this by offset: the kind at 0, the protocol at 1, the length of the
    // game version at 3 and its text at 4 to 6, the replay format at 7, the length of the name at
    // 9 and its letters at 10 and 11, an eight-byte number at 12, the purpose at 20 and the
    // eight-byte token at 21. A longer version or name here would shift every offset after it.
    const TBytes hello =
        Encoded(THello{NetProtocol::Version, "1.0", ReplayFormat::Version, "ab", 7});
    // The round starts at byte 1, the count of events is byte 9 and the first action is byte 10.
    const TBytes input = Encoded(SomeInput());
    const TBytes start = Encoded(TRoundStartMessage{1, ZeroFrameReplay(SomeStart(), "1.0")});
    // A round start must carry a replay without frames; this one claims a frame and is otherwise
    // built like the good one.
    TReplay withFrames = ZeroFrameReplay(SomeStart(), "1.0");
    withFrames.Frames = 1;
    withFrames.Runs[0].Frames = 2;
    // An input of round 1, frame 0, with a count of 17. The seventeen actions really follow, so
    // the refusal comes from the count and not from missing bytes.
    TBytes tooManyEvents{4, 1, 0, 0, 0, 0, 0, 0, 0, 17};
    tooManyEvents.insert(tooManyEvents.end(), 17, raFire);
    // Each case spoils one thing and names the reason expected for it, so a message refused for
    // some other fault fails the test. A name length of 200, for example, runs past the end of the
    // hello and must be reported as a bad player name.
    const std::vector<TBadBytes> cases{
        {"nothing", {}, "empty"},
        {"an unknown kind", {10}, "unknown message kind"},
        {"a kind of code 0", {0}, "unknown message kind"},
        {"too long", TBytes(NetProtocol::MaxMessage + 1, 7), "longer"},
        {"a hello cut short", Cut(hello, 3), "breaks off"},
        {"an empty game version", With(hello, 3, 0), "game version"},
        {"a control character in the name", With(hello, 10, 9), "player name"},
        {"a name longer than its bytes", With(hello, 9, 200), "player name"},
        {"bytes after a hello", Plus(hello, 0), "bytes after"},
        {"an unknown refusal", {2, 6}, "unknown reason"},
        {"an unknown purpose", With(hello, 20, 3), "unknown purpose"},
        {"a hello without its token", Cut(hello, 8), "breaks off"},
        {"a match so far of round 0", Encoded(TMatchSoFar{0, 0, {}, "a", "b"}), "bad round"},
        {"a round so far longer than any",
         Encoded(TMatchSoFar{1, NetProtocol::MaxRoundFrames + 1, {}, "a", "b"}), "frames"},
        {"a match so far without names", Cut(Encoded(TMatchSoFar{1, 0, {}, "a", "b"}), 2),
         "player name"},
        {"a played frame cut short", Cut(Encoded(TPlayedFrame{1, 0, {}, 9}), 1), "breaks off"},
        {"an unknown farewell", {6, 0}, "unknown reason"},
        {"an input of round 0", With(input, 1, 0), "bad round"},
        {"seventeen events", tooManyEvents, "too many events"},
        {"an unknown action", With(input, 10, 9), "unknown action"},
        {"an input cut short", Cut(input, 1), "breaks off"},
        {"a hash cut short", Cut(Encoded(THashMessage{1, 35, 5}), 1), "short"},
        {"a damaged round start", With(start, start.size() - 1, 0xEE), "round start"},
        {"a round start with frames", Encoded(TRoundStartMessage{1, withFrames}), "holds frames"},
    };
    for (const TBadBytes& c : cases) {
        SCOPED_TRACE(c.Name);
        TMessage back;
        std::string error;
        EXPECT_FALSE(DecodeMessage(c.Bytes, back, error));
        EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
        // The reason must stay on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(Framing, MessagesComeBackWhateverPiecesTheStreamArrivesIn) {
    // An empty message between two others shows that a length of 0 still yields a message, and 300
    // is a length that does not fit in one byte.
    const std::vector<TBytes> messages{{1, 2, 3}, {}, TBytes(300, 9)};
    TBytes stream;
    for (const TBytes& message : messages) {
        const TBytes framed = FrameMessage(message);
        stream.insert(stream.end(), framed.begin(), framed.end());
    }
    // Single bytes split even the length prefix, pieces of five straddle the borders between
    // messages, and the whole stream brings all three at once.
    for (std::size_t piece : {std::size_t{1}, std::size_t{5}, stream.size()}) {
        SCOPED_TRACE(piece);
        TFrameReader reader(1000);
        std::vector<TBytes> read;
        TBytes message;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            // The last piece may be shorter than the others, and subspan must not reach past the
            // end.
            reader.Feed(std::span(stream).subspan(at, std::min(piece, stream.size() - at)));
            // One piece can complete several messages, so the reader is drained before it is fed
            // again; any other result means that it needs more bytes.
            while (reader.Next(message) == TFrameReader::TResult::Message) {
                read.push_back(message);
            }
        }
        EXPECT_EQ(read, messages);
    }
}

TEST(Framing, ALengthAboveTheLimitBreaksTheStreamForGood) {
    TFrameReader reader(16);
    const TBytes framed = FrameMessage(TBytes(17, 1));
    // Only the first four bytes go in, none of the 17 that follow, so the length alone is enough
    // for the refusal.
    reader.Feed(std::span(framed).first(4));
    TBytes message;
    EXPECT_EQ(reader.Next(message), TFrameReader::TResult::TooLong);
    // A good message does not mend the stream: after a refused length the reader cannot tell where
    // the next message begins, so it keeps answering TooLong.
    reader.Feed(FrameMessage(TBytes(3, 1)));
    EXPECT_EQ(reader.Next(message), TFrameReader::TResult::TooLong);
}
