// links.h: TBattleLinks, everything the battle reaches outside itself, handed to Tmanager when it
// is made: the game screens connect them to the process-wide objects, and a test, a tool or a
// benchmark hands its own.
#pragma once

#include "graphics/soundfiles.h"

#include <cstdint>
#include <functional>

class TGLineFont;
class TGSystemFont;
class TPlayerProf;
struct TSwitches;

// Every link may be left empty: the battle then draws no text, plays no sound, shows round 1 of a
// nameless player and records nothing, which is what the tools and most tests want.
struct TBattleLinks {
    const TGSystemFont* SystemFont = nullptr;
    const TGLineFont* LineFont = nullptr;
    const TGLineFont* LineFont2 = nullptr;
    // Whose name the battle shows; only read.
    const TPlayerProf* Player = nullptr;
    std::function<void(TSoundId effect)> PlayEffect;
    // A round of a game against the computer begins, counted from 0, for the profile to record;
    // round 0 begins a new game, whose counters start again. Never called in a match.
    std::function<void(std::int32_t round)> RoundStarted;
    // A round won, with the computer's bounty, on the very frame the round is decided.
    std::function<void(std::int32_t points)> RoundWon;
    // The frames per second the window reaches, for the debug overlay.
    std::function<double()> FrameRate;
    // The panel's switches: whether the debug overlay and the aim show; none shows without them.
    const TSwitches* Switches = nullptr;
};
