// lockstep_test.cpp: two battles in one process kept the same through a slow, uneven in-memory
// link, and every way the peer can break the match.
#include "battle/replayround.h"
#include "net/lockstep.h"
#include "platform/random.h"
#include "tools/arena/diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t Seed = 4242;

std::shared_ptr<const TBattleArt> Art() {
    static const std::shared_ptr<const TBattleArt> art =
        LoadBattleArt(PELLMORE_GAME_DIR "/resource.txt");
    return art;
}

// One direction of the link: every message arrives `delay` ticks after it was sent, give or take
// the jitter, never before one sent earlier. Messages travel encoded, as on the wire.
class TPipe {
public:
    TPipe(std::int32_t delay, std::int32_t jitter, std::uint32_t seed)
        : Delay(delay), Jitter(jitter), Random(seed) {}

    void Send(std::int32_t now, const TMessage& message) {
        const std::int32_t due = now + Delay + Random.Next(2 * Jitter + 1) - Jitter;
        Last = std::max(Last, due);
        InFlight.push_back({Last, EncodeMessage(message)});
    }
    // The link broke: what was on its way never arrives.
    void Drop() { InFlight.clear(); }
    void Deliver(std::int32_t now, TLockStep& to) {
        while (!InFlight.empty() && InFlight.front().Due <= now) {
            TMessage message;
            std::string error;
            ASSERT_TRUE(DecodeMessage(InFlight.front().Bytes, message, error)) << error;
            to.Receive(message);
            InFlight.pop_front();
        }
    }

private:
    struct TInFlight {
        std::int32_t Due;
        std::vector<std::uint8_t> Bytes;
    };
    std::int32_t Delay;
    std::int32_t Jitter;
    TRandom Random;
    std::int32_t Last = 0;
    std::deque<TInFlight> InFlight;
};

// A host and a joiner, each with its own battle, joined by two pipes. The host's player turns
// and fires on a fixed rhythm; the computer plays the right tank.
// How far the right tank drives towards the left one, then how often its Up is pressed.
struct TAim {
    std::int32_t Drive = 0;
    std::int32_t Presses = 0;
};

class LockStepMatch : public testing::Test {
protected:
    static constexpr std::int32_t Delay = 5;
    static constexpr std::int32_t Jitter = 2;

    TBattle HostBattle{Art(), {}, 684, 320};
    TBattle JoinBattle{Art(), {}, 684, 320};
    TReplayRecorder HostRecorder;
    TReplayRecorder JoinRecorder;
    TLockStep Host{HostBattle, TLockRole::Host, "test", &HostRecorder};
    TLockStep Joiner{JoinBattle, TLockRole::Joiner, "test", &JoinRecorder};
    TPipe ToJoiner{Delay, Jitter, 1};
    TPipe ToHost{Delay, Jitter, 2};
    std::int32_t Now = 0;
    std::int32_t OwnerStalls = 0;
    TAim Aim;
    std::int32_t Driven = 0;
    std::int32_t Raised = 0;
    // The tick from which the joiner starts the rounds that came.
    std::int32_t JoinFrom = 0;
    // The joiner's first round, as it was when it joined the second.
    std::vector<std::uint64_t> JoinerFirst;
    TReplay JoinerReplay;

    void SetUp() override {
        HostBattle.StartMatch(Seed);
        Aim = AimToHit(HostBattle.Start());
        HostRecorder.Begin(HostBattle);
        Host.HostRound();
    }

    // How far the right tank drives towards the left one and how often its Up is pressed for
    // its first shell to hit, tried on battles of their own: the ground never changes and the
    // left tank never drives.
    static TAim AimToHit(const TRoundStart& start) {
        for (std::int32_t drive = 0; drive <= 300; drive += 60) {
            for (std::int32_t presses = 0; presses < 60; presses += 2) {
                if (Hits(start, {drive, presses})) {
                    return {drive, presses};
                }
            }
        }
        ADD_FAILURE() << "the right tank finds no shot that hits the left one";
        return {};
    }
    static bool Hits(const TRoundStart& start, TAim aim) {
        TBattle trial(Art(), {}, 684, 320);
        trial.StartRound(start);
        for (std::int32_t frame = 0; frame < 2000 && !trial.View().Playing(SideRight); ++frame) {
            if (trial.View().Playing(SideLeft)) {
                trial.Pass();
            }
            trial.Step();
        }
        for (std::int32_t frame = 0; frame < aim.Drive; ++frame) {
            trial.Apply({raLeft});
            trial.Step();
        }
        for (std::int32_t press = 0; press < aim.Presses; ++press) {
            trial.Apply({raUp});
        }
        trial.Apply({raFire});
        for (std::int32_t frame = 0; frame < 400 && trial.View().ShellsInFlight > 0; ++frame) {
            trial.Step();
        }
        return trial.View().Left.Health < 100;
    }

    // One tick of both clocks; the side on turn must play its frame every tick.
    void Tick() {
        ToHost.Deliver(Now, Host);
        ToJoiner.Deliver(Now, Joiner);
        if (Joiner.RoundWaiting() && Now >= JoinFrom) {
            if (Joiner.Round() == 1) {
                JoinerFirst = Joiner.Hashes();
                JoinerReplay = JoinRecorder.Finish(reRoundOver, "test");
            }
            Joiner.JoinRound();
            JoinRecorder.Begin(JoinBattle);
        }
        PlayerInput();
        TickSide(Host, HostBattle, TFrameOwner::Left, ToJoiner);
        TickSide(Joiner, JoinBattle, TFrameOwner::Right, ToHost);
        ++Now;
    }

    void PlayerInput() {
        if (Now % 3 == 0) {
            Host.AddLocal({Now % 150 < 75 ? raUp : raDown});
        }
        if (Now % 90 == 0) {
            Host.AddLocal({raFire});
        }
        // The right tank turns its barrel to the angle that hits the left one, which never
        // drives, and fires on every turn: the round ends without a marksman.
        const TBattleView view = JoinBattle.View();
        if (!view.Playing(SideRight)) {
            return;
        }
        if (Driven < Aim.Drive) {
            Joiner.AddLocal({raLeft});
            ++Driven;
        } else if (Raised < Aim.Presses) {
            Joiner.AddLocal({raUp});
            ++Raised;
        } else if (!view.Right.HasFired) {
            Joiner.AddLocal({raFire});
        }
    }

    void TickSide(TLockStep& side, TBattle& battle, TFrameOwner own, TPipe& out) {
        const bool onTurn =
            side.Round() > 0 && OwnerOf(battle.View()) == own && !battle.View().Finished();
        if (side.Tick(nullptr) == 0 && onTurn) {
            ++OwnerStalls;
        }
        for (const TMessage& message : side.TakeOutgoing()) {
            out.Send(Now, message);
        }
    }

    // The link broke and came back: the joiner is sent the round so far, at once, as the session
    // sends it before either side plays on.
    void LinkReturns() {
        ToHost.Drop();
        ToJoiner.Drop();
        Host.PeerReturned();
        std::vector<TMessage> soFar;
        TLockStep::TFeedCursor cursor = Host.SoFar(soFar);
        Host.FeedSince(cursor, soFar);
        Named(soFar);
        for (const TMessage& message : soFar) {
            Through(message, Joiner);
        }
    }
    static void Named(std::vector<TMessage>& soFar) {
        auto& first = std::get<TMatchSoFar>(soFar.front());
        first.LeftName = "Anna";
        first.RightName = "Bob";
    }
    // As on the wire.
    static void Through(const TMessage& message, TLockStep& to) {
        TMessage back;
        std::string error;
        ASSERT_TRUE(DecodeMessage(EncodeMessage(message), back, error)) << error;
        to.Receive(back);
    }
    void PlayUntil(const std::function<bool()>& done) {
        while (!done() && !AnyFault() && Now < 36 * 60 * 20) {
            Tick();
        }
        ASSERT_FALSE(AnyFault()) << Host.FaultDetail() << Joiner.FaultDetail();
        ASSERT_TRUE(done());
    }
    void NextHostRound() {
        HostBattle.NextMatchRound(Seed + 1);
        HostRecorder.Begin(HostBattle);
        Host.HostRound({1, 0});
    }

    bool BothFinished() const {
        return HostBattle.View().Finished() && JoinBattle.View().Finished() &&
               Joiner.Round() == Host.Round();
    }
    bool AnyFault() const {
        return Host.Fault() != TNetFault::None || Joiner.Fault() != TNetFault::None;
    }
};

} // namespace

// Both ends also record the round, and their recordings are the same replay. The host starts the
// next round as soon as its own is over, well before the joiner does.
TEST_F(LockStepMatch, RoundsHaveTheSameHashEveryFrameOnBothEndsAndTheSideOnTurnNeverWaits) {
    constexpr std::int32_t Limit = 36 * 60 * 20;
    while (!HostBattle.View().Finished() && !AnyFault() && Now < Limit) {
        Tick();
    }
    ASSERT_TRUE(HostBattle.View().Finished()) << Host.FaultDetail() << Joiner.FaultDetail();
    const std::vector<std::uint64_t> hostFirst = Host.Hashes();
    const TReplay hostReplay = HostRecorder.Finish(reRoundOver, "test");
    HostBattle.NextMatchRound(Seed + 1);
    Host.HostRound();
    // The joiner lingers on its result: the next round's messages wait for it.
    JoinFrom = Now + 30;
    constexpr std::uint32_t Second = 300;
    while ((Joiner.Round() < 2 || Joiner.Played() < Second || Host.Played() < Second) &&
           !AnyFault() && Now < Limit) {
        Tick();
    }
    ASSERT_EQ(Joiner.Round(), 2u) << Host.FaultDetail() << Joiner.FaultDetail();
    EXPECT_GT(hostFirst.size(), 36u * 10);
    EXPECT_EQ(JoinerFirst, hostFirst);
    EXPECT_TRUE(
        std::equal(Host.Hashes().begin(), Host.Hashes().begin() + Second, Joiner.Hashes().begin()));
    EXPECT_EQ(OwnerStalls, 0);
    EXPECT_EQ(EncodeReplay(hostReplay), EncodeReplay(JoinerReplay));
    EXPECT_EQ(PlayReplay(Art(), {}, hostReplay).Hash, hostFirst.back());
}

TEST_F(LockStepMatch, AJoinerThatStartsLateCatchesUpDuringTheBanners) {
    // The intro and the first turn's banner: nobody owns them.
    constexpr std::uint32_t Banners = 120;
    JoinFrom = 40;
    while (Joiner.Played() < Banners && !AnyFault() && Now < 400) {
        Tick();
    }
    EXPECT_EQ(Joiner.Played(), Banners) << Joiner.FaultDetail();
    EXPECT_LE(static_cast<std::uint32_t>(Now),
              Banners + Delay + Jitter + TLockStep::PlayoutFrames + 2);
}

// The extra event goes where a key would: into the host's recording, so that the two sides'
// replays tell where they parted.
TEST_F(LockStepMatch, OneExtraEventOnOneSideIsCaughtAtTheNextHashAndNamedByTheReplays) {
    std::uint32_t perturbed = 0;
    while (!AnyFault() && Now < 36 * 60 * 20) {
        if (perturbed == 0 && HostBattle.View().Playing(SideLeft) && Host.Played() > 100) {
            perturbed = Host.Played();
            HostRecorder.Apply(HostBattle, {raUp});
        }
        Tick();
    }
    ASSERT_NE(perturbed, 0u);
    const TNetFault fault = Host.Fault() != TNetFault::None ? Host.Fault() : Joiner.Fault();
    EXPECT_EQ(fault, TNetFault::OutOfStep);
    // Within the next hash's frame, then the way back and the watcher's buffer.
    EXPECT_LE(Host.Played(),
              perturbed + NetProtocol::HashEvery + 2 * (Delay + Jitter) + TLockStep::PlayoutFrames);
    const TDiffResult diff = DiffReplays(Art(), {}, HostRecorder.Finish(reClosed, "test"),
                                         JoinRecorder.Finish(reClosed, "test"));
    EXPECT_EQ(diff.Verdict, DiffApart);
    EXPECT_EQ(diff.Line.rfind("frame " + std::to_string(perturbed + 1) + ": Left.BarrelAngle", 0),
              0u)
        << diff.Line;
}

namespace {

// Moments of a match at which something happens to it.
enum class TMoment {
    FirstFrame,
    IntroBanner,
    HostsTurn,
    JoinersTurnAhead,
    MidRound,
    BetweenRounds
};

class LockStepAt : public LockStepMatch, public testing::WithParamInterface<TMoment> {
protected:
    bool Reached() const {
        switch (GetParam()) {
        case TMoment::FirstFrame:
            return true;
        case TMoment::IntroBanner:
            return Host.Played() == 40;
        case TMoment::HostsTurn:
            return HostBattle.View().Playing(SideLeft) && Host.Played() > 200;
        case TMoment::JoinersTurnAhead:
            return JoinBattle.View().Playing(SideRight) && Joiner.Played() > Host.Played();
        case TMoment::MidRound:
            return Host.Played() > 500;
        case TMoment::BetweenRounds:
            return BothFinished();
        }
        return false;
    }
};

std::string MomentName(const testing::TestParamInfo<TMoment>& info) {
    constexpr const char* Names[] = {"FirstFrame",       "IntroBanner", "HostsTurn",
                                     "JoinersTurnAhead", "MidRound",    "BetweenRounds"};
    return Names[static_cast<int>(info.param)];
}

using LinkReturnsAt = LockStepAt;
using WatcherComesAt = LockStepAt;

} // namespace

// Wherever the link breaks, the joiner plays the host's round again from its start, every frame's
// hash compared, and the match goes on from where the host stood: whose turn it is, the tanks and
// the next round all as they were.
TEST_P(LinkReturnsAt, TheMatchPlaysOnWithTheSameHashOnEveryFrame) {
    PlayUntil([this] { return Reached(); });
    const std::uint32_t where = Host.Played();
    LinkReturns();
    EXPECT_TRUE(Joiner.TakeRestarted());
    EXPECT_EQ(Joiner.Played(), where);
    EXPECT_EQ(JoinBattle.View().Side, HostBattle.View().Side);
    PlayUntil([this] { return BothFinished(); });
    EXPECT_EQ(Joiner.Hashes(), Host.Hashes());
    NextHostRound();
    PlayUntil([this] { return Joiner.Round() == 2 && Joiner.Played() >= 100; });
    EXPECT_TRUE(std::equal(Joiner.Hashes().begin(), Joiner.Hashes().end(), Host.Hashes().begin()));
}

INSTANTIATE_TEST_SUITE_P(Match, LinkReturnsAt,
                         testing::Values(TMoment::IntroBanner, TMoment::HostsTurn,
                                         TMoment::JoinersTurnAhead, TMoment::BetweenRounds),
                         MomentName);

// A watcher is sent the round so far when it comes and every frame as it is played; it plays
// them a little behind, each frame's hash the host's, and never sends anything.
TEST_P(WatcherComesAt, ItSeesEveryFrameAsTheHostPlayedIt) {
    PlayUntil([this] { return Reached(); });
    TBattle watchBattle(Art(), {}, 684, 320);
    TLockStep watcher(watchBattle, TLockRole::Watcher, "test");
    std::vector<TMessage> sent;
    TLockStep::TFeedCursor cursor = Host.SoFar(sent);
    Named(sent);
    const auto feed = [&] {
        Host.FeedSince(cursor, sent);
        for (const TMessage& message : sent) {
            Through(message, watcher);
        }
        sent.clear();
        if (watcher.RoundWaiting()) {
            watcher.JoinRound();
        }
        watcher.Tick(nullptr);
        EXPECT_TRUE(watcher.TakeOutgoing().empty());
    };
    PlayUntil([&] {
        feed();
        return BothFinished() && watchBattle.View().Finished();
    });
    EXPECT_EQ(watcher.Hashes(), Host.Hashes());
    NextHostRound();
    PlayUntil([&] {
        feed();
        return watcher.Round() == 2 && watcher.Played() >= 200;
    });
    ASSERT_EQ(watcher.Fault(), TNetFault::None) << watcher.FaultDetail();
    EXPECT_TRUE(
        std::equal(watcher.Hashes().begin(), watcher.Hashes().end(), Host.Hashes().begin()));
}

INSTANTIATE_TEST_SUITE_P(Match, WatcherComesAt,
                         testing::Values(TMoment::FirstFrame, TMoment::MidRound,
                                         TMoment::BetweenRounds),
                         MomentName);

namespace {

TInput Input(std::uint32_t round, std::uint32_t frame, std::vector<TReplayEvent> events = {}) {
    TInput input{round, frame, {}};
    for (const TReplayEvent& event : events) {
        input.Events.Add(event);
    }
    return input;
}

struct THostileCase {
    const char* Name;
    std::vector<TMessage> Messages;
    TNetFault Fault;
};

} // namespace

// A fresh host in its round's intro, which nobody owns, fed what no honest joiner sends.
TEST(LockStep, WhatNoHonestPeerSendsIsAFault) {
    std::vector<TMessage> tooFarAhead;
    for (std::uint32_t frame = 0; frame <= TLockStep::Window; ++frame) {
        tooFarAhead.push_back(Input(1, frame));
    }
    const std::vector<THostileCase> cases{
        {"a skipped frame", {Input(1, 0), Input(1, 2)}, TNetFault::ProtocolFault},
        {"a frame twice", {Input(1, 0), Input(1, 0)}, TNetFault::ProtocolFault},
        {"a round too far", {Input(3, 0)}, TNetFault::ProtocolFault},
        {"input on a frame it did not own", {Input(1, 0, {{raFire}})}, TNetFault::ProtocolFault},
        {"frames far ahead", tooFarAhead, TNetFault::OutOfStep},
        {"a hash between hash frames", {THashMessage{1, 10, 0}}, TNetFault::ProtocolFault},
        {"a hash of a wrong round", {THashMessage{5, 35, 0}}, TNetFault::ProtocolFault},
        {"a round start to the host", {TRoundStartMessage{2, {}}}, TNetFault::ProtocolFault},
        {"a played frame to the host", {TPlayedFrame{1, 0, {}, 0}}, TNetFault::ProtocolFault},
        {"a match so far to the host", {TMatchSoFar{1, 0, {}, "a", "b"}}, TNetFault::ProtocolFault},
    };
    for (const THostileCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBattle battle(Art(), {}, 684, 320);
        battle.StartGame(Seed);
        TLockStep host(battle, TLockRole::Host, "test");
        host.HostRound();
        for (const TMessage& message : c.Messages) {
            host.Receive(message);
        }
        host.Tick(nullptr);
        EXPECT_EQ(host.Fault(), c.Fault) << host.FaultDetail();
    }
}

// A watcher takes only the host's frames, in order, each with the hash the host had after it.
TEST(LockStep, AWatcherTakesOnlyTheHostsFramesInOrderAndWithTheirHashes) {
    TBattle dealer(Art(), {}, 684, 320);
    dealer.StartMatch(Seed);
    const TRoundStartMessage start{1, ZeroFrameReplay(dealer.Start(), "test")};
    dealer.Step();
    const std::uint64_t first = dealer.Hash();
    const TMatchSoFar soFar{1, 1, {}, "a", "b"};
    const std::vector<THostileCase> cases{
        {"a frame of the round so far that is not the host's",
         {soFar, start, TPlayedFrame{1, 0, {}, first + 1}},
         TNetFault::OutOfStep},
        {"a skipped frame",
         {soFar, start, TPlayedFrame{1, 0, {}, first}, TPlayedFrame{1, 2, {}, 0}},
         TNetFault::ProtocolFault},
        {"another round as the round so far",
         {soFar, TRoundStartMessage{2, start.Start}},
         TNetFault::ProtocolFault},
        {"input",
         {soFar, start, TPlayedFrame{1, 0, {}, first}, Input(1, 1)},
         TNetFault::ProtocolFault},
        {"a hash", {THashMessage{1, 35, 0}}, TNetFault::ProtocolFault},
    };
    for (const THostileCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBattle battle(Art(), {}, 684, 320);
        TLockStep watcher(battle, TLockRole::Watcher, "test");
        for (const TMessage& message : c.Messages) {
            watcher.Receive(message);
        }
        watcher.Tick(nullptr);
        EXPECT_EQ(watcher.Fault(), c.Fault) << watcher.FaultDetail();
        EXPECT_TRUE(watcher.TakeOutgoing().empty());
    }
}

// A joiner plays only the match round it expects from the host: a round against the computer
// would count in its player's profile, another round's number would skip the score.
TEST(LockStep, AJoinerRefusesARoundStartThatIsNotTheNextMatchRound) {
    TBattle dealer(Art(), {}, 684, 320);
    dealer.StartGame(Seed);
    const TReplay computerRound = ZeroFrameReplay(dealer.Start(), "test");
    dealer.StartMatch(Seed);
    const TReplay firstMatchRound = ZeroFrameReplay(dealer.Start(), "test");
    dealer.NextMatchRound(Seed);
    const TReplay secondMatchRound = ZeroFrameReplay(dealer.Start(), "test");
    const struct {
        const char* Name;
        TReplay Start;
        TNetFault Fault;
    } cases[] = {
        {"the first match round", firstMatchRound, TNetFault::None},
        {"a round against the computer", computerRound, TNetFault::ProtocolFault},
        {"a later match round", secondMatchRound, TNetFault::ProtocolFault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TBattle battle(Art(), {}, 684, 320);
        TLockStep joiner(battle, TLockRole::Joiner, "test");
        joiner.Receive(TRoundStartMessage{1, c.Start});
        EXPECT_EQ(joiner.Fault(), c.Fault) << joiner.FaultDetail();
        EXPECT_EQ(joiner.RoundWaiting(), c.Fault == TNetFault::None);
    }
}
