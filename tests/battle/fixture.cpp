// fixture.cpp: the battle tests' temporary resource.txt, and the player profile and links the
// battle manager is handed.
#include "fixture.h"

#include "graphics/packwriter.h"
#include "platform/random.h"

#include <cstdlib>
#include <filesystem>

std::uint32_t CodedPixel(std::uint32_t tag, std::int32_t x, std::int32_t y) {
    return tag << 24 | static_cast<std::uint32_t>(y) << 12 | static_cast<std::uint32_t>(x);
}

TBT CodedImage(std::int32_t width, std::int32_t height, std::uint32_t tag) {
    TBT image;
    image.SetSize(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            image.PutPixel(x, y, CodedPixel(tag, x, y));
        }
    }
    return image;
}

namespace {

TBT GroundTexture() {
    TBT image;
    image.SetSize(8, 6);
    for (std::int32_t y = 0; y < 6; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            std::uint32_t red = 40 + 25 * x;
            std::uint32_t green = 60 + 30 * y;
            image.PutPixel(x, y, 0xFF000000 | 200u << 16 | green << 8 | red);
        }
    }
    return image;
}

// Every third pixel is the red key, so the keyed sky lets the target show through there.
TBT KeyedSky(std::int32_t width, std::int32_t height, std::uint32_t tag) {
    TBT image = CodedImage(width, height, tag);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            if ((x + y) % 3 == 0) {
                image.PutPixel(x, y, 0x000000FF);
            }
        }
    }
    return image;
}

TBT Arrow() {
    TBT image;
    image.SetSize(8, 8);
    for (std::int32_t y = 0; y < 8; ++y) {
        for (std::int32_t x = 0; x < 8; ++x) {
            bool bar = x >= 4 && (y == 3 || y == 4);
            image.PutPixel(x, y, bar ? ArrowMark : ArrowBack);
        }
    }
    return image;
}

} // namespace

std::vector<TBT> FixtureImages() {
    std::vector<TBT> images;
    images.push_back(GroundTexture());
    images.push_back(KeyedSky(10, 8, 1));
    images.push_back(KeyedSky(12, 9, 2));
    images.push_back(KeyedSky(16, 16, 3));
    images.push_back(Arrow());
    images.push_back(CodedImage(9, 9, 5));
    images.push_back(CodedImage(6, 10, 6));
    images.push_back(CodedImage(10, 10, 7));
    const std::int32_t plantSizes[7][2] = {{5, 9}, {9, 5}, {4, 4}, {7, 7}, {6, 6}, {3, 8}, {8, 3}};
    for (std::uint32_t n = 0; n < 7; ++n) {
        images.push_back(CodedImage(plantSizes[n][0], plantSizes[n][1], 8 + n));
    }
    images.push_back(CodedImage(12, 4, 15));
    images.push_back(CodedImage(12, 4, 16));
    images.push_back(CodedImage(10, 10, 17));
    images.push_back(CodedImage(10, 10, 18));
    images.push_back(CodedImage(3, 3, 19));
    for (std::uint32_t tag = 20; tag <= 40; ++tag) {
        images.push_back(CodedImage(6, 4, tag));
    }
    // The explosion strip ends 10 rows into its sixth cell.
    images.push_back(CodedImage(50, 52 * 5 + 10, 41));
    images.push_back(CodedImage(20, 160, 42));
    images.push_back(CodedImage(20, 160, 43));
    return images;
}

void BattleTest::SetUp() {
    SetReplaySeed(20240601);
}

void BattleTest::TearDown() {
    SetReplaySeed(std::nullopt);
}

std::string BattleTest::ResourceFile() const {
    return Folder.File("resource.txt");
}

// As the game connects them, but to the test's own profile, which is never loaded and so never
// written.
TBattleLinks BattleTest::Links() {
    TBattleLinks links;
    links.Player = &Profile;
    links.GameStarted = [this] { Profile.ResetGame(); };
    links.RoundWon = [this](std::int32_t points) { Profile.RoundWon(points); };
    return links;
}

void BattleTest::WriteResources(const std::vector<TBT>& images, std::size_t count) const {
    std::vector<std::vector<std::uint8_t>> records;
    for (std::size_t n = 0; n < count; ++n) {
        records.push_back(ImageRecord(images[n], n % 2 == 0));
    }
    WriteFileAtomically(ResourceFile(), PackFile(records, true));
}

std::unique_ptr<Tmanager> BattleTest::MakeManager() {
    WriteResources();
    auto manager = std::make_unique<Tmanager>(ResourceFile(), Links());
    manager->SetSize(684, 320);
    return manager;
}

void WorldTest::SetUp() {
    BattleTest::SetUp();
    M = MakeManager();
    M->NewGame();
    Resize(200, 100);
}

void WorldTest::Resize(std::int32_t width, std::int32_t height) {
    M->SetSize(width, height);
    M->ClearObjects();
}

void WorldTest::PlayersTurn() {
    M->Phase = PhaseBattle;
    M->Stage = StagePlay;
    M->Side = SidePlayer;
}
