// netlink_test.cpp: the link over 127.0.0.1: messages both ways, one peer only, a port that goes
// with the link, and the hostile or missing peer.
#include "platform/netlink.h"
#include "platform/rawclient.h"
#include "tests/net/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// A link with everything it reported so far.
struct TLinkEnd {
    // The comma expression makes the application object before Link is built, since members are
    // initialised ahead of the constructor body.
    explicit TLinkEnd(std::size_t maxMessage = 4096)
        : Link((MakeGuiApplicationIfMissing(), maxMessage)) {}

    TNetLink Link;
    std::vector<TNetEvent> Events;

    // Takes what the link has reported since the last call and adds it to Events. Nothing is ever
    // dropped from there, so Has and Messages speak of the link's whole life, not of the latest
    // poll.
    void Poll() {
        for (TNetEvent& event : Link.Poll()) {
            Events.push_back(std::move(event));
        }
    }
    bool Has(TNetEventKind kind) const {
        return std::any_of(Events.begin(), Events.end(),
                           [kind](const TNetEvent& e) { return e.Kind == kind; });
    }
    std::vector<TBytes> Messages() const {
        std::vector<TBytes> messages;
        for (const TNetEvent& event : Events) {
            if (event.Kind == TNetEventKind::Message) {
                messages.push_back(event.Bytes);
            }
        }
        return messages;
    }
};

// Port 0 lets the system pick a free port, so tests never fight over a fixed number; the caller
// passes the returned one to Connect. The check is an EXPECT because ASSERT cannot be used in a
// function that returns a value.
std::uint16_t Listen(TLinkEnd& host) {
    std::string error;
    EXPECT_TRUE(host.Link.Listen(0, error)) << error;
    return host.Link.ListeningPort();
}

// Both ends live on this one thread, so each step polls both. Either end may report its connection
// first, and the wait ends only when both have.
bool Connected(TLinkEnd& host, TLinkEnd& joiner) {
    return PumpUntil([&] {
        host.Poll();
        joiner.Poll();
        return host.Has(TNetEventKind::Connected) && joiner.Has(TNetEventKind::Connected);
    });
}

} // namespace

TEST(NetLink, MessagesGoBothWaysWhole) {
    TLinkEnd host;
    TLinkEnd joiner;
    joiner.Link.Connect("127.0.0.1", Listen(host));
    ASSERT_TRUE(Connected(host, joiner));
    // The empty message must arrive as a message of its own, and the 4000 bytes stay just under
    // the default limit of 4096.
    const std::vector<TBytes> down{{1, 2, 3}, {}, TBytes(4000, 7)};
    const std::vector<TBytes> up{TBytes(2500, 9), {4}};
    for (const TBytes& message : down) {
        host.Link.Send(message);
    }
    for (const TBytes& message : up) {
        joiner.Link.Send(message);
    }
    ASSERT_TRUE(PumpUntil([&] {
        host.Poll();
        joiner.Poll();
        // Counting is enough to stop the wait; the contents and their order are compared
        // afterwards.
        return joiner.Messages().size() == down.size() && host.Messages().size() == up.size();
    }));
    EXPECT_EQ(joiner.Messages(), down);
    EXPECT_EQ(host.Messages(), up);
}

TEST(NetLink, ASecondJoinerGetsTheBusyReplyAndTheFirstStays) {
    TLinkEnd host;
    TLinkEnd first;
    TLinkEnd second;
    host.Link.SetBusyReply(TBytes{9, 9});
    const std::uint16_t port = Listen(host);
    first.Link.Connect("127.0.0.1", port);
    ASSERT_TRUE(Connected(host, first));
    second.Link.Connect("127.0.0.1", port);
    ASSERT_TRUE(PumpUntil([&] {
        host.Poll();
        second.Poll();
        return host.Has(TNetEventKind::TurnedAway) && second.Has(TNetEventKind::Closed);
    }));
    // The reply reaches the second joiner as one ordinary message before its link closes.
    EXPECT_EQ(second.Messages(), std::vector<TBytes>{TBytes({9, 9})});
    first.Link.Send(TBytes{5});
    ASSERT_TRUE(PumpUntil([&] {
        host.Poll();
        return !host.Messages().empty();
    }));
    // Has searches every event since the start, so this also shows that turning the second joiner
    // away was not reported as a close of the first link.
    EXPECT_FALSE(host.Has(TNetEventKind::Closed));
}

// The port closes with the link, whichever end closes it, and nobody is there to connect to.
TEST(NetLink, ThePortGoesWithTheLinkAndAJoinerFindsNobody) {
    for (bool hostCloses : {true, false}) {
        SCOPED_TRACE(hostCloses ? "the host closes" : "the joiner closes");
        TLinkEnd host;
        TLinkEnd joiner;
        // Kept in a variable because ListeningPort gives 0 once the link is closed, and the late
        // joiner still needs the old number.
        const std::uint16_t port = Listen(host);
        joiner.Link.Connect("127.0.0.1", port);
        ASSERT_TRUE(Connected(host, joiner));
        if (hostCloses) {
            host.Link.Close();
        } else {
            joiner.Link.Close();
            // The host learns of the joiner's close only through the event loop, so its port is
            // checked after the Closed event. When the host closes by itself there is nothing to
            // wait for.
            ASSERT_TRUE(PumpUntil([&] {
                host.Poll();
                return host.Has(TNetEventKind::Closed);
            }));
        }
        EXPECT_EQ(host.Link.ListeningPort(), 0);
        TLinkEnd late;
        late.Link.Connect("127.0.0.1", port);
        ASSERT_TRUE(PumpUntil([&] {
            late.Poll();
            return late.Has(TNetEventKind::Failed);
        }));
        EXPECT_FALSE(late.Events.back().Text.empty());
        EXPECT_FALSE(late.Has(TNetEventKind::Connected));
    }
}

TEST(NetLink, AMessageLongerThanTheLimitClosesTheLink) {
    // Only the host has the limit of 16; the joiner keeps 4096, so its 17 bytes are too long for
    // the receiver alone.
    TLinkEnd host(16);
    TLinkEnd joiner;
    joiner.Link.Connect("127.0.0.1", Listen(host));
    ASSERT_TRUE(Connected(host, joiner));
    joiner.Link.Send(TBytes(17, 1));
    ASSERT_TRUE(PumpUntil([&] {
        host.Poll();
        joiner.Poll();
        return host.Has(TNetEventKind::Closed) && joiner.Has(TNetEventKind::Closed);
    }));
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_NE(host.Events.back().Text.find("longer"), std::string::npos);
}

// A candidate that reads nothing is let go once the bytes waiting for it pass the limit; the host
// never waits on it.
TEST(NetLink, ACandidateThatReadsNothingIsClosedAtTheSendLimit) {
    TLinkEnd host(64 * 1024);
    const std::uint16_t port = Listen(host);
    host.Link.SetCandidateLimit(2);
    constexpr std::size_t Limit = 256 * 1024;
    host.Link.SetSendLimit(Limit);
    TRawClient stalled;
    stalled.Connect("127.0.0.1", port, {}, false);
    ASSERT_TRUE(PumpUntil([&] {
        host.Poll();
        return host.Has(TNetEventKind::Candidate);
    }));
    // The wait stopped at the poll that brought the candidate, so its event is the last one.
    const std::int32_t id = host.Events.back().Candidate;
    const TBytes chunk(32 * 1024, 5);
    std::size_t sent = 0;
    // Each step queues 32 KiB more, so eight chunks would reach the 256 KiB limit if the system
    // took none of them.
    ASSERT_TRUE(PumpUntil([&] {
        host.Link.SendTo(id, chunk);
        sent += chunk.size();
        host.Poll();
        return host.Has(TNetEventKind::Closed);
    }));
    EXPECT_EQ(host.Events.back().Candidate, id);
    // The system's buffers take a few megabytes before anything waits in the game.
    EXPECT_LT(sent, 64u * 1024 * 1024);
}
