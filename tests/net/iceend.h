// iceend.h: one end of an ICE link in a test, with what it reported, and the steps that bring two
// ends together in one process: gathering and handing each its peer's description.
#pragma once

#include "platform/icelink.h"
#include "tests/net/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

// A link with everything it reported so far.
struct TIceEnd {
    explicit TIceEnd(std::size_t maxMessage = 4096)
        : Link((MakeGuiApplicationIfMissing(), maxMessage)) {}

    TIceLink Link;
    std::vector<TNetEvent> Events;

    void Poll() {
        for (TNetEvent& event : Link.Poll()) {
            Events.push_back(std::move(event));
        }
    }
    const TNetEvent* Find(TNetEventKind kind) const {
        const auto found = std::find_if(Events.begin(), Events.end(),
                                        [kind](const TNetEvent& e) { return e.Kind == kind; });
        return found == Events.end() ? nullptr : &*found;
    }
    bool Has(TNetEventKind kind) const { return Find(kind) != nullptr; }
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

// Host candidates on the loopback alone, no router asked, and checks that give up quickly.
inline TIceSettings Loopback(bool controlling) {
    TIceSettings settings;
    settings.Controlling = controlling;
    settings.LocalAddress = "127.0.0.1";
    settings.Upnp = false;
    settings.StunTimeoutMs = 50;
    return settings;
}

inline bool Gathered(TIceEnd& end, const TIceSettings& settings) {
    std::string error;
    EXPECT_TRUE(end.Link.Start(settings, error)) << error;
    return PumpUntil([&] {
               end.Poll();
               return end.Link.LocalDescription().has_value() || end.Has(TNetEventKind::Failed);
           }) &&
           end.Link.LocalDescription().has_value();
}

// Through the text the lobby's messages carry.
inline void Tell(TIceEnd& from, TIceEnd& to) {
    TIceDescription told;
    std::string error;
    ASSERT_TRUE(
        ParseIceDescription(FormatIceDescription(*from.Link.LocalDescription()), told, error))
        << error;
    EXPECT_TRUE(to.Link.SetRemote(told, error)) << error;
}
