// fixture.cpp: the battle tests' temporary resource.txt, and the player profile and links the
// battle manager is handed.
#include "fixture.h"

#include "graphics/assetcatalog.h"
#include "graphics/gamefiles.h"
#include "graphics/packwriter.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

// Makes pictures whose pixels record their own tag and position, packs them into a resource file
// in the fixture's folder and builds battle managers from that file. FixtureImages supplies the
// pictures, WriteResources stores them, and MakeManager loads the file into an artwork object that
// stays in Arts while the manager refers to it. The links tie the manager to the fixture's
// Profile. WorldTest adds a started game on a small cleared field, ready for a test to draw its
// ground.
std::uint32_t CodedPixel(std::uint32_t tag, std::int32_t x, std::int32_t y) {
    // Tag 4 at x 2, y 3 gives 0x04003002. Both coordinates must stay in 0 to 4095, or their bits
    // run into the neighbouring field.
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
            // Red grows with x up to 215 and green with y up to 210, so both fit a byte and
            // together identify the pixel: (2, 1) gives 90 and 90.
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
            // The keyed pixels form diagonals such as (3, 0), (2, 1), (1, 2), so each row and
            // column mixes key and coded pixels.
            if ((x + y) % 3 == 0) {
                image.PutPixel(x, y, Asset::RedKey);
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
            // The bar fills columns 4 to 7 of the two middle rows. A half turn moves it to columns
            // 0 to 3, while a top to bottom flip leaves the picture unchanged.
            bool bar = x >= 4 && (y == 3 || y == 4);
            image.PutPixel(x, y, bar ? ArrowMark : ArrowBack);
        }
    }
    return image;
}

} // namespace

// Each picture is tagged with its index; the sizes are the tests' own, small and uneven so that a
// turn or a cut shows.
std::vector<TBT> FixtureImages() {
    std::vector<TBT> images(Asset::ResourceCount);
    // Each index gets a 6 x 4 picture first, so those not replaced below still hold a valid one.
    for (std::int32_t i = 0; i < Asset::ResourceCount; ++i) {
        images[i] = CodedImage(6, 4, static_cast<std::uint32_t>(i));
    }
    images[Asset::GroundTexture] = GroundTexture();
    images[Asset::DaySky] = KeyedSky(10, 8, Asset::DaySky);
    images[Asset::DuskSky] = KeyedSky(12, 9, Asset::DuskSky);
    images[Asset::OvercastSky] = KeyedSky(16, 16, Asset::OvercastSky);
    images[Asset::FirstGrass] = Arrow();
    images[Asset::FirstGrass + 1] = CodedImage(9, 9, Asset::FirstGrass + 1);
    images[Asset::FirstGrass + 2] = CodedImage(6, 10, Asset::FirstGrass + 2);
    images[Asset::FirstGrass + 3] = CodedImage(10, 10, Asset::FirstGrass + 3);
    // Row n is the width and height of plant n. A larger PlantCount without new rows would give
    // the added plants a size of 0 x 0.
    const std::int32_t plantSizes[Asset::PlantCount][2] = {{5, 9}, {9, 5}, {4, 4}, {7, 7},
                                                           {6, 6}, {3, 8}, {8, 3}};
    for (std::int32_t n = 0; n < Asset::PlantCount; ++n) {
        std::int32_t i = Asset::FirstPlant + n;
        images[i] = CodedImage(plantSizes[n][0], plantSizes[n][1], i);
    }
    const std::int32_t partSizes[Asset::TankPartCount][2] = {{12, 4}, {12, 4}, {10, 10}, {10, 10}};
    for (std::int32_t n = 0; n < Asset::TankPartCount; ++n) {
        std::int32_t i = Asset::FirstTankPart + n;
        images[i] = CodedImage(partSizes[n][0], partSizes[n][1], i);
    }
    images[Asset::Shell] = CodedImage(3, 3, Asset::Shell);
    // The explosion strip ends 10 rows into its sixth cell.
    const TImageRole& blast = Asset::Entry(Asset::ExplosionStrip);
    images[Asset::ExplosionStrip] =
        CodedImage(blast.CellWidth, blast.CellHeight * 5 + 10, Asset::ExplosionStrip);
    for (std::int32_t i : {Asset::SmokeStrip, Asset::GreySmokeStrip}) {
        images[i] = CodedImage(Asset::Entry(i).MaxWidth, Asset::Entry(i).MaxHeight, i);
    }
    return images;
}

std::string BattleTest::ResourceFile() const {
    // The leading :: picks the global file name; without it the name would mean this method.
    return Folder.File(::ResourceFile);
}

// As the game connects them, but to the test's own profile, which is never loaded and so never
// written.
TBattleLinks BattleTest::Links() {
    TBattleLinks links;
    links.Player = &Profile;
    // The callbacks capture this, so they may run only while the fixture is alive.
    links.RoundStarted = [this](std::int32_t round) { Profile.BeginRound(round); };
    links.RoundWon = [this](std::int32_t points) { Profile.RoundWon(points); };
    return links;
}

// Stores the first count images, so a smaller count gives a file with fewer records. The index is
// unchecked: count must not exceed images.size().
void BattleTest::WriteResources(const std::vector<TBT>& images, std::size_t count) const {
    std::vector<std::vector<std::uint8_t>> records;
    for (std::size_t n = 0; n < count; ++n) {
        // The flag alternates between even and odd records, so a file of two or more covers both
        // ways of making one.
        records.push_back(ImageRecord(images[n], n % 2 == 0));
    }
    WriteFileAtomically(ResourceFile(), PackFile(records, true));
}

void SetCodes(Tmanager& m, TRoundPhase phase, std::int32_t stage, std::int32_t side) {
    m.Phase = phase;
    // The phase decides which pair of fields takes the codes; the other pair and the timers keep
    // their values.
    if (phase == PhaseOver) {
        m.Result = static_cast<TResultStage>(stage);
        m.Winner = static_cast<TWinner>(side);
    } else {
        m.Stage = static_cast<TRoundStage>(stage);
        m.Side = static_cast<TSide>(side);
    }
}

std::unique_ptr<Tmanager> BattleTest::MakeManager() {
    // Images is written anew on each call, so a test can change it beforehand.
    WriteResources();
    Arts.push_back(std::make_shared<TBattleArt>(ResourceFile()));
    auto manager = std::make_unique<Tmanager>(*Arts.back(), Links());
    manager->SetSize(684, 320);
    // Seeding comes after construction and sizing, so the game starts at the head of the sequence.
    manager->Rng.Seed(TestSeed);
    return manager;
}

TBattleArt& BattleTest::ArtOf(const Tmanager& manager) const {
    // Matching by address in Arts yields artwork that can be changed although the manager is const
    // here.
    const auto made = std::find_if(Arts.begin(), Arts.end(),
                                   [&](const auto& art) { return art.get() == &manager.Art; });
    if (made == Arts.end()) {
        throw std::logic_error("the manager was not made by this fixture");
    }
    return **made;
}

void WorldTest::SetUp() {
    BattleTest::SetUp();
    M = MakeManager();
    M->NewGame();
    // This must follow NewGame, whose objects Resize clears.
    Resize(200, 100);
}

void WorldTest::Resize(std::int32_t width, std::int32_t height) {
    M->SetSize(width, height);
    M->ClearObjects();
}

void WorldTest::PlayersTurn() {
    M->Phase = PhaseBattle;
    M->Stage = StagePlay;
    M->Side = SideLeft;
}
