// profile.cpp: the player's counters and the records pictures of the current run.
#include "profile/profile.h"

TPlayerProf* PlayerProf = nullptr;

void TPlayerProf::ListNames(std::vector<std::string>& items) {
    items.clear();
}

void TPlayerProf::Load(const std::string& newName) {
    Name = newName;
}

void TPlayerProf::RoundWon(std::int32_t points) {
    Stats.GamePoints += points;
    Stats.GameWins += 1;
    Stats.TotalPoints += points;
    Stats.TotalWins += 1;
    Stats.TotalWins2 += 1;
}

void TPlayerProf::AdvanceRound() {
    Stats.GameRound += 1;
}

void TPlayerProf::ResetGame() {
    Stats.GameRound = 0;
    Stats.GamePoints = 0;
    Stats.GameWins = 0;
}

void TPlayerProf::GameLost() {
    Stats.TotalLosses += 1;
    ResetGame();
}

void TPlayerProf::ComposeRecords() {
    RecordsImage = RecordsBackground;
}

void TPlayerProf::DrawRecords(TBT& target) const {
    // 255 is the red key word: such pixels of the table stay off the target.
    RecordsImage.DrawKeyed(target, 0, 0, 255);
}
