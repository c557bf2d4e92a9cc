// match.cpp: the score of a two-player match and the texts of its page.
#include "screens/match.h"

#include "platform/translation.h"

#include <algorithm>
#include <utility>

namespace {
// Counts the rounds won by each side and turns the score into the lines of the result page.
// RoundEnded has to come before Page, which names the last winner and words its text by whether
// the match is now over.
const char* const Context = "TMatch";
} // namespace

TMatch::TMatch(std::string left, std::string right) : Names{std::move(left), std::move(right)} {}

void TMatch::RoundEnded(TWinner winner) {
    ++Score[Index(winner)];
    ++Played;
    LastWinner = winner;
}

// Clamps each side to 0..2, so a restored match is never over: 5 and 1 become 2 and 1, with 3
// rounds played. The last winner is left as it was.
void TMatch::Restore(std::int32_t left, std::int32_t right) {
    Score = {std::clamp(left, 0, WinsNeeded - 1), std::clamp(right, 0, WinsNeeded - 1)};
    Played = Score[0] + Score[1];
}

bool TMatch::Over() const {
    return std::ranges::max(Score) >= WinsNeeded;
}

TResultPage TMatch::Page() const {
    TResultPage page;
    const std::string& winner = Name(LastWinner);
    page.Above.push_back(Over() ? Translate(Context, "%1 wins the match!", winner)
                                : Translate(Context, "%1 won round %2.", winner, Played));
    page.Above.push_back(Names[0] + "  " + std::to_string(Score[0]) + " : " +
                         std::to_string(Score[1]) + "  " + Names[1]);
    page.Above.push_back(
        Translate(Context, "First to %1 won rounds takes the match.", {WinsNeeded}));
    page.Below.push_back(WatchAgainLine());
    page.Below.push_back(Over() ? BackToMenuLine()
                                : Translate(Context, "The next round starts in a moment."));
    return page;
}

// Takes everything from its arguments and so needs no TMatch.
TResultPage WatchedMatchPage(const std::string& winner, std::int32_t round) {
    return {{Translate(Context, "%1 won round %2.", winner, round), CountsNothingLine()}, {}};
}
