// endround.h: a game's battle played to its end through the game's own input, by a golden round
// that the player wins or loses, up to the frame the screens leave it for the round-won or the
// game-over screen.
#pragma once

#include "battle/battle.h"
#include "battle/replayfiles.h"
#include "platform/canvas.h"
#include "screens/game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

inline TReplay GoldenRound(const std::string& name) {
    const std::filesystem::path file =
        std::filesystem::path(PELLMORE_SOURCE_DIR) / "tests/data/replays" / (name + ".pmr");
    TReplay replay;
    std::string error;
    EXPECT_TRUE(LoadReplay(file.string(), replay, error)) << error;
    return replay;
}

// Counts in the profile as a round played: a first round of a game, won or lost.
inline void EndRound(TGame& game, TCanvas& surface, TWinner winner) {
    const TReplay round = GoldenRound(winner == WinnerLeft ? "won-round" : "quick-loss");
    game.PlayRecorded(round, false);
    for (std::uint32_t frame = 0; frame <= round.Frames && game.CurrentScreen() == gsBattle;
         ++frame) {
        game.Compose(surface);
    }
}
