// match.h: TMatch, a two-player match as the screens keep it: the two names, the rounds each side
// has won (first to three takes the match) and the page shown between its rounds.
#pragma once

#include "battle/battle.h"
#include "screens/results.h"

#include <array>
#include <cstdint>
#include <string>

// The page after a match's round watched from its recording: who won which round of that match,
// and that watching counts nothing.
TResultPage WatchedMatchPage(const std::string& winner, std::int32_t round);

class TMatch {
public:
    static constexpr std::int32_t WinsNeeded = 3;

    // Names in Windows-1251: the left tank's, then the right tank's.
    TMatch(std::string left, std::string right);

    const std::string& Name(TWinner side) const { return Names[Index(side)]; }
    const std::string& LeftName() const { return Names[0]; }
    const std::string& RightName() const { return Names[1]; }
    std::int32_t Wins(TWinner side) const { return Score[Index(side)]; }
    // Rounds played so far.
    std::int32_t Rounds() const { return Played; }
    void RoundEnded(TWinner winner);
    // The score as another game kept it, each short of the match's end.
    void Restore(std::int32_t left, std::int32_t right);
    bool Over() const;
    // What the page between rounds, or at the match's end, says of the round just played.
    TResultPage Page() const;

private:
    std::array<std::string, 2> Names;
    std::array<std::int32_t, 2> Score{};
    std::int32_t Played = 0;
    TWinner LastWinner = WinnerLeft;

    static std::size_t Index(TWinner side) { return side == WinnerLeft ? 0 : 1; }
};
