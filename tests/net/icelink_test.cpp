// icelink_test.cpp: two ICE links in one process over 127.0.0.1, their descriptions handed over
// directly: connected on a direct path, messages both ways whole, an unfit description refused, a
// silent or hostile peer, and either end closing.
#include "platform/icelink.h"
#include "tests/net/iceend.h"
#include "tests/support/turnserver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Brings both ends up to the Connected event. Both must have gathered before either is told
// anything, because Tell reads the sender's local description, which exists only then. One end is
// controlling and the other is not, as ICE expects of a pair.
bool Connected(TIceEnd& host, TIceEnd& joiner) {
    if (!Gathered(host, Loopback(true)) || !Gathered(joiner, Loopback(false))) {
        return false;
    }
    Tell(host, joiner);
    Tell(joiner, host);
    // Both ends are polled in the same wait, since each has its own Connected event to collect.
    return PumpUntil([&] {
        host.Poll();
        joiner.Poll();
        return host.Has(TNetEventKind::Connected) && joiner.Has(TNetEventKind::Connected);
    });
}

} // namespace

TEST(IceLink, LoopbackConnectsDirectlyAndCarriesMessagesWhole) {
    // The default bound of 4096 would be too small for the message of 65000 bytes below.
    TIceEnd host(70000);
    TIceEnd joiner(70000);
    ASSERT_TRUE(Connected(host, joiner));
    for (const TIceEnd* end : {&host, &joiner}) {
        ASSERT_TRUE(end->Link.Path());
        EXPECT_EQ(end->Link.Path()->Local, TIceCandidateType::Host);
        EXPECT_EQ(end->Link.Path()->Remote, TIceCandidateType::Host);
        EXPECT_FALSE(end->Link.Path()->Relayed());
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the text begins with "direct".
        EXPECT_EQ(end->Find(TNetEventKind::Connected)->Text.rfind("direct", 0), 0U);
    }
    // More than the pseudo-TCP window holds, so that sending waits for room more than once.
    std::vector<TBytes> down{{1, 2, 3}, {}, TBytes(65000, 7)};
    for (int i = 0; i < 300; ++i) {
        // Lengths run 1, 8, 15 and so on and start over after 1996, since i * 7 is taken modulo
        // 2000 before the 1 is added. The fill byte wraps after 255. These 300 messages make
        // 286250 bytes in all.
        down.push_back(
            TBytes(static_cast<std::size_t>(1 + i * 7 % 2000), static_cast<std::uint8_t>(i)));
    }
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
        return joiner.Messages().size() == down.size() && host.Messages().size() == up.size();
    }));
    // Equality of the lists covers order, content and boundaries: the empty message has to arrive
    // as one of its own, not vanish between its neighbours.
    EXPECT_EQ(joiner.Messages(), down);
    EXPECT_EQ(host.Messages(), up);
}

// An unfit description changes nothing: the good one given after it still connects.
TEST(IceLink, AnUnfitDescriptionIsRefusedAndNothingOfItApplied) {
    TIceEnd host;
    TIceEnd joiner;
    ASSERT_TRUE(Gathered(host, Loopback(true)));
    ASSERT_TRUE(Gathered(joiner, Loopback(false)));
    // The candidates copied from the joiner stay good and only the added one is bad, so the whole
    // description has to be refused for its last entry.
    TIceDescription spoilt = *joiner.Link.LocalDescription();
    spoilt.Candidates.push_back(spoilt.Candidates.front());
    spoilt.Candidates.back().Address = "127.0.0.1.5";
    std::string error;
    EXPECT_FALSE(host.Link.SetRemote(spoilt, error));
    EXPECT_NE(error.find("address"), std::string::npos) << error;
    Tell(joiner, host);
    // A link takes one remote description. Even the same one is refused the second time, with a
    // different error from that for the bad address.
    EXPECT_FALSE(host.Link.SetRemote(*joiner.Link.LocalDescription(), error));
    EXPECT_NE(error.find("already"), std::string::npos) << error;
    Tell(host, joiner);
    EXPECT_TRUE(PumpUntil([&] {
        host.Poll();
        joiner.Poll();
        return host.Has(TNetEventKind::Connected) && joiner.Has(TNetEventKind::Connected);
    }));
}

TEST(IceLink, UnusableSettingsAreRefusedAtTheStart) {
    struct TCase {
        const char* Name;
        // Each function spoils settings that are otherwise usable, so the error must come from
        // that one change. Lambdas without captures convert to this plain function pointer.
        void (*Spoil)(TIceSettings&);
        const char* Said;
    };
    const TCase cases[] = {
        {"STUN port 0",
         [](TIceSettings& s) {
             s.StunHost = "127.0.0.1";
             s.StunPort = 0;
         },
         "STUN"},
        {"TURN without a user", [](TIceSettings& s) { s.TurnHost = "127.0.0.1"; }, "user name"},
        {"relay only without TURN", [](TIceSettings& s) { s.RelayOnly = true; }, "no TURN"},
        {"local address a name", [](TIceSettings& s) { s.LocalAddress = "localhost"; },
         "local address"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TIceEnd end;
        TIceSettings settings = Loopback(true);
        c.Spoil(settings);
        std::string error;
        // These mistakes are reported at once by the return value and the error text; no polling
        // is needed to learn of them.
        EXPECT_FALSE(end.Link.Start(settings, error));
        EXPECT_NE(error.find(c.Said), std::string::npos) << error;
    }
}

// The peer posted its description and then went away: the checks run out and say why.
TEST(IceLink, APeerThatNeverAnswersFailsAndSaysWhy) {
    TIceEnd host;
    TIceEnd gone;
    ASSERT_TRUE(Gathered(host, Loopback(true)));
    ASSERT_TRUE(Gathered(gone, Loopback(false)));
    // Copied before the link is closed, so that the host is given a description that was real but
    // has nobody behind it any more.
    const TIceDescription posted = *gone.Link.LocalDescription();
    gone.Link.Close();
    std::string error;
    ASSERT_TRUE(host.Link.SetRemote(posted, error)) << error;
    ASSERT_TRUE(PumpUntil([&] {
        host.Poll();
        return host.Has(TNetEventKind::Failed);
    }));
    const std::string why = host.Find(TNetEventKind::Failed)->Text;
    EXPECT_NE(why.find("no path"), std::string::npos) << why;
    EXPECT_NE(why.find("no TURN relay is configured"), std::string::npos) << why;
    // Besides the text for a person there is a kind of trouble for code to act on; with no TURN
    // server in the settings it is NoRelay.
    EXPECT_EQ(host.Find(TNetEventKind::Failed)->Trouble, TLinkTrouble::NoRelay);
    EXPECT_FALSE(host.Has(TNetEventKind::Connected));
    EXPECT_FALSE(host.Link.Path());
}

TEST(IceLink, AMessageLongerThanTheBoundClosesTheLinkAtBothEnds) {
    TIceEnd host(4096);
    TIceEnd joiner(100);
    ASSERT_TRUE(Connected(host, joiner));
    // One byte more than the joiner takes, but well within the host's own bound of 4096. It is the
    // receiver's bound that ends the link, and the message is not delivered even in part.
    host.Link.Send(TBytes(101, 1));
    ASSERT_TRUE(PumpUntil([&] {
        host.Poll();
        joiner.Poll();
        return host.Has(TNetEventKind::Closed) && joiner.Has(TNetEventKind::Closed);
    }));
    EXPECT_NE(joiner.Find(TNetEventKind::Closed)->Text.find("longer than 100"), std::string::npos);
    EXPECT_TRUE(joiner.Messages().empty());
}

TEST(IceLink, EitherEndClosingIsToldToTheOtherAfterItsFarewell) {
    for (bool hostCloses : {true, false}) {
        SCOPED_TRACE(hostCloses ? "the host closes" : "the joiner closes");
        TIceEnd host;
        TIceEnd joiner;
        ASSERT_TRUE(Connected(host, joiner));
        TIceEnd& closer = hostCloses ? host : joiner;
        TIceEnd& other = hostCloses ? joiner : host;
        // A farewell sent just before closing still arrives, before the end.
        closer.Link.Send(TBytes{42});
        closer.Link.Close();
        // Only the other end is polled here; the closer's events are left for the check at the
        // end.
        ASSERT_TRUE(PumpUntil([&] {
            other.Poll();
            return other.Has(TNetEventKind::Closed);
        }));
        EXPECT_EQ(other.Messages(), std::vector<TBytes>{TBytes{42}});
        // Closed has to be the last event, so whoever stops reading at it has already seen the
        // farewell.
        EXPECT_EQ(other.Events.back().Kind, TNetEventKind::Closed);
        closer.Poll();
        // The end that closes gets no Closed event for its own call: all it ever reported is the
        // Connected from the setup.
        EXPECT_TRUE(closer.Events.size() == 1 && closer.Has(TNetEventKind::Connected));
    }
}

namespace {

// Through the test's own coturn, by name, as a player's settings name it.
TIceSettings ThroughRelay(const TTurnServer& turn, const std::string& password) {
    // Based on the settings of the end that is not controlling; a host using these has to set
    // Controlling itself.
    TIceSettings settings = Loopback(false);
    settings.TurnHost = "localhost";
    settings.TurnPort = turn.ListeningPort();
    settings.TurnUser = TTurnServer::User;
    settings.TurnPassword = password;
    settings.RelayOnly = true;
    return settings;
}

} // namespace

// An end that offers only the relay sends every byte of its own through the TURN server: the
// joiner alone, or both ends.
TEST(IceLinkRelay, EndsBehindTheRelayAloneConnectsThroughIt) {
    TTurnServer turn;
    ASSERT_TRUE(turn.Started());
    for (bool bothRelayed : {false, true}) {
        SCOPED_TRACE(bothRelayed ? "both ends relayed" : "the joiner relayed");
        TIceEnd host;
        TIceEnd joiner;
        TIceSettings hostSettings = ThroughRelay(turn, TTurnServer::Password);
        hostSettings.Controlling = true;
        // In the first round the host offers its loopback address and only the joiner is relayed;
        // in the second both are.
        ASSERT_TRUE(Gathered(host, bothRelayed ? hostSettings : Loopback(true)));
        ASSERT_TRUE(Gathered(joiner, ThroughRelay(turn, TTurnServer::Password)));
        const TIceDescription offered = *joiner.Link.LocalDescription();
        // RelayOnly has to keep the host candidates out of the description itself, or the peer
        // could still try a direct path.
        for (const TIceCandidate& c : offered.Candidates) {
            EXPECT_EQ(c.Type, TIceCandidateType::Relayed) << FormatIceCandidate(c);
        }
        Tell(host, joiner);
        Tell(joiner, host);
        ASSERT_TRUE(PumpUntil([&] {
            host.Poll();
            joiner.Poll();
            return host.Has(TNetEventKind::Connected) && joiner.Has(TNetEventKind::Connected);
        }));
        EXPECT_EQ(joiner.Link.Path()->Local, TIceCandidateType::Relayed);
        EXPECT_EQ(host.Link.Path()->Remote, TIceCandidateType::Relayed);
        // Compares two truth values: the host's own side is relayed in the second round and must
        // not be in the first. Its view of the joiner is relayed in both.
        EXPECT_EQ(host.Link.Path()->Local == TIceCandidateType::Relayed, bothRelayed);
        EXPECT_EQ(host.Find(TNetEventKind::Connected)->Text.rfind("through the TURN relay", 0), 0U);
        const std::vector<TBytes> down{{1, 2, 3}, TBytes(3000, 5)};
        // An empty message comes last, and it too must cross the relay as a message.
        const std::vector<TBytes> up{TBytes(2000, 6), {}};
        for (const TBytes& message : down) {
            host.Link.Send(message);
        }
        for (const TBytes& message : up) {
            joiner.Link.Send(message);
        }
        ASSERT_TRUE(PumpUntil([&] {
            host.Poll();
            joiner.Poll();
            return joiner.Messages().size() == down.size() && host.Messages().size() == up.size();
        }));
        EXPECT_EQ(joiner.Messages(), down);
        EXPECT_EQ(host.Messages(), up);
    }
}

TEST(IceLinkRelay, AWrongTurnPasswordFailsAndSaysSo) {
    TTurnServer turn;
    ASSERT_TRUE(turn.Started());
    TIceEnd joiner;
    std::string error;
    // The start succeeds, because a wrong password shows only once the server has answered; the
    // failure comes later as an event.
    ASSERT_TRUE(joiner.Link.Start(ThroughRelay(turn, "not-the-password"), error)) << error;
    ASSERT_TRUE(PumpUntil([&] {
        joiner.Poll();
        return joiner.Has(TNetEventKind::Failed);
    }));
    const std::string why = joiner.Find(TNetEventKind::Failed)->Text;
    EXPECT_NE(why.find("refused the credentials"), std::string::npos) << why;
    // RelayRefused sets this apart from NoRelay, where no relay was configured at all.
    EXPECT_EQ(joiner.Find(TNetEventKind::Failed)->Trouble, TLinkTrouble::RelayRefused);
    // With RelayOnly set, a refused relay leaves no candidate to offer, so there is no description
    // to send.
    EXPECT_FALSE(joiner.Link.LocalDescription());
}
