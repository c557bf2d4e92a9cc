// rejoin_test.cpp: network matches over 127.0.0.1 whose link breaks: the match waits, the joiner
// comes back by itself or as a game started again, and the match goes on in step; and people who
// watch a match.
#include "battle/battle.h"
#include "net/session.h"
#include "platform/framing.h"
#include "platform/rawclient.h"
#include "tests/net/sessionsteps.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::shared_ptr<const TBattleArt> Art() {
    static const std::shared_ptr<const TBattleArt> art =
        LoadBattleArt(PELLMORE_GAME_DIR "/resource.txt");
    return art;
}

// A host and its opponent greeted, each on its own battle, the match begun.
struct TNetMatch {
    TBattle HostBattle{Art(), {}, 684, 320};
    TBattle JoinBattle{Art(), {}, 684, 320};
    TNetSession Host{Identity("Anna")};
    std::unique_ptr<TNetSession> Joiner = std::make_unique<TNetSession>(Identity("Boris"));

    void Begin() {
        ASSERT_TRUE(Host.Host(0));
        Joiner->Join("127.0.0.1", Host.Port());
        ASSERT_TRUE(Greeted(Host, *Joiner));
        HostBattle.StartMatch(7);
        Host.StartMatch(HostBattle).HostRound();
        Joiner->StartMatch(JoinBattle);
        PlayInStep(Host, *Joiner, *Joiner->Match(), 200);
    }
};

} // namespace

// A joiner's game that ended (its session and lock-step gone) is started again and goes back to
// the match with its token: it plays the round again from its start and the match goes on in step.
TEST(NetRejoin, AJoinerWhoseGameEndedComesBackAndTheMatchPlaysOn) {
    TNetMatch match;
    ASSERT_NO_FATAL_FAILURE(match.Begin());
    const std::uint64_t token = match.Joiner->Token();
    match.Joiner.reset();
    ASSERT_TRUE(StepUntil([&] { return match.Host.State() == TNetState::Held; }, match.Host));
    EXPECT_EQ(match.Host.SecondsToReturn(), 60);
    const std::uint32_t where = match.Host.Match()->Played();

    // Someone else who only knows the address and the name cannot take the place.
    TNetSession stranger(Identity("Boris"));
    stranger.Rejoin("127.0.0.1", match.Host.Port(), token + 1);
    ASSERT_TRUE(StepUntil([&] { return Over(stranger); }, match.Host, stranger));
    EXPECT_EQ(stranger.Fault(), TNetFault::NoSuchMatch);

    TNetSession again(Identity("Boris"));
    again.Rejoin("127.0.0.1", match.Host.Port(), token);
    ASSERT_TRUE(Greeted(match.Host, again));
    TBattle battle(Art(), {}, 684, 320);
    TLockStep& lock = again.StartMatch(battle);
    ASSERT_TRUE(StepUntil([&] { return lock.Played() >= where; }, match.Host, again));
    EXPECT_TRUE(lock.TakeRestarted());
    ASSERT_NE(again.SoFar(), nullptr);
    EXPECT_EQ(again.SoFar()->LeftName, "Anna");
    EXPECT_EQ(again.SoFar()->RightName, "Boris");
    PlayInStep(match.Host, again, lock, where + 300);
}

// A joiner that hears nothing for ten seconds holds the match too, dials the host again by itself
// and goes on from where the host stood.
TEST(NetRejoin, ALinkThatFellSilentComesBackByItself) {
    TNetMatch match;
    ASSERT_NO_FATAL_FAILURE(match.Begin());
    // The joiner's machine sleeps: only the host's frames run.
    ASSERT_TRUE(StepUntil([&] { return match.Host.State() == TNetState::Held; }, match.Host));
    const std::uint32_t where = match.Host.Match()->Played();
    ASSERT_TRUE(StepUntil(
        [&] {
            return match.Joiner->Match()->Played() >= where &&
                   match.Host.State() == TNetState::Connected;
        },
        match.Host, *match.Joiner));
    EXPECT_EQ(match.Joiner->State(), TNetState::Connected);
    EXPECT_TRUE(match.Joiner->Match()->TakeRestarted());
    PlayInStep(match.Host, *match.Joiner, *match.Joiner->Match(), where + 300);
}

// Past the time set, the match ends as a lost link always did.
TEST(NetRejoin, NobodyBackInTimeEndsTheMatch) {
    TNetMatch match;
    match.Host.SetRejoinWait(1);
    ASSERT_NO_FATAL_FAILURE(match.Begin());
    match.Joiner.reset();
    std::int32_t frames = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            ++frames;
            return Over(match.Host);
        },
        match.Host));
    EXPECT_EQ(match.Host.Fault(), TNetFault::PeerClosed);
    EXPECT_GE(frames, NetProtocol::FramesPerSecond);
}

// Watchers come mid-match and play what the players played; one more than the host takes is
// refused, and one that stalls costs the players nothing.
TEST(NetWatch, WatchersSeeTheMatchAsPlayedAndCostThePlayersNothing) {
    TNetMatch match;
    match.Host.SetWatcherLimit(2);
    ASSERT_NO_FATAL_FAILURE(match.Begin());
    TRawClient stalled;
    THello watch{NetProtocol::Version, "1.0.0", ReplayFormat::Version, "Vera", 42,
                 TGreetPurpose::Watch, 0};
    stalled.Connect("127.0.0.1", match.Host.Port(), FrameMessage(EncodeMessage(watch)), false);
    TNetSession watcher(Identity("Gleb"));
    watcher.Watch("127.0.0.1", match.Host.Port());
    ASSERT_TRUE(StepUntil(
        [&] { return watcher.State() == TNetState::Connected && match.Host.WatcherCount() == 2; },
        match.Host, *match.Joiner, watcher));
    TNetSession late(Identity("Dina"));
    late.Watch("127.0.0.1", match.Host.Port());
    ASSERT_TRUE(StepUntil([&] { return Over(late); }, match.Host, *match.Joiner, late));
    EXPECT_EQ(late.Fault(), TNetFault::WatchersFull);

    TBattle battle(Art(), {}, 684, 320);
    TLockStep& seen = watcher.StartMatch(battle);
    const std::uint32_t frames = match.Host.Match()->Played() + 300;
    ASSERT_TRUE(StepUntil(
        [&] {
            match.Host.Match()->AddLocal({raUp});
            if (match.Joiner->Match()->RoundWaiting()) {
                match.Joiner->Match()->JoinRound();
            }
            return seen.Played() >= frames || Over(watcher);
        },
        match.Host, *match.Joiner, watcher));
    ASSERT_EQ(watcher.Fault(), TNetFault::None) << watcher.FaultDetail();
    EXPECT_TRUE(std::equal(seen.Hashes().begin(), seen.Hashes().end(),
                           match.Host.Match()->Hashes().begin()));
    EXPECT_EQ(watcher.SoFar()->LeftName, "Anna");
    EXPECT_TRUE(seen.TakeOutgoing().empty());
    EXPECT_EQ(match.Joiner->Fault(), TNetFault::None);
    watcher.Leave();
    ASSERT_TRUE(StepUntil([&] { return match.Host.WatcherCount() == 1; }, match.Host));
}

// A player who leaves is not taken for a lost link, even when the game drops its session at once.
TEST(NetRejoin, AFarewellArrivesThoughTheLeavingGameDropsItsSessionAtOnce) {
    TNetMatch match;
    ASSERT_NO_FATAL_FAILURE(match.Begin());
    match.Joiner->Leave();
    match.Joiner.reset();
    ASSERT_TRUE(StepUntil([&] { return Over(match.Host); }, match.Host));
    EXPECT_EQ(match.Host.Fault(), TNetFault::PeerLeft);
}
