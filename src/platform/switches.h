// switches.h: the switches and volumes of the start-up settings panel that the running game reads.
#pragma once

#include <cstdint>
#include <string>

// Owned by TGame. The settings panel keeps it in step with its controls; the sound manager reads
// it at each effect and song, the battle at each frame for its debug overlay and its aim. A battle
// handed no switches (the tools, most tests) shows neither.
struct TSwitches {
    static constexpr std::int32_t MaxVolume = 100;

    bool UseMusic = true;
    bool UseSound = true;
    bool ShowDebug = true;
    bool ShowAim = true;
    // 0 (silent) to MaxVolume (the game's own loudness).
    std::int32_t MusicVolume = MaxVolume;
    std::int32_t EffectsVolume = MaxVolume;
    // A network match: the seconds it waits for a broken link to return, and the people the host
    // lets watch.
    std::int32_t RejoinWait = 60;
    std::int32_t Watchers = 8;
    // The online lobby: a PEM file of the authorities its certificate is checked against in
    // place of the system's (a private lobby's own; empty: the system's), and the STUN server
    // that tells this machine its router's outside address where the lobby publishes none.
    std::string LobbyCa;
    std::string StunHost;
    std::uint16_t StunPort = 3478;
};
