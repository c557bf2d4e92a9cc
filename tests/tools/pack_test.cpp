// pack_test.cpp: pellmore-pack: extracting the forged packs and building them again gives the same
// pictures; pictures of the wrong size, gaps in the numbering and bad strips are refused without
// leaving a file; the red key is normalised; the command line reports a refusal with exit code 1.
#include "graphics/assetlayout.h"
#include "graphics/packlist.h"
#include "platform/memstream.h"
#include "tests/support/filebytes.h"
#include "tests/support/tempfolder.h"
#include "tools/pack/packfolder.h"

#include <QImage>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Ends in a slash, so a bare file name can be appended directly.
const std::string GameDir = PELLMORE_GAME_DIR "/";

// A fresh folder per test, so that tests may run side by side.
class PackTool : public ::testing::Test {
protected:
    TTempFolder Work;

    std::string Path(const std::string& name) const { return Work.File(name); }

    // The forged resource pack, extracted into "png".
    std::string ExtractedResources() {
        ExtractPack(GameDir + "resource.txt", Path("png"));
        return Path("png");
    }
};

// Compares the decoded pictures and not the bytes of the two pack files, so a rebuilt pack may be
// stored differently and still pass. The count is asserted first because the loop indexes both
// packs by the expected count; a fatal failure leaves only this helper, and the calling test goes
// on.
void ExpectSamePictures(const std::string& expectedPack, const std::string& actualPack) {
    TPackListTBT expected;
    expected.LoadFromFile(expectedPack);
    TPackListTBT actual;
    actual.LoadFromFile(actualPack);
    ASSERT_EQ(actual.Count(), expected.Count());
    for (std::int32_t i = 0; i < expected.Count(); ++i) {
        const TBT& a = actual.GetItem(i).Image;
        const TBT& e = expected.GetItem(i).Image;
        EXPECT_EQ(a.Width, e.Width) << "image " << i;
        EXPECT_EQ(a.Height, e.Height) << "image " << i;
        // Compared inside EXPECT_TRUE so that a mismatch reports the image number and does not
        // print whole pixel buffers.
        EXPECT_TRUE(a.Pixels == e.Pixels) << "pixels of image " << i;
    }
}

void SavePicture(const QImage& picture, const std::string& file) {
    ASSERT_TRUE(picture.save(QString::fromStdString(file), "PNG"));
}

TEST_F(PackTool, ExtractThenBuildGivesTheSamePicturesForBothPacks) {
    for (bool fonts : {false, true}) {
        std::string pack = GameDir + (fonts ? "fonts.txt" : "resource.txt");
        std::string dir = Path(fonts ? "fonts" : "resource");
        ExtractPack(pack, dir);
        // Both passes write the same rebuilt.txt, so the second build also has to replace an
        // existing pack. The last argument selects the font rules.
        BuildPack(dir, Path("rebuilt.txt"), fonts);
        ExpectSamePictures(pack, Path("rebuilt.txt"));
    }
}

TEST_F(PackTool, ListShowsEverySizeAndThePacking) {
    std::vector<TPackEntryInfo> entries = ListPack(GameDir + "resource.txt");
    ASSERT_EQ(entries.size(), std::size_t(Asset::ResourceCount));
    EXPECT_EQ(entries[41].Width, 50);
    EXPECT_EQ(entries[41].Height, 312);
    // The two flags are independent: this entry is packed as a whole while its pixels are not.
    EXPECT_TRUE(entries[41].EntryPacked);
    EXPECT_FALSE(entries[41].PixelsPacked);
    // A pack that cannot be opened surfaces as the stream's own error, not as EPackToolError.
    EXPECT_THROW(ListPack(GameDir + "no-such-pack.txt"), EStreamError);
}

// Each case spoils the extracted folder in one way; the build must refuse it, naming the problem,
// and neither create the pack nor touch an existing one.
TEST_F(PackTool, RefusesBadFoldersAndLeavesThePackAlone) {
    // Spoil is a plain function pointer, which works because the lambdas below capture nothing.
    // Message is a fragment that the error text must contain, not the whole text.
    struct TCase {
        const char* Name;
        void (*Spoil)(const std::string& dir);
        const char* Message;
    };
    // The short strip is 260 high where 312 is due, so one cell is 52 and a full strip has six. In
    // the gap case the stray picture is 050, but the message must name 044.png, the first number
    // missing before it.
    const TCase cases[] = {
        {"barrel one pixel narrow",
         [](const std::string& dir) {
             SavePicture(QImage(27, 28, QImage::Format_ARGB32), dir + "/015.png");
         },
         "player barrel"},
        {"explosion strip one cell short",
         [](const std::string& dir) {
             SavePicture(QImage(50, 260, QImage::Format_ARGB32), dir + "/041.png");
         },
         "50 x 312"},
        {"missing grass tuft", [](const std::string& dir) { fs::remove(dir + "/007.png"); },
         "007.png"},
        {"gap after the last role",
         [](const std::string& dir) { fs::copy_file(dir + "/019.png", dir + "/050.png"); },
         "044.png"},
        {"not a PNG",
         [](const std::string& dir) { std::ofstream(dir + "/000.png") << "not a picture"; },
         "000.png"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Extracting into an emptied folder keeps the damage of one case out of the next; a stray
        // 050.png, for instance, would otherwise survive the new extraction.
        fs::remove_all(Path("png"));
        c.Spoil(ExtractedResources());
        std::string fresh = Path("fresh.txt");
        try {
            BuildPack(Path("png"), fresh, false);
            ADD_FAILURE() << "the build was not refused";
        } catch (const EPackToolError& error) {
            EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos) << error.what();
        }
        EXPECT_FALSE(fs::exists(fresh));
        // The same refusal again, now with a good pack at the target. The copy must allow
        // overwriting because existing.txt is still there from the previous case.
        std::string existing = Path("existing.txt");
        fs::copy_file(GameDir + "resource.txt", existing, fs::copy_options::overwrite_existing);
        EXPECT_THROW(BuildPack(Path("png"), existing, false), EPackToolError);
        EXPECT_TRUE(FileBytes(existing) == FileBytes(GameDir + "resource.txt"));
        // A refused build may not leave a temporary file beside its target either.
        for (const auto& entry : fs::directory_iterator(Work.Path())) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
        }
    }
}

TEST_F(PackTool, RefusesAFontStripWithoutFiftyOneGlyphs) {
    ExtractPack(GameDir + "fonts.txt", Path("fonts"));
    QImage strip(QString::fromStdString(Path("fonts/001.png")));
    // Clearing this one pixel of the top row costs the strip one of its 51 glyphs, which is why
    // the message has to count 50.
    strip.setPixel(strip.width() - 1, 0, qRgba(0, 0, 0, 0)); // the last run now reaches the edge
    SavePicture(strip, Path("fonts/001.png"));
    try {
        BuildPack(Path("fonts"), Path("fonts.txt"), true);
        ADD_FAILURE() << "the build was not refused";
    } catch (const EPackToolError& error) {
        EXPECT_NE(std::string(error.what()).find("50 glyphs"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(fs::exists(Path("fonts.txt")));
}

TEST_F(PackTool, RedKeyPicturesGetTheExactKeyWhateverThePaintProgramSaved) {
    std::string dir = ExtractedResources();
    QImage shell(5, 5, QImage::Format_ARGB32);
    // A new QImage starts with uninitialised pixels, so the fill comes before the single pixels
    // are set.
    shell.fill(qRgba(10, 20, 30, 255));
    shell.setPixel(0, 0, qRgba(255, 0, 0, 255));  // the key painted opaque
    shell.setPixel(1, 0, qRgba(0, 0, 0, 0));      // the key saved as transparent black
    shell.setPixel(2, 0, qRgba(90, 80, 70, 200)); // half-hearted alpha on a keyed picture
    SavePicture(shell, dir + "/019.png");
    BuildPack(dir, Path("resource.txt"), false);
    TPackListTBT pack;
    pack.LoadFromFile(Path("resource.txt"));
    const TBT& image = pack.GetItem(19).Image;
    EXPECT_EQ(image.GetPixel(0, 0), Asset::RedKey);
    EXPECT_EQ(image.GetPixel(1, 0), Asset::RedKey);
    // Qt takes red, green, blue, while the pack's pixel value has blue above green above red: 90,
    // 80, 70 is 5A, 50, 46 in hex and comes back as 46505A. The alpha of 200 has become FF, since
    // a keyed picture is either key or fully opaque.
    EXPECT_EQ(image.GetPixel(2, 0), 0xFF46505Au);
    EXPECT_EQ(image.GetPixel(3, 0), 0xFF1E140Au);
}

TEST_F(PackTool, CommandLineReportsARefusalWithExitCodeOne) {
    const std::string tool = GameDir + "pellmore-pack";
    // Without this check a missing tool would show up only as the shell's own exit code.
    ASSERT_TRUE(fs::exists(tool)) << tool;
    std::string dir = ExtractedResources();
    fs::remove(dir + "/030.png");
    std::string command = tool + " build " + dir + " " + Path("out.txt") + " 2>" + Path("err.txt");
    int status = std::system(command.c_str());
    // The exit code means something only if the process ended normally and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_FALSE(fs::exists(Path("out.txt")));
    std::vector<char> message = FileBytes(Path("err.txt"));
    EXPECT_NE(std::string(message.begin(), message.end()).find("030.png"), std::string::npos);
    // A command line the tool cannot carry out ends with 2, which keeps it apart from the 1 of a
    // refused build.
    std::string usage = tool + " unpack 2>/dev/null";
    status = std::system(usage.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

} // namespace
