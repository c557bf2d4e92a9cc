// records.cpp: the records screen: the ten best profiles of the folder, composed once per run.
#include "profile/records.h"

#include "graphics/assetlayout.h"
#include "graphics/fonts.h"
#include "profile/profile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t ShownRows = 10;
constexpr std::int32_t LeftMargin = 96;
constexpr std::int32_t RankGap = 8;
constexpr std::int32_t RightMargin = 132;
constexpr std::int32_t FirstRowY = 48;
constexpr std::int32_t RowGap = 4;
constexpr std::int32_t WinLossFromRight = 68;
constexpr std::int32_t TitleY = 16;

// Dots that fill the space between the name and the score; none when there is no room, or when
// the font has no dot to measure.
std::string Leader(std::int32_t width, const std::string& name, const std::string& score) {
    const std::int32_t dot = LineFont->TextWidth(".");
    if (dot <= 0) {
        return {};
    }
    const double room = double(width - LeftMargin - RightMargin) -
                        (double(LineFont->TextWidth(name)) + double(LineFont->TextWidth(score)));
    const auto dots = static_cast<std::int64_t>(std::trunc(room / dot));
    return dots > 0 ? std::string(static_cast<std::size_t>(dots), '.') : std::string();
}

void DrawRow(TBT& image, std::int32_t row, const TSortLine& line) {
    const std::int32_t w = image.Width;
    const std::int32_t y = row * (LineFont->LineHeight + RowGap) + FirstRowY;
    const std::string score = std::to_string(line.Score);
    LineFont->DrawTextRight(image, LeftMargin - RankGap, y, std::to_string(row + 1) + ".");
    LineFont->DrawText(image, LeftMargin, y, line.Rec.Name + Leader(w, line.Rec.Name, score));
    LineFont->DrawTextRight(image, w - RightMargin, y, score);
    const TProfileStats& s = line.Rec.Stats;
    LineFont2->DrawTextCentered(image, w - WinLossFromRight, y,
                                std::to_string(s.TotalWins) + "/" + std::to_string(s.TotalLosses));
}

} // namespace

std::vector<TSortLine> SortedRecordLines(const std::vector<std::string>& fileNames) {
    std::vector<TSortLine> lines;
    const std::string dir = TPlayerProf::ProfilesDir();
    for (const std::string& fileName : fileNames) {
        TSortLine line;
        if (TPlayerProf::ReadRecord(dir + fileName, line.Rec)) {
            line.Score = line.Rec.Stats.TotalPoints;
            line.FileName = fileName;
            lines.push_back(std::move(line));
        }
    }
    // Stable, like the bubble sort the table was first made with: ties keep the listing order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TSortLine& a, const TSortLine& b) { return a.Score > b.Score; });
    return lines;
}

// Each file is read once: the line keeps the record it was ranked by, so a file that changes
// meanwhile cannot show one player's name beside another's score.
void TPlayerProf::ComposeRecords() {
    std::vector<std::string> fileNames;
    if (!ListProfileFiles(fileNames)) {
        return;
    }
    RecordsBackground.DrawKeyed(RecordsImage, 0, 0, Asset::RedKey);
    const std::vector<TSortLine> lines = SortedRecordLines(fileNames);
    const std::int32_t w = RecordsImage.Width;
    LineFont->DrawTextCentered(RecordsImage, w / 2, TitleY, "Top 10");
    LineFont2->DrawTextCentered(RecordsImage, w - WinLossFromRight,
                                FirstRowY - RowGap - LineFont2->LineHeight, "win/los");
    const auto rows = std::min<std::size_t>(lines.size(), ShownRows);
    for (std::size_t i = 0; i < rows; ++i) {
        DrawRow(RecordsImage, static_cast<std::int32_t>(i), lines[i]);
    }
}

void TPlayerProf::DrawRecords(TBT& target) const {
    // 255 is the red key word: such pixels of the table stay off the target.
    RecordsImage.DrawKeyed(target, 0, 0, Asset::RedKey);
}
