// sessionice_test.cpp: a network match whose link was made across routers (an ICE stream over
// 127.0.0.1, its descriptions handed over as the lobby would): the same greeting and lock-step
// as over TCP, beside the host's own port; and a link that finds no path tells the joiner why.
#include "battle/battle.h"
#include "net/session.h"
#include "platform/icelink.h"
#include "platform/rawclient.h"
#include "tests/net/iceend.h"
#include "tests/net/sessionsteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<TIceLink> Started(bool controlling) {
    auto link = std::make_unique<TIceLink>(NetProtocol::MaxMessage);
    std::string error;
    EXPECT_TRUE(link->Start(Loopback(controlling), error)) << error;
    EXPECT_TRUE(PumpUntil([&] { return link->LocalDescription().has_value(); }));
    return link;
}

// Both links gathered and told of each other, as the lobby's offers do.
void Trade(TIceLink& host, TIceLink& joiner) {
    std::string error;
    ASSERT_TRUE(host.SetRemote(*joiner.LocalDescription(), error)) << error;
    ASSERT_TRUE(joiner.SetRemote(*host.LocalDescription(), error)) << error;
}

} // namespace

// The host listens on its port as ever and takes the adopted link's greeting like a
// connection's; a stray on the port meanwhile changes nothing.
TEST(NetSessionIce, AMatchOverALinkAcrossRoutersPlaysInStep) {
    const auto art = LoadBattleArt(PELLMORE_GAME_DIR "/resource.txt");
    TBattle hostBattle(art, {}, 684, 320);
    TBattle joinBattle(art, {}, 684, 320);
    TNetSession host(Identity("Anna"));
    TNetSession joiner(Identity("Boris"));
    ASSERT_TRUE(host.Host(0));
    TRawClient stray;
    const std::string request = "GET / HTTP/1.0\r\n\r\n";
    stray.Connect("127.0.0.1", host.Port(),
                  {reinterpret_cast<const std::uint8_t*>(request.data()), request.size()}, false);
    std::unique_ptr<TIceLink> hostLink = Started(true);
    std::unique_ptr<TIceLink> joinLink = Started(false);
    Trade(*hostLink, *joinLink);
    host.Adopt(std::move(hostLink));
    joiner.JoinOver(std::move(joinLink));
    ASSERT_TRUE(Greeted(host, joiner));
    EXPECT_EQ(host.PeerName(), "Boris");
    EXPECT_EQ(joiner.PeerName(), "Anna");
    EXPECT_TRUE(joiner.HostAddress().empty());
    hostBattle.StartMatch(7);
    host.StartMatch(hostBattle).HostRound();
    TLockStep& joinMatch = joiner.StartMatch(joinBattle);
    PlayInStep(host, joiner, joinMatch, 300);
    EXPECT_EQ(host.StraysTurnedAway(), 1);

    // A watcher reached the same way sees the frames as played.
    TNetSession watcher(Identity("Gleb"));
    std::unique_ptr<TIceLink> feedLink = Started(true);
    std::unique_ptr<TIceLink> watchLink = Started(false);
    Trade(*feedLink, *watchLink);
    host.Adopt(std::move(feedLink));
    watcher.WatchOver(std::move(watchLink));
    ASSERT_TRUE(
        StepUntil([&] { return watcher.State() == TNetState::Connected; }, host, joiner, watcher));
    TBattle watchBattle(art, {}, 684, 320);
    TLockStep& seen = watcher.StartMatch(watchBattle);
    const std::uint32_t frames = host.Match()->Played() + 200;
    ASSERT_TRUE(StepUntil(
        [&] {
            host.Match()->AddLocal({raUp});
            return seen.Played() >= frames || Over(watcher);
        },
        host, joiner, watcher));
    ASSERT_EQ(watcher.Fault(), TNetFault::None) << watcher.FaultDetail();
    EXPECT_EQ(host.WatcherCount(), 1U);
    EXPECT_TRUE(
        std::equal(seen.Hashes().begin(), seen.Hashes().end(), host.Match()->Hashes().begin()));

    // Leaving over the link is heard at the other end as over TCP.
    joiner.Leave();
    ASSERT_TRUE(StepUntil([&] { return Over(host); }, host));
    EXPECT_EQ(host.Fault(), TNetFault::PeerLeft);
}

// The host's link went away before any check: the joiner's ends with the reason, the host still
// waits for an opponent, having heard nothing of it.
TEST(NetSessionIce, NoPathEndsTheJoinerWithWhyAndTheHostWaitsOn) {
    TNetSession host(Identity("Anna"));
    TNetSession joiner(Identity("Boris"));
    ASSERT_TRUE(host.Host(0));
    std::unique_ptr<TIceLink> hostLink = Started(true);
    std::unique_ptr<TIceLink> joinLink = Started(false);
    Trade(*hostLink, *joinLink);
    hostLink->Close();
    host.Adopt(std::move(hostLink));
    joiner.JoinOver(std::move(joinLink));
    ASSERT_TRUE(StepUntil([&] { return Over(joiner); }, host, joiner));
    EXPECT_EQ(joiner.Fault(), TNetFault::NoRelay) << joiner.FaultDetail();
    EXPECT_EQ(DescribeFault(joiner.Fault()),
              "no direct way to the host, and no TURN relay is configured");
    EXPECT_EQ(host.State(), TNetState::Waiting);
    EXPECT_EQ(host.StraysTurnedAway(), 0);
}
