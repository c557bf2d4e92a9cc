// profile.h: TPlayerProf, the current player: name, result counters and the records pictures.
// For now the counters live in memory only; the profile files arrive with the profile store.
#pragma once

#include "graphics/tbt.h"

#include <cstdint>
#include <string>
#include <vector>

struct TProfileStats {
    std::int32_t TotalWins = 0;
    std::int32_t TotalPoints = 0;
    std::int32_t TotalWins2 = 0;
    std::int32_t TotalLosses = 0;
    std::int32_t Reserved1 = 0;
    std::int32_t Reserved2 = 0;
    std::int32_t GameRound = 0;
    std::int32_t GamePoints = 0;
    std::int32_t GameWins = 0;
};

class TPlayerProf {
public:
    std::string FileStem;
    TProfileStats Stats;
    std::string Name; // as typed, letter case kept; Windows-1251
    // TGame sizes both to the frame and paints the background.
    TBT RecordsBackground;
    TBT RecordsImage;

    // The lower-cased names stored in profiles/, at most 24, in directory order; creates the
    // folder when it is missing. Needs no instance: the settings panel calls it before the game.
    static void ListNames(std::vector<std::string>& items);
    void Load(const std::string& newName);
    void RoundWon(std::int32_t points);
    void AdvanceRound();
    void ResetGame();
    void GameLost();

    void ComposeRecords();
    void DrawRecords(TBT& target) const;
};

// Owned by TGame; set at start-up and never replaced.
extern TPlayerProf* PlayerProf;
