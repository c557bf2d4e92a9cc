// session_test.cpp: two sessions over 127.0.0.1 greet, refuse each other for the right reason,
// turn a third player away, end cleanly, and carry a match whose battles stay the same.
#include "net/session.h"
#include "tests/net/sessionsteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

// Hosts and joiners run in one process as TNetSession objects joined over loopback. A test hosts
// first, reads the chosen port back and hands it to Join, then calls Frame on the sessions from
// the event loop until a condition holds. Greeted must succeed before a match is started or ended
// on purpose. The cases then read State, Fault and the counters, which are the sessions' own
// account of what happened.
TEST(NetSession, TheGreetingNamesEachPlayerToTheOther) {
    TNetSession host(Identity("Anna"));
    TNetSession joiner(Identity("Boris"));
    ASSERT_TRUE(host.Host(0));
    EXPECT_EQ(host.State(), TNetState::Waiting);
    EXPECT_NE(host.Port(), 0);
    joiner.Join("127.0.0.1", host.Port());
    EXPECT_EQ(joiner.State(), TNetState::Connecting);
    ASSERT_TRUE(Greeted(host, joiner));
    EXPECT_EQ(host.PeerName(), "Boris");
    EXPECT_EQ(joiner.PeerName(), "Anna");
    EXPECT_TRUE(host.IsHost());
    EXPECT_FALSE(joiner.IsHost());
}

namespace {

struct TMismatch {
    const char* Name;
    TNetIdentity Joiner;
    TNetFault Fault;
};

} // namespace

// The joiner is told why; the host turns it away as a stray and goes on waiting.
TEST(NetSession, AnotherVersionOrBuildIsRefusedAndTheHostWaitsOn) {
    // Identity defaults to version 1.0.0 and fingerprint 42, which the host keeps. Each case
    // changes one of the two, so the expected fault can come from that difference alone.
    const TMismatch cases[] = {
        {"another version", Identity("Boris", "1.0.1"), TNetFault::VersionDiffers},
        {"another build", Identity("Boris", "1.0.0", 43), TNetFault::FingerprintDiffers},
    };
    for (const TMismatch& c : cases) {
        SCOPED_TRACE(c.Name);
        TNetSession host(Identity("Anna"));
        TNetSession joiner(c.Joiner);
        ASSERT_TRUE(host.Host(0));
        joiner.Join("127.0.0.1", host.Port());
        // The two ends learn of the refusal in their own frames, so the wait needs both
        // conditions. Stopping once the joiner is over could read the host's counter before it
        // reaches 1.
        ASSERT_TRUE(
            StepUntil([&] { return Over(joiner) && host.StraysTurnedAway() == 1; }, host, joiner));
        EXPECT_EQ(joiner.Fault(), c.Fault);
        EXPECT_EQ(host.State(), TNetState::Waiting);
        EXPECT_NE(host.Port(), 0);
    }
}

TEST(NetSession, ASecondOpponentIsTurnedAwayAndTheMatchGoesOn) {
    TNetSession host(Identity("Anna"));
    TNetSession joiner(Identity("Boris"));
    TNetSession third(Identity("Vera"));
    ASSERT_TRUE(host.Host(0));
    joiner.Join("127.0.0.1", host.Port());
    ASSERT_TRUE(Greeted(host, joiner));
    third.Join("127.0.0.1", host.Port());
    // The host and the first joiner are stepped along with the third, so their match stays alive
    // while the refusal is under way.
    ASSERT_TRUE(StepUntil([&] { return Over(third); }, host, joiner, third));
    EXPECT_EQ(third.Fault(), TNetFault::MatchRunning);
    // Reading the notice clears it: one player turned away gives true once, then false.
    EXPECT_TRUE(host.TakeTurnedAway());
    EXPECT_FALSE(host.TakeTurnedAway());
    EXPECT_EQ(host.State(), TNetState::Connected);
    EXPECT_EQ(joiner.State(), TNetState::Connected);
}

// A peer whose game hangs sends nothing, not even the keep-alive: ten seconds of frames end it.
TEST(NetSession, SilenceEndsTheMatchAfterTenSecondsOfFrames) {
    TNetSession host(Identity("Anna"));
    TNetSession joiner(Identity("Boris"));
    ASSERT_TRUE(host.Host(0));
    joiner.Join("127.0.0.1", host.Port());
    ASSERT_TRUE(Greeted(host, joiner));
    std::int32_t frames = 0;
    // Only the host is stepped. The joiner object stays alive but gets no frames, so the host sees
    // silence and not a closed connection.
    ASSERT_TRUE(PumpUntil([&] {
        host.Frame(nullptr);
        ++frames;
        return Over(host);
    }));
    EXPECT_EQ(host.Fault(), TNetFault::Silence);
    // Counting starts after the greeting, so the bounds leave a little room: one frame fewer than
    // SilenceFrames, or up to five more.
    EXPECT_GE(frames, NetProtocol::SilenceFrames - 1);
    EXPECT_LE(frames, NetProtocol::SilenceFrames + 5);
}

TEST(NetSession, ThePeerLearnsWhyTheMatchEnded) {
    for (bool leaves : {true, false}) {
        SCOPED_TRACE(leaves ? "the joiner leaves" : "the joiner's game is gone");
        TNetSession host(Identity("Anna"));
        // Held by pointer so that one of the two cases can destroy the joiner in mid-match,
        // without a call to Leave.
        auto joiner = std::make_unique<TNetSession>(Identity("Boris"));
        ASSERT_TRUE(host.Host(0));
        joiner->Join("127.0.0.1", host.Port());
        ASSERT_TRUE(Greeted(host, *joiner));
        if (leaves) {
            joiner->Leave();
            EXPECT_EQ(joiner->State(), TNetState::Ended);
            EXPECT_EQ(joiner->Fault(), TNetFault::None);
        } else {
            joiner.reset();
        }
        ASSERT_TRUE(StepUntil([&] { return Over(host); }, host));
        EXPECT_EQ(host.Fault(), leaves ? TNetFault::PeerLeft : TNetFault::PeerClosed);
        EXPECT_EQ(host.Port(), 0);
    }
}

TEST(NetSession, NobodyAtTheAddressIsAFailedConnection) {
    TNetSession host(Identity("Anna"));
    ASSERT_TRUE(host.Host(0));
    // Kept before Leave, as the port is needed after the host has stopped listening on it.
    const std::uint16_t port = host.Port();
    host.Leave();
    TNetSession joiner(Identity("Boris"));
    joiner.Join("127.0.0.1", port);
    ASSERT_TRUE(StepUntil([&] { return Over(joiner); }, joiner));
    EXPECT_EQ(joiner.Fault(), TNetFault::ConnectFailed);
    EXPECT_EQ(DescribeFault(joiner.Fault()), "the connection was refused");
}

// The match's messages reach the battles through the sessions, even those that come before the
// joiner's battle is ready.
TEST(NetSession, AMatchOverTheSessionsKeepsBothBattlesTheSame) {
    const auto art = LoadBattleArt(PELLMORE_GAME_DIR "/resource.txt");
    TBattle hostBattle(art, {}, 684, 320);
    TBattle joinBattle(art, {}, 684, 320);
    TNetSession host(Identity("Anna"));
    TNetSession joiner(Identity("Boris"));
    ASSERT_TRUE(host.Host(0));
    joiner.Join("127.0.0.1", host.Port());
    ASSERT_TRUE(Greeted(host, joiner));
    hostBattle.StartMatch(7);
    host.StartMatch(hostBattle).HostRound();
    // The joiner's session is stepped but has no battle yet, so the messages of over 20 host
    // frames come in before StartMatch below. PlayInStep then joins the waiting round and compares
    // the hashes from the first frame on.
    ASSERT_TRUE(StepUntil([&] { return host.Match()->Played() > 20; }, host, joiner));
    TLockStep& joinMatch = joiner.StartMatch(joinBattle);
    PlayInStep(host, joiner, joinMatch, 200);
}
