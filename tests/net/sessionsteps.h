// sessionsteps.h: the steps the session tests share: an identity, stepping sessions from the
// event loop until a condition holds, the greeting of a host and a joiner, and a match played
// over them.
#pragma once

#include "net/lockstep.h"
#include "net/session.h"
#include "tests/net/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline TNetIdentity Identity(const std::string& name, const std::string& version = "1.0.0",
                             std::uint64_t fingerprint = 42) {
    MakeGuiApplicationIfMissing();
    return TNetIdentity{version, name, fingerprint};
}

// Steps every session given once a pump until done holds.
template <class... TSessions>
bool StepUntil(const std::function<bool()>& done, TSessions&... sessions) {
    return PumpUntil([&] {
        (sessions.Frame(nullptr), ...);
        return done();
    });
}

inline bool Over(const TNetSession& session) {
    return session.State() == TNetState::Ended;
}

inline bool Greeted(TNetSession& host, TNetSession& joiner) {
    return StepUntil(
        [&] {
            return host.State() == TNetState::Connected && joiner.State() == TNetState::Connected;
        },
        host, joiner);
}

// The host's side presses Up on every frame it owns while the joiner joins the rounds that come:
// both ends play frames frames without a fault and with the same hash on each.
inline void PlayInStep(TNetSession& host, TNetSession& joiner, TLockStep& joinMatch,
                       std::uint32_t frames) {
    ASSERT_TRUE(StepUntil(
        [&] {
            if (joinMatch.RoundWaiting()) {
                joinMatch.JoinRound();
            }
            host.Match()->AddLocal({raUp});
            return (joinMatch.Played() >= frames && host.Match()->Played() >= frames) ||
                   Over(host) || Over(joiner);
        },
        host, joiner));
    ASSERT_EQ(host.Fault(), TNetFault::None) << host.FaultDetail();
    ASSERT_EQ(joiner.Fault(), TNetFault::None) << joiner.FaultDetail();
    const std::vector<std::uint64_t>& hostHashes = host.Match()->Hashes();
    const std::vector<std::uint64_t>& joinHashes = joinMatch.Hashes();
    ASSERT_GE(hostHashes.size(), frames);
    ASSERT_GE(joinHashes.size(), frames);
    EXPECT_TRUE(std::equal(joinHashes.begin(), joinHashes.begin() + frames, hostHashes.begin()));
}
