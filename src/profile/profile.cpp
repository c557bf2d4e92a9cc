// profile.cpp: the player's counters and the profile files in profiles/.
#include "profile/profile.h"

#include "graphics/gamefiles.h"

#include "graphics/packstream.h"
#include "platform/appdir.h"
#include "platform/atomicfile.h"
#include "platform/fileread.h"
#include "platform/memstream.h"
#include "profile/md5.h"

#include <filesystem>

// Finds, reads and writes the packed profile files and keeps the current player's counters. Load
// sets FileStem from the name, and Save refuses to write while it is empty. ReadRecord serves both
// ListNames and Load, but only Load compares the stored digest. Wins and losses are added through
// Add and then saved, while BeginRound and ResetGame change memory alone.
TPlayerProf* PlayerProf = nullptr;

namespace {

constexpr std::size_t MaxListedNames = 24;
constexpr std::string_view ProfileExtension = ".txt";

// The length test comes first because the subtraction is unsigned: for "a.c", 3 - 4 would wrap to
// a huge offset and substr would throw. "ANN.TXT" passes.
bool HasProfileExtension(const std::string& fileName) {
    return fileName.size() >= ProfileExtension.size() &&
           LowerCaseLatin(fileName.substr(fileName.size() - ProfileExtension.size())) ==
               ProfileExtension;
}

// A file edited by hand may hold counters near the limit; they wrap as two's complement instead
// of overflowing, as a counter of the 32-bit file format would.
void Add(std::int32_t& counter, std::int32_t amount) {
    // Signed overflow would be undefined, so the sum is made unsigned: 2147483647 plus 1 becomes
    // -2147483648.
    counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) +
                                        static_cast<std::uint32_t>(amount));
}

} // namespace

std::string TPlayerProf::ProfilesDir() {
    return WritablePath(ProfilesFolder);
}

std::vector<std::string> TPlayerProf::ProfileFileNames(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> fileNames;
    std::error_code error;
    // An entry that cannot be examined, or a listing that breaks off, costs only those entries.
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        // Kept apart from error, which the loop condition tests: one entry whose type cannot be
        // read must not end the listing.
        std::error_code typeError;
        const std::string fileName = it->path().filename().string();
        if (it->is_regular_file(typeError) && HasProfileExtension(fileName)) {
            fileNames.push_back(fileName);
        }
    }
    return fileNames;
}

bool TPlayerProf::ListProfileFiles(std::vector<std::string>& fileNames) {
    const std::string dir = ProfilesDir();
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) {
        std::filesystem::create_directory(dir, error);
        return false;
    }
    fileNames = ProfileFileNames(dir);
    return true;
}

bool TPlayerProf::ReadRecord(const std::string& path, TProfileRec& rec) {
    TMemoryStream stream;
    if (!ReadFileAtMost(path, MaxFileBytes, stream.Bytes)) {
        return false;
    }
    try {
        UnpackStreamAtMost(stream, UnpackLimit);
    } catch (const EDecompressionError&) {
        return false;
    }
    return DecodeProfileRec(stream.Bytes, rec);
}

void TPlayerProf::ListNames(std::vector<std::string>& items) {
    std::vector<std::string> fileNames;
    if (!ListProfileFiles(fileNames)) {
        return;
    }
    items.clear();
    const std::string dir = ProfilesDir();
    for (const std::string& fileName : fileNames) {
        // The limit counts names read, not files tried, so a damaged file takes no place in the
        // list.
        if (items.size() == MaxListedNames) {
            break;
        }
        TProfileRec rec;
        if (ReadRecord(dir + fileName, rec)) {
            items.push_back(rec.Name);
        }
    }
}

void TPlayerProf::Load(const std::string& newName) {
    Name = newName.substr(0, MaxNameLength);
    // The digest is made from the lower-cased name, so "Ann" and "ANN" share one file.
    FileStem = MD5Hex(LowerCaseLatin(Name));
    TProfileRec rec;
    // A readable file is still refused when it was copied or renamed from another player's, since
    // its digest then differs from the stem.
    if (ReadRecord(ProfilesDir() + FileStem + GameFileExtension, rec) && rec.Hash == FileStem) {
        Stats = rec.Stats;
    }
}

bool TPlayerProf::Save() const {
    if (FileStem.empty()) {
        return false;
    }
    TProfileRec rec;
    rec.Stats = Stats;
    // Lower-casing keeps the length, so while Name is as Load left it, the digest below equals
    // FileStem, which the next Load checks.
    rec.Name = LowerCaseLatin(Name).substr(0, MaxNameLength);
    rec.Hash = MD5Hex(rec.Name);
    const TProfileBytes bytes = EncodeProfileRec(rec);
    TMemoryStream stream;
    stream.Write(bytes.data(), bytes.size());
    PackStream(stream);
    return WriteFileAtomically(ProfilesDir() + FileStem + GameFileExtension, stream.Bytes);
}

void TPlayerProf::RoundWon(std::int32_t points) {
    Add(Stats.GamePoints, points);
    Add(Stats.GameWins, 1);
    Add(Stats.TotalPoints, points);
    Add(Stats.TotalWins, 1);
    Add(Stats.TotalWins2, 1);
    Save();
}

void TPlayerProf::BeginRound(std::int32_t round) {
    // The reset must come before GameRound is set, as it zeroes that too. Later rounds keep the
    // game's points and wins.
    if (round == 0) {
        ResetGame();
    }
    Stats.GameRound = round;
}

void TPlayerProf::ResetGame() {
    Stats.GameRound = 0;
    Stats.GamePoints = 0;
    Stats.GameWins = 0;
}

// The file keeps the counters of the game just lost; only memory starts the next one at 0.
void TPlayerProf::GameLost() {
    Add(Stats.TotalLosses, 1);
    Save();
    ResetGame();
}
