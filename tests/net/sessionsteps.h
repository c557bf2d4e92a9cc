// sessionsteps.h: the steps the session tests share: an identity, stepping sessions from the
// event loop until a condition holds, and the greeting of a host and a joiner.
#pragma once

#include "net/session.h"
#include "tests/net/pump.h"

#include <functional>
#include <string>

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
