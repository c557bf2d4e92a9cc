// strays_test.cpp: a waiting host on 127.0.0.1 closes and counts the connections that do not
// greet it properly (a web request, noise, another version, a flood of silent ones) and then
// plays the real opponent that comes after them.
#include "net/session.h"
#include "platform/framing.h"
#include "platform/rawclient.h"
#include "tests/net/sessionsteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Whoever knocks at the host's port, kept alive until the test ends.
struct TStrangers {
    std::vector<std::unique_ptr<TRawClient>> Raw;
    std::vector<std::unique_ptr<TNetSession>> Sessions;

    void Send(std::uint16_t port, const std::vector<std::uint8_t>& bytes, bool close) {
        Raw.push_back(std::make_unique<TRawClient>());
        Raw.back()->Connect("127.0.0.1", port, bytes, close);
    }
    void Join(std::uint16_t port, TNetIdentity identity) {
        Sessions.push_back(std::make_unique<TNetSession>(std::move(identity)));
        Sessions.back()->Join("127.0.0.1", port);
    }
    void Step() {
        for (const std::unique_ptr<TNetSession>& session : Sessions) {
            session->Frame(nullptr);
        }
    }
};

std::vector<std::uint8_t> Text(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> Noise(std::size_t size) {
    std::mt19937 random(30);
    std::vector<std::uint8_t> bytes(size);
    std::ranges::generate(bytes, [&] { return static_cast<std::uint8_t>(random()); });
    return bytes;
}

struct TStray {
    const char* Name;
    // Connections made, each a stray.
    std::int32_t Count;
    // Makes one of the connections.
    void (*Make)(TStrangers& strangers, std::uint16_t port);
};

const TStray Strays[] = {
    {"a web request that closes", 1,
     [](TStrangers& s, std::uint16_t port) { s.Send(port, Text("GET / HTTP/1.0\r\n\r\n"), true); }},
    {"64 kB of noise", 1,
     [](TStrangers& s, std::uint16_t port) { s.Send(port, Noise(65536), false); }},
    {"a whole message before the greeting", 1,
     [](TStrangers& s, std::uint16_t port) {
         s.Send(port, FrameMessage(EncodeMessage(TBye{TNetFault::PeerLeft})), false);
     }},
    {"a greeting of another version", 1,
     [](TStrangers& s, std::uint16_t port) { s.Join(port, Identity("Gleb", "0.9.0")); }},
    {"a greeting of another build", 1,
     [](TStrangers& s, std::uint16_t port) { s.Join(port, Identity("Gleb", "1.0.0", 43)); }},
    {"a flood of silent connections", 100,
     [](TStrangers& s, std::uint16_t port) { s.Send(port, {}, false); }},
};

// Connections opened a frame: a few at a time, as a scanner's arrive, not a burst the
// system's queue of unaccepted connections would drop.
constexpr std::int32_t OpenedPerFrame = 4;

} // namespace

TEST(NetStrays, TheWaitingHostTurnsStraysAwayAndThenPlaysARealOpponent) {
    TNetSession host(Identity("Anna"));
    ASSERT_TRUE(host.Host(0));
    const std::uint16_t port = host.Port();
    TStrangers strangers;
    std::int32_t expected = 0;
    for (const TStray& stray : Strays) {
        SCOPED_TRACE(stray.Name);
        expected += stray.Count;
        std::int32_t opened = 0;
        ASSERT_TRUE(PumpUntil([&] {
            for (std::int32_t i = 0; i < OpenedPerFrame && opened < stray.Count; ++i) {
                stray.Make(strangers, port);
                ++opened;
            }
            host.Frame(nullptr);
            strangers.Step();
            return opened == stray.Count && host.StraysTurnedAway() >= expected;
        }));
        EXPECT_EQ(host.StraysTurnedAway(), expected);
        EXPECT_EQ(host.State(), TNetState::Waiting);
        EXPECT_EQ(host.Port(), port);
    }
    for (const std::unique_ptr<TNetSession>& session : strangers.Sessions) {
        EXPECT_EQ(session->State(), TNetState::Ended);
    }

    const auto art = LoadBattleArt(PELLMORE_GAME_DIR "/resource.txt");
    TBattle hostBattle(art, {}, 684, 320);
    TBattle joinBattle(art, {}, 684, 320);
    TNetSession joiner(Identity("Boris"));
    joiner.Join("127.0.0.1", port);
    ASSERT_TRUE(Greeted(host, joiner));
    EXPECT_EQ(host.PeerName(), "Boris");
    EXPECT_EQ(joiner.PeerName(), "Anna");
    hostBattle.StartMatch(7);
    host.StartMatch(hostBattle).HostRound();
    TLockStep& joinMatch = joiner.StartMatch(joinBattle);
    PlayInStep(host, joiner, joinMatch, 100);
    EXPECT_EQ(host.StraysTurnedAway(), expected);
}

// A flood holds only the bounded greetings, and those only for their time; the rest are refused
// as they come.
TEST(NetStrays, AFloodIsRefusedBeyondTheBoundedGreetings) {
    TNetSession host(Identity("Anna"));
    ASSERT_TRUE(host.Host(0));
    constexpr std::int32_t Flood = 20;
    constexpr auto Held = static_cast<std::int32_t>(NetProtocol::MaxGreetings);
    TStrangers strangers;
    for (std::int32_t i = 0; i < Flood; ++i) {
        strangers.Send(host.Port(), {}, false);
    }
    std::int32_t frames = 0;
    const auto step = [&](std::int32_t strays) {
        return PumpUntil([&] {
            host.Frame(nullptr);
            ++frames;
            return host.StraysTurnedAway() >= strays;
        });
    };
    ASSERT_TRUE(step(Flood - Held));
    EXPECT_EQ(host.StraysTurnedAway(), Flood - Held);
    EXPECT_LT(frames, NetProtocol::GreetingFrames);
    ASSERT_TRUE(step(Flood - Held + 1));
    EXPECT_GE(frames, NetProtocol::GreetingFrames);
    ASSERT_TRUE(step(Flood));
    EXPECT_EQ(host.StraysTurnedAway(), Flood);
    EXPECT_EQ(host.State(), TNetState::Waiting);
}
