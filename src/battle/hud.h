// hud.h: what the battle's head-up line, centre banner and debug overlay say and where, worked out
// from the manager's state apart from the drawing so that a frame's texts can be checked directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class Tmanager;
struct TBattleLinks;

enum class THudFont : std::uint8_t { Line, Line2, System };
enum class THudAlign : std::uint8_t { Left, Right, Centre };

// One text of the battle screen; X is where it starts, ends or is centred, by Align; Y is its top.
struct THudItem {
    std::string Text;
    THudFont Font = THudFont::Line;
    THudAlign Align = THudAlign::Left;
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

// The centre banner of the manager's current state, or none. lineHeight is LineFont's. Reads the
// player profile's name and round, an empty name and round 0 when there is no profile; in a match
// round the two sides' names and the match's round.
std::optional<THudItem> BannerItem(const Tmanager& manager, std::int32_t lineHeight);

// The seconds left in the turn, rounded up: 10 for the first 36 frames of a full turn.
std::int32_t TurnCountdown(std::int32_t turnTimer);

// The first row below every text at the top of the battle (the head-up line and the countdown,
// the lowest of them), for what is drawn near the top to keep clear of.
std::int32_t HudBottom(const TBattleLinks& links);
