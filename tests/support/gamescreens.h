// gamescreens.h: the game screens made as at a start of the program, in a fresh folder that sees
// the forged assets, for the tests that drive them with keys, clicks and frames.
#pragma once

#include "battle/battle.h"
#include "battle/replayround.h"
#include "graphics/fonts.h"
#include "graphics/gamefiles.h"
#include "platform/appdir.h"
#include "platform/bitmap.h"
#include "profile/profile.h"
#include "screens/game.h"
#include "tests/support/tempappdir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class TGameScreensTest : public testing::Test {
protected:
    // Centres of the buttons on the 684 x 320 frame.
    static constexpr int ColumnX = 342;
    static constexpr int GameY = 120, RecordsY = 160, ExitY = 200, HelpY = 240;
    static constexpr int GameOverExitY = 160;
    static constexpr int NextRoundY = 140, RoundWonExitY = 180;

    void SetUp() override {
        const std::filesystem::path dir = PELLMORE_GAME_DIR;
        ASSERT_TRUE(std::filesystem::exists(dir / FontsFile)) << dir;
        // Saves go into the fresh folder, never into the game's own.
        Temp.LinkAssets(dir);
        std::filesystem::create_directory(Temp.Dir / "profiles");
        QuitRequested = false;
        NewGame();
    }

    // The program started again; every round of it comes from RoundSeeds, so the same keys give
    // the same rounds run after run.
    void NewGame() {
        Game.reset();
        Game = std::make_unique<TGame>(std::function<double()>{}, RoundSeeds);
        PlayerProf->Load("Tester");
    }

    bool Compose() { return Game->Compose(Surface.Canvas()); }

    std::vector<std::uint8_t> Picture() const {
        const std::uint8_t* bits = Surface.DibBits();
        return {bits, bits + Surface.BytesPerLine() * Surface.Height()};
    }

    // Frames up to the player's turn of the battle on the screen.
    void ToPlayersTurn() {
        for (int frame = 0; frame < 400 && !Game->Battle().View().Playing(SideLeft); ++frame) {
            Compose();
        }
        ASSERT_TRUE(Game->Battle().View().Playing(SideLeft));
    }

    // The round played headless on a battle of its own, with the game's fonts, which place the
    // weapon panel that clicks land on.
    TReplayOutcome Replayed(const TReplay& replay) {
        if (!Art) {
            Art = LoadBattleArt(AppPath(ResourceFile));
        }
        TBattleLinks fonts;
        fonts.SystemFont = SystemFont;
        fonts.LineFont = LineFont;
        fonts.LineFont2 = LineFont2;
        return PlayReplay(Art, fonts, replay);
    }

    std::uint32_t RoundSeeds = 77;
    TTempAppDir Temp;
    std::unique_ptr<TGame> Game;
    TBitmap Surface{684, 320, TPixelFormat::Bits32};
    std::shared_ptr<const TBattleArt> Art;
};
