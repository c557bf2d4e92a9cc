// records_test.cpp: which profiles the "Top 10" table shows, in which order, and what it draws.
#include "graphics/fonts.h"
#include "graphics/gamefiles.h"
#include "graphics/gamefonts.h"
#include "graphics/packlist.h"
#include "graphics/packstream.h"
#include "platform/memstream.h"
#include "profile/md5.h"
#include "profile/profile.h"
#include "profile/records.h"
#include "tests/support/filled.h"
#include "tests/support/tempappdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The file name and the stored name are separate so that a test can make them disagree. The digest
// follows the stored name, which keeps the record consistent in itself. ProfilesDir() has to exist
// already and its result must end in a separator, as the file name is appended directly.
void WriteProfile(const std::string& fileName, const std::string& name, std::int32_t points,
                  std::int32_t losses = 0) {
    TProfileRec rec;
    rec.Name = name;
    rec.Hash = MD5Hex(name);
    rec.Stats.TotalPoints = points;
    rec.Stats.TotalWins = points / 25;
    rec.Stats.TotalLosses = losses;
    const TProfileBytes bytes = EncodeProfileRec(rec);
    TMemoryStream stream;
    stream.Write(bytes.data(), bytes.size());
    PackStream(stream);
    std::ofstream(TPlayerProf::ProfilesDir() + fileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.Bytes.data()),
               static_cast<std::streamsize>(stream.Bytes.size()));
}

// Keeps the order of the lines, which is what the sorting tests compare.
std::vector<std::string> NamesOf(const std::vector<TSortLine>& lines) {
    std::vector<std::string> names;
    for (const TSortLine& line : lines) {
        names.push_back(line.Rec.Name);
    }
    return names;
}

class RecordsTable : public testing::Test {
protected:
    void SetUp() override { fs::create_directory(Temp.Dir / "profiles"); }
    TTempAppDir Temp;
};

} // namespace

TEST_F(RecordsTable, HighestPointsFirstAndTiesKeepTheListingOrder) {
    const struct {
        const char* File;
        std::int32_t Points;
    } files[] = {{"a.txt", 50},  {"b.txt", 100}, {"c.txt", 50}, {"d.txt", 0},
                 {"e.txt", 100}, {"f.txt", -25}, {"g.txt", 50}};
    std::vector<std::string> listing;
    for (const auto& f : files) {
        // The stored name is the first character of the file name, so "a.txt" holds player "a".
        WriteProfile(f.File, std::string(f.File, 1), f.Points);
        listing.push_back(f.File);
    }
    // The two with 100 come first, then the three with 50, then 0, then -25. Within a tie the
    // order is that of the listing.
    EXPECT_EQ(NamesOf(SortedRecordLines(listing)),
              (std::vector<std::string>{"b", "e", "a", "c", "g", "d", "f"}));
    // Reversing the listing turns the ties round, b, e into e, b and a, c, g into g, c, a, while
    // the scores stay in order. A tie broken by name would give the same result both times.
    std::reverse(listing.begin(), listing.end());
    EXPECT_EQ(NamesOf(SortedRecordLines(listing)),
              (std::vector<std::string>{"e", "b", "g", "c", "a", "d", "f"}));
}

TEST_F(RecordsTable, DamagedAndMismatchedFilesAreHandledLikeTheNameList) {
    WriteProfile("good.txt", "good", 25);
    WriteProfile(MD5Hex("other") + ".txt", "stranger", 75); // listed: no digest check here
    std::ofstream(TPlayerProf::ProfilesDir() + "bad.txt") << "not a profile";
    // The unreadable record and the file that does not exist are left out without disturbing the
    // others. The stranger stays, although Load would ignore that file, and leads with 75 points
    // to 25.
    const std::vector<TSortLine> lines =
        SortedRecordLines({"good.txt", "bad.txt", MD5Hex("other") + ".txt", "gone.txt"});
    EXPECT_EQ(NamesOf(lines), (std::vector<std::string>{"stranger", "good"}));
    EXPECT_EQ(lines[1].FileName, "good.txt");
    EXPECT_EQ(lines[1].Score, 25);
}

namespace {

// The table drawn with the game's own fonts onto a plain background.
class ComposedTable : public RecordsTable {
protected:
    void SetUp() override {
        RecordsTable::SetUp();
        // The build forges the fonts before the tests: a missing file is a failure, not a skip.
        const fs::path fonts = fs::path(PELLMORE_GAME_DIR) / FontsFile;
        ASSERT_TRUE(fs::exists(fonts)) << "the forged fonts are not in " << PELLMORE_GAME_DIR;
        TPackListTBT pack;
        TGSystemFont systemFont;
        TBT logo;
        LoadGameFonts(pack, fonts.string(), systemFont, Font, Font2, logo);
        // These pointers outside the fixture lead to its own members, so TearDown has to clear
        // them before the fonts are destroyed.
        LineFont = &Font;
        LineFont2 = &Font2;
        Prof.RecordsBackground = Filled(684, 320, Background);
        Prof.RecordsImage.SetSize(684, 320);
    }
    void TearDown() override {
        LineFont = nullptr;
        LineFont2 = nullptr;
    }

    // Whether anything but the background shows in the band of table row i.
    bool RowDrawn(int i) const {
        const int top = i * (Font.LineHeight + 4) + 48;
        for (int y = top; y < std::min(top + Font.LineHeight, 320); ++y) {
            for (int x = 0; x < 684; ++x) {
                if ((Prof.RecordsImage.Pixels[y * 684 + x] & 0xFFFFFFu) !=
                    (Background & 0xFFFFFFu)) {
                    return true;
                }
            }
        }
        return false;
    }

    static constexpr std::uint32_t Background = 0xFF204060u;
    TGLineFont Font, Font2;
    TPlayerProf Prof;
};

} // namespace

TEST_F(ComposedTable, TwelveProfilesShowTheTenBestRows) {
    // With a height of 0 the band would be empty and RowDrawn would return false for any row,
    // which would make the check on row 10 worthless.
    EXPECT_GT(Font.LineHeight, 0);
    for (int i = 0; i < 12; ++i) {
        // Points rise with i, from 0 to 275, so player11 leads and player1 and player0 are the two
        // left out.
        WriteProfile("p" + std::to_string(i) + ".txt", "player" + std::to_string(i), 25 * i, i);
    }
    Prof.ComposeRecords();
    for (int row = 0; row < 10; ++row) {
        EXPECT_TRUE(RowDrawn(row)) << row;
    }
    EXPECT_FALSE(RowDrawn(10));
}

TEST_F(ComposedTable, NoProfilesGiveTitleAndHeaderOverTheBackground) {
    Prof.ComposeRecords();
    EXPECT_FALSE(RowDrawn(0));
    // The background is keyed onto the empty table, whose alpha byte it keeps.
    TBT titleOnly = Filled(684, 320, Background & 0xFFFFFFu);
    // The expected picture is drawn with the same fonts, so every pixel can be compared, not just
    // the rows. 342 is the middle of the 684 pixels.
    Font.DrawTextCentered(titleOnly, 342, 16, "Top 10");
    Font2.DrawTextCentered(titleOnly, 616, 44 - Font2.LineHeight, "win/los");
    EXPECT_EQ(Prof.RecordsImage.Pixels, titleOnly.Pixels);

    TBT frame = Filled(684, 320, 0xFF000000u);
    Prof.DrawRecords(frame);
    // The frame was opaque before the table was drawn onto it, so the expected pixels get full
    // alpha before the comparison.
    for (std::uint32_t& pixel : titleOnly.Pixels) {
        pixel |= 0xFF000000u;
    }
    EXPECT_EQ(frame.Pixels, titleOnly.Pixels) << "the frame keeps its own alpha";
}

TEST_F(ComposedTable, AMissingFolderIsCreatedAndLeavesTheTableEmpty) {
    fs::remove(Temp.Dir / "profiles");
    Prof.ComposeRecords();
    EXPECT_TRUE(fs::is_directory(Temp.Dir / "profiles"));
    // All zeros means that neither the background nor the title was drawn, unlike the case of an
    // existing folder without profiles.
    EXPECT_EQ(Prof.RecordsImage.Pixels, std::vector<std::uint32_t>(684 * 320, 0));
}
