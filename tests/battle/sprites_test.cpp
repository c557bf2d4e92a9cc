// sprites_test.cpp: the sprite factory: rotation direction and centre, backgrounds, strip cells,
// grey smoke, and a clear error for a missing or short resource.txt.
#include "fixture.h"

#include "graphics/asseterror.h"
#include "graphics/assetlayout.h"
#include "tests/support/sameimage.h"

#include <filesystem>
#include <fstream>

namespace {

std::uint32_t At(const TPackListTBT& pack, std::int32_t entry, std::int32_t x, std::int32_t y) {
    return pack.GetItem(entry).Image.GetPixel(x, y);
}

// The bar of the arrow picture, wherever a turn has put it.
std::vector<std::pair<std::int32_t, std::int32_t>> MarkedPixels(const TBT& image) {
    // The scan goes row by row, so the list is sorted by y and then by x, and the expected lists
    // in the rotation test must keep that order to compare equal.
    std::vector<std::pair<std::int32_t, std::int32_t>> marked;
    for (std::int32_t y = 0; y < image.Height; ++y) {
        for (std::int32_t x = 0; x < image.Width; ++x) {
            if (image.GetPixel(x, y) == ArrowMark) {
                marked.emplace_back(x, y);
            } else {
                // Any pixel that is not part of the bar has to be plain background, so a turn that
                // smears or blends colours fails here even when the bar itself is in place. EXPECT
                // rather than ASSERT lets the scan finish and return the whole list.
                EXPECT_EQ(image.GetPixel(x, y), ArrowBack) << x << ", " << y;
            }
        }
    }
    return marked;
}

} // namespace

using TSpriteFactoryTest = BattleTest;

TEST_F(TSpriteFactoryTest, RotationsTurnCounterClockwise) {
    auto manager = MakeManager();
    using TMarks = std::vector<std::pair<std::int32_t, std::int32_t>>;
    // The bar covers columns 4 to 7 of rows 3 and 4 in an 8 x 8 picture. A quarter turn carries
    // pixel (x, y) to (y, 7 - x): (7, 3) goes to (3, 0), which is the top of the bar pointing up,
    // since y grows downwards.
    const TMarks right{{4, 3}, {5, 3}, {6, 3}, {7, 3}, {4, 4}, {5, 4}, {6, 4}, {7, 4}};
    const TMarks up{{3, 0}, {4, 0}, {3, 1}, {4, 1}, {3, 2}, {4, 2}, {3, 3}, {4, 3}};
    const TMarks left{{0, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};
    const TMarks down{{3, 4}, {4, 4}, {3, 5}, {4, 5}, {3, 6}, {4, 6}, {3, 7}, {4, 7}};
    EXPECT_EQ(MarkedPixels(manager->Art.GrassSprites.GetItem(0).Image), right);
    // Six entries make a quarter turn, so one picture takes 24 consecutive entries. The next
    // picture's frames start at entry 24 and the third's at 48, as the tests below use them.
    EXPECT_EQ(MarkedPixels(manager->Art.GrassSprites.GetItem(6).Image), up);
    EXPECT_EQ(MarkedPixels(manager->Art.GrassSprites.GetItem(12).Image), left);
    EXPECT_EQ(MarkedPixels(manager->Art.GrassSprites.GetItem(18).Image), down);
}

// A 9 x 9 picture turns about (4, 4), half a pixel up and left of its centre, so a quarter turn
// loses its top row off the picture and leaves the bottom row of the frame on the background.
TEST_F(TSpriteFactoryTest, OddPicturesTurnAboutThePointUpAndLeftOfTheCentre) {
    auto manager = MakeManager();
    for (std::int32_t y = 0; y < 9; ++y) {
        for (std::int32_t x = 0; x < 9; ++x) {
            // The lookup runs backwards, from the frame to the source: frame pixel (2, 0) shows
            // source pixel (7, 2). Row 8 would need source column -1, which does not exist, so the
            // key colour stays there. Source column 8 would land on row -1 and is lost.
            std::uint32_t expected = y == 8 ? Asset::RedKey : CodedPixel(5, 7 - y, x);
            EXPECT_EQ(At(manager->Art.GrassSprites, 24 + 6, x, y), expected) << x << ", " << y;
        }
    }
}

TEST_F(TSpriteFactoryTest, NonSquarePicturesSitCentredOnTheirBackground) {
    auto manager = MakeManager();
    // Each entry here is the first frame of its picture, not yet turned, so the source pixels can
    // be compared without a rotation. The grass and plant frames are filled with the key colour
    // around the picture, the barrel frames with 0.
    struct {
        const TPackListTBT* pack;
        std::int32_t entry;
        std::uint32_t tag;
        std::int32_t w, h;
        std::uint32_t background;
    } const cases[] = {
        {&manager->Art.GrassSprites, 48, 6, 6, 10, Asset::RedKey},
        {&manager->Art.PlantSprites, 0, 8, 5, 9, Asset::RedKey},
        {&manager->Art.PlantSprites, 24, 9, 9, 5, Asset::RedKey},
        {&manager->Art.PlayerBarrels, 0, 15, 12, 4, 0},
        {&manager->Art.ComputerBarrels, 0, 16, 12, 4, 0},
    };
    for (const auto& c : cases) {
        std::int32_t size = std::max(c.w, c.h);
        // The frame is a square with the longer side as its edge. A 6 x 10 picture gives size 10,
        // x0 = 2 and y0 = 0, so it fills columns 2 to 7; a 12 x 4 barrel gives y0 = 4 and fills
        // rows 4 to 7.
        std::int32_t x0 = (size - c.w) / 2;
        std::int32_t y0 = (size - c.h) / 2;
        const TBT& frame = c.pack->GetItem(c.entry).Image;
        // These must be ASSERTs, because the loops below read size x size pixels and would leave a
        // smaller frame.
        ASSERT_EQ(frame.Width, size);
        ASSERT_EQ(frame.Height, size);
        for (std::int32_t y = 0; y < size; ++y) {
            for (std::int32_t x = 0; x < size; ++x) {
                bool inside = x >= x0 && x < x0 + c.w && y >= y0 && y < y0 + c.h;
                std::uint32_t expected = inside ? CodedPixel(c.tag, x - x0, y - y0) : c.background;
                ASSERT_EQ(frame.GetPixel(x, y), expected)
                    << "tag " << c.tag << " at " << x << ", " << y;
            }
        }
    }
}

TEST_F(TSpriteFactoryTest, HullsTurnByAQuarterAtSixteenAndAHalfAtThirtyTwo) {
    auto manager = MakeManager();
    for (std::int32_t y = 0; y < 10; ++y) {
        for (std::int32_t x = 0; x < 10; ++x) {
            EXPECT_EQ(At(manager->Art.PlayerHulls, 0, x, y), CodedPixel(17, x, y));
            // Sixteen entries make a quarter turn here, against six for the grass. Pixel (0, 0) of
            // entry 16 shows source pixel (9, 0): the top right corner has moved to the top left,
            // which is counter-clockwise. An edge of 10 is even, so no row is lost as it is with
            // the 9 x 9 picture.
            EXPECT_EQ(At(manager->Art.PlayerHulls, 16, x, y), CodedPixel(17, 9 - y, x));
            EXPECT_EQ(At(manager->Art.PlayerHulls, 32, x, y), CodedPixel(17, 9 - x, 9 - y));
            EXPECT_EQ(At(manager->Art.ComputerHulls, 48, x, y), CodedPixel(18, y, 9 - x));
        }
    }
}

TEST_F(TSpriteFactoryTest, StripCellsComeInTheirOrderAndSmokeTurnsGrey) {
    auto manager = MakeManager();
    for (std::int32_t e = 0; e < 6; ++e) {
        for (std::int32_t y = 0; y < 52; ++y) {
            // The strip ends 10 rows into the last cell; the rest of that cell stays clear.
            std::int32_t row = 52 * e + y;
            // The strip has 5 * 52 + 10 = 270 rows. In cell 5, y = 9 is row 269, the last one
            // drawn, and y = 10 is row 270, which must read 0.
            std::uint32_t expected = row < 52 * 5 + 10 ? CodedPixel(41, 49, row) : 0u;
            ASSERT_EQ(At(manager->Art.ExplosionFrames, e, 49, y), expected) << e << ", " << y;
        }
    }
    for (std::int32_t e = 0; e < 8; ++e) {
        for (std::int32_t y = 0; y < 20; ++y) {
            for (std::int32_t x = 0; x < 20; ++x) {
                // The eight smoke cells are taken from the bottom of the strip upwards: entry 0
                // shows rows 140 to 159 and entry 7 rows 0 to 19. The second strip follows in the
                // same order as entries 8 to 15.
                std::int32_t row = 20 * (7 - e) + y;
                ASSERT_EQ(At(manager->Art.SmokeFrames, e, x, y), CodedPixel(42, x, row));
                std::uint32_t source = CodedPixel(43, x, row);
                // The grey is the whole-number mean of the three low bytes: 10, 20 and 31 give 61
                // / 3 = 20. Multiplying by 0x010101 copies it into all three bytes without a
                // carry, as a mean of bytes is at most 255, and the top byte is kept from the
                // source.
                std::uint32_t grey =
                    ((source & 0xFF) + (source >> 8 & 0xFF) + (source >> 16 & 0xFF)) / 3;
                ASSERT_EQ(At(manager->Art.SmokeFrames, 8 + e, x, y),
                          (source & 0xFF000000) | grey * 0x010101u);
            }
        }
    }
}

TEST_F(TSpriteFactoryTest, SinglePicturesAreTakenOverUnchanged) {
    auto manager = MakeManager();
    ExpectSameImage(manager->Art.ShellImage, Images[19]);
    for (std::int32_t e = 0; e < 5; ++e) {
        ExpectSameImage(manager->Art.CloudSprites.GetItem(e).Image, Images[20 + e]);
    }
    for (std::int32_t e = 0; e < 16; ++e) {
        ExpectSameImage(manager->Art.WeaponIcons.GetItem(e).Image, Images[25 + e]);
    }
}

TEST_F(TSpriteFactoryTest, MissingShortOrDamagedPackEndsWithAMessageNamingTheFile) {
    // Every call builds the art anew, so it reports on the file as it stands at that moment.
    // Success returns a text too, which makes a missing exception show up as a readable mismatch.
    auto messageOf = [this] {
        try {
            TBattleArt art(ResourceFile());
        } catch (const EAssetError& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };
    // This check has to come first, while no resource file has been written.
    EXPECT_EQ(messageOf(), ResourceFile() + " is missing or unreadable.");

    WriteResources(Images, 12);
    EXPECT_EQ(messageOf(), ResourceFile() + " holds 12 images; the game needs 44.");

    WriteResources();
    std::string fileName = ResourceFile();
    auto size = std::filesystem::file_size(fileName);
    {
        // Opening for both reading and writing keeps the existing contents, where writing alone
        // would truncate the file. The enclosing block closes the stream, so the bytes are on disk
        // before the pack is loaded again.
        std::fstream file(fileName, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(size / 2));
        std::string garbage(64, '\x5A');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    // Only the file name is required here; the wording of the message for damage in the middle is
    // left open.
    EXPECT_NE(messageOf().find(fileName), std::string::npos);

    // The size was taken before the overwrite, which starts at its half. Cutting the file to a
    // third therefore removes the overwritten bytes as well, and what is tested is a good
    // beginning that stops too early.
    std::filesystem::resize_file(fileName, size / 3);
    EXPECT_EQ(messageOf(), fileName + " is unreadable or damaged.");
}

TEST_F(TSpriteFactoryTest, ForgedResourcesBuildEverySpriteSet) {
    std::string gameDir = PELLMORE_GAME_DIR "/";
    // A forge that made no resource.txt is a failure, not a reason to skip.
    ASSERT_TRUE(std::filesystem::exists(gameDir + "resource.txt")) << gameDir;
    TBattleArt art(gameDir + "resource.txt");
    EXPECT_EQ(art.Resources.Count(), Asset::ResourceCount);
    // 168 is seven plants of 24 turns each, and the 16 smoke frames are the eight plain and eight
    // grey ones.
    EXPECT_EQ(art.PlantSprites.Count(), 168);
    EXPECT_EQ(art.SmokeFrames.Count(), 16);
    Tmanager manager(art);
    manager.SetSize(684, 320);
    manager.NewGame();
    EXPECT_EQ(manager.Grass.size(), 378u);
}
