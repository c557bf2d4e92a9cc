// fixture.h: a resource.txt of small, exactly known pictures in a temporary folder, and the player
// profile that the battle manager's links read and change.
#pragma once

#include "battle/manager.h"
#include "graphics/tbt.h"
#include "profile/profile.h"
#include "tests/support/battlecodes.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Every pixel tells where it came from: tag in the fourth byte, y in bits 12-23, x in bits 0-11.
// No coded pixel is 0 or the red key 255.
std::uint32_t CodedPixel(std::uint32_t tag, std::int32_t x, std::int32_t y);
TBT CodedImage(std::int32_t width, std::int32_t height, std::uint32_t tag);

// Image 4: an 8 x 8 grass picture whose only mark is a bar from the centre to the right edge.
inline constexpr std::uint32_t ArrowBack = 0xFF102030;
inline constexpr std::uint32_t ArrowMark = 0xFF00FF00;

// A stage or side code as the debug overlay shows it.
template <class TCode> constexpr std::int32_t Code(TCode code) {
    return static_cast<std::int32_t>(code);
}
// Puts the manager into phase with the stage and side codes the debug overlay shows: the result
// and the winner once the round is over, else the stage and the side on turn.
void SetCodes(Tmanager& m, TRoundPhase phase, std::int32_t stage, std::int32_t side);

// The 44 images of the fixture; the sky pictures carry red key pixels, the ground texture bright
// opaque colours.
std::vector<TBT> FixtureImages();

class BattleTest : public ::testing::Test {
protected:
    void WriteResources(const std::vector<TBT>& images, std::size_t count) const;
    void WriteResources() const { WriteResources(Images, Images.size()); }
    std::string ResourceFile() const;
    // The links of the game, connected to Profile.
    TBattleLinks Links();
    // A manager built from the fixture, with Links, sized to the game's 684 x 320, its generator
    // started from TestSeed. The fixture keeps its artwork.
    std::unique_ptr<Tmanager> MakeManager();

    // The artwork of a manager made here, for a test to put its own pictures in.
    TBattleArt& ArtOf(const Tmanager& manager) const;

    static constexpr std::uint32_t TestSeed = 20240601;
    TTempFolder Folder;
    std::vector<std::shared_ptr<TBattleArt>> Arts;
    TPlayerProf Profile;
    std::vector<TBT> Images = FixtureImages();
};

// A battle on a small synthetic terrain: a new game whose round objects are cleared, on a field of
// the given size with no ground until a test draws some.
class WorldTest : public BattleTest {
protected:
    void SetUp() override;
    void Resize(std::int32_t width, std::int32_t height);
    // Ground wherever solid(x, y) is true.
    template <typename Solid> void DrawGround(Solid solid) {
        for (std::int32_t y = 0; y < M->Height; ++y) {
            for (std::int32_t x = 0; x < M->Width; ++x) {
                M->GroundMask.PutPixel(x, y, solid(x, y) ? 1u : 0u);
            }
        }
    }
    // Ground from row top down, over the whole width.
    void FlatGround(std::int32_t top) {
        DrawGround([top](std::int32_t, std::int32_t y) { return y >= top; });
    }
    // The player's turn, running, with no banner up.
    void PlayersTurn();

    std::unique_ptr<Tmanager> M;
};
