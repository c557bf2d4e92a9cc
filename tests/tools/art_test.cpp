// art_test.cpp: the forged packs as the game will read them: every picture in its role's size and
// keying, sprites standing where their drawing offsets put them, complete fonts that the game's
// font classes cut into 51 glyphs, and the same bytes from every run of forge.
#include "graphics/assetlayout.h"
#include "graphics/fonts.h"
#include "graphics/packlist.h"
#include "platform/bitmap.h"
#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"
#include "tools/pack/roles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks the forged packs by loading them from the built game folder and measuring their pixels.
// Each test loads its own copy through LoadPack, so no test depends on another. The geometry tests
// look for ink with RowHasInk, which goes by alpha, while the system font is measured against its
// key colour. The last test runs forge again into a temporary folder and compares the result with
// the packs already in the game folder.
const std::string GameDir = PELLMORE_GAME_DIR "/";

TPackListTBT LoadPack(const std::string& name) {
    TPackListTBT pack;
    pack.LoadFromFile(GameDir + name);
    return pack;
}

std::uint32_t AlphaOf(std::uint32_t pixel) {
    return pixel >> 24;
}

// Both ends of the column range are included, and a pixel with even slight alpha counts as ink.
bool RowHasInk(const TBT& image, int y, int fromX, int toX) {
    for (int x = fromX; x <= toX; ++x) {
        if (AlphaOf(image.GetPixel(x, y)) != 0) {
            return true;
        }
    }
    return false;
}

TEST(ForgedResources, EveryPictureFitsItsRoleInSizeAndKeying) {
    TPackListTBT pack = LoadPack("resource.txt");
    // The loop uses the pack's index to look into the catalogue, so a differing count has to stop
    // the test here.
    ASSERT_EQ(pack.Count(), Asset::ResourceCount);
    for (std::int32_t i = 0; i < pack.Count(); ++i) {
        const TImageRole& role = Asset::Catalogue[i];
        const TBT& image = pack.GetItem(i).Image;
        SCOPED_TRACE(role.Name);
        EXPECT_TRUE(Roles::SizeFits(role, image.Width, image.Height))
            << image.Width << " x " << image.Height << " for " << Roles::SizeText(role);
        int keys = 0;
        int opaque = 0;
        int bad = 0;
        for (std::uint32_t p : image.Pixels) {
            keys += p == Asset::RedKey;
            opaque += AlphaOf(p) == 255;
            // Counts red-key pixels that are neither the exact key nor fully opaque, such as a
            // softened edge with alpha 128.
            bad += role.Pixels == TPixelRole::RedKey && p != Asset::RedKey && AlphaOf(p) != 255;
        }
        EXPECT_EQ(bad, 0) << "red-key pictures hold only the exact key and opaque pixels";
        if (role.Pixels == TPixelRole::Opaque) {
            EXPECT_EQ(opaque, image.Width * image.Height);
        }
        if (role.Pixels == TPixelRole::RedKey) {
            EXPECT_GT(keys, 0);
            EXPECT_GT(opaque, 0);
        }
    }
}

// Grass is drawn at (x - 10, y - 20), plants at (x - 2, y - h): each grows from the bottom row at
// the column that lands on x.
TEST(ForgedResources, GrassAndPlantsStandOnTheirBaseColumn) {
    TPackListTBT pack = LoadPack("resource.txt");
    for (std::int32_t i = 4; i <= 14; ++i) {
        const TBT& image = pack.GetItem(i).Image;
        // Images 4 to 7 are grass, 8 to 14 plants. Drawing at x - 10 puts column 10 on x, and x -
        // 2 puts column 2 there.
        int base = i <= 7 ? 10 : 2;
        SCOPED_TRACE(Asset::Catalogue[i].Name);
        // The column left of the base counts too, so a stem at 9 or 10 passes for grass, at 1 or 2
        // for a plant.
        EXPECT_TRUE(RowHasInk(image, image.Height - 1, base - 1, base));
    }
}

// Hulls are drawn at (x - 16, y - 16) with y the last air row, and the ground covers them from
// there down: the tracks end on row 16. Barrels turn about (14, 14) and point right.
TEST(ForgedResources, TanksAndBarrelsLineUpWithTheirPivots) {
    TPackListTBT pack = LoadPack("resource.txt");
    for (std::int32_t i : {17, 18}) {
        const TBT& hull = pack.GetItem(i).Image;
        EXPECT_TRUE(RowHasInk(hull, 16, 4, 27));
        for (int y = 17; y < 32; ++y) {
            EXPECT_FALSE(RowHasInk(hull, y, 0, 31)) << "hull " << i << " row " << y;
        }
    }
    for (std::int32_t i : {15, 16}) {
        const TBT& barrel = pack.GetItem(i).Image;
        // The muzzle must show on row 13 in column 24 or 25, well to the right of the pivot.
        EXPECT_TRUE(RowHasInk(barrel, 13, 24, 25)) << "muzzle of barrel " << i;
        for (int y = 0; y < 28; ++y) {
            // Columns 12 and 13 may hold ink, which leaves the barrel's base two columns of room
            // behind the pivot column 14.
            EXPECT_FALSE(RowHasInk(barrel, y, 0, 11))
                << "barrel " << i << " reaches behind the pivot";
        }
    }
}

TEST(ForgedFonts, LineFontStripsCutIntoFiftyOneGlyphsOfTheRightHeight) {
    TPackListTBT pack = LoadPack("fonts.txt");
    ASSERT_EQ(pack.Count(), Asset::FontCount);
    struct TCase {
        std::int32_t Index;
        std::int32_t MinHeight;
        std::int32_t MaxHeight;
    };
    for (TCase c : {TCase{1, 18, 22}, TCase{2, 11, 14}}) {
        TBitmap strip;
        // The strip goes through a platform bitmap because the font class cuts its glyphs from
        // one.
        pack.GetItem(c.Index).Image.CopyToBitmap(strip);
        TGLineFont font;
        font.LoadFromBitmap(strip);
        EXPECT_GE(font.LineHeight, c.MinHeight);
        EXPECT_LE(font.LineHeight, c.MaxHeight);
        ASSERT_EQ(font.GlyphImages.Count(), 51) << "fonts.txt image " << c.Index;
        for (std::int32_t g = 0; g < 51; ++g) {
            const TBT& glyph = font.GlyphImages.GetItem(g).Image;
            // Row 0 belongs to the strip's markers and must come out transparent in each glyph,
            // which is why the search for ink below starts at row 1.
            EXPECT_FALSE(RowHasInk(glyph, 0, 0, glyph.Width - 1))
                << "marker row drawn, glyph " << g;
            bool ink = false;
            for (int y = 1; y < glyph.Height; ++y) {
                ink = ink || RowHasInk(glyph, y, 0, glyph.Width - 1);
            }
            EXPECT_TRUE(ink) << "glyph " << g << " is blank";
        }
    }
    // With the list starting at 48 and 4 pixels between rows, a strip 23 high ends at 48 + 10 * 27
    // = 318, and one 24 high would reach 328.
    EXPECT_LE(48 + 10 * (pack.GetItem(Asset::LineFont).Image.Height + 4), 320)
        << "ten records rows fit";
}

// Every cell of the character table holds a glyph; the space cell holds only the key.
TEST(ForgedFonts, SystemFontHasEveryCellOfItsTable) {
    TPackListTBT pack = LoadPack("fonts.txt");
    const TBT& picture = pack.GetItem(Asset::SystemFont).Image;
    ASSERT_GE(picture.Width, 224);
    ASSERT_GE(picture.Height, 28);
    // Counts the pixels of a 7 x 7 cell that differ from the magenta key, from 0 to 49. The mask
    // drops alpha, so only the colour decides.
    auto inked = [&](unsigned char c) {
        TCell cell = TGSystemFont::CharCell(c);
        int count = 0;
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 7; ++x) {
                count += (picture.GetPixel(cell.SrcX + x, cell.SrcY + y) & 0xFFFFFF) != 0xFF00FF;
            }
        }
        return count;
    };
    std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:/_()-!+[]^&%,=$?#`\";~{}<>|*.\\";
    for (int c = 192; c <= 223; ++c) {
        characters += static_cast<char>(c);
    }
    // Read as unsigned char, since code 192 would turn into -64 where plain char is signed and
    // lead CharCell to another cell.
    for (unsigned char c : characters) {
        EXPECT_GT(inked(c), 0) << "character code " << int{c};
    }
    EXPECT_EQ(inked(' '), 0);
}

TEST(ForgedFonts, LogoHasAlphaAroundItAndFitsTheCorner) {
    TPackListTBT pack = LoadPack("fonts.txt");
    const TBT& logo = pack.GetItem(Asset::Logo).Image;
    EXPECT_LE(logo.Width, 160);
    EXPECT_LE(logo.Height, 100);
    // A clear corner and a solid centre show that the alpha channel survived packing.
    EXPECT_EQ(AlphaOf(logo.GetPixel(0, 0)), 0u);
    EXPECT_EQ(AlphaOf(logo.GetPixel(logo.Width / 2, logo.Height / 2)), 255u);
}

TEST(Forge, WritesTheSamePackBytesOnEveryRun) {
    const std::string forge = GameDir + "../tools/forge";
    ASSERT_TRUE(fs::exists(forge));
    TTempFolder temp;
    const fs::path dir = temp.Path();
    std::string command = forge + " --out " + dir.string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"resource.txt", "fonts.txt"}) {
        // Comparing inside EXPECT_TRUE makes a mismatch print the file's name instead of the
        // contents of both packs.
        EXPECT_TRUE(FileBytes((dir / name).string()) == FileBytes(GameDir + name)) << name;
    }
}

} // namespace
