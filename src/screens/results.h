// results.h: what the round-won and game-over screens say of the round just played, in the
// player's language: above the buttons what happened and what it was worth, below them the keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TBitmap;

struct TRoundResult {
    bool Won = false;
    std::int32_t Round = 1; // counted from 1, as the head-up line shows it
    // A round watched from the command line counts nothing, and the page says so.
    bool Counted = true;
    std::int32_t Points = 0;      // won by the round
    std::int32_t GameWins = 0;    // rounds won in the game
    std::int32_t GamePoints = 0;  // points of the game
    std::int32_t TotalPoints = 0; // of every game of the player
};

struct TResultPage {
    std::vector<std::string> Above; // the first line is the heading
    std::vector<std::string> Below;
};

// The lines a match's page shares with the result pages, in the player's language.
std::string WatchAgainLine();
std::string BackToMenuLine();
std::string CountsNothingLine();

// Windows-1251 lines for the result, made when the screen comes, so a frame only draws them.
TResultPage ResultPage(const TRoundResult& result);
// On the white frame, around the buttons of the result screens.
void DrawResultPage(TBitmap& frame, const TResultPage& page);
