// profiles.cpp: fuzzing the profile record and the profile folder listing.
#include "fuzz/harnesses.h"
#include "platform/appdir.h"
#include "profile/profile.h"
#include "profile/profilerec.h"
#include "profile/records.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The listing reads the folder of AppDir; the fuzzer's own folder stands in for it meanwhile.
class TScratchAppDir {
public:
    TScratchAppDir() : Saved(AppDir) { AppDir = FuzzScratchDir() + "app/"; }
    ~TScratchAppDir() { AppDir = Saved; }
    TScratchAppDir(const TScratchAppDir&) = delete;
    TScratchAppDir& operator=(const TScratchAppDir&) = delete;

private:
    std::string Saved;
};

const char* const Extensions[] = {".txt", ".TXT", ".Txt", ".dat"};

// One entry of the folder from the front of data: a kind byte (its low two bits pick the
// extension, bit 2 makes a folder, bit 3 a link to the entry before), a two-byte length and that
// many bytes of content, or what is left.
void AddEntry(const std::string& dir, int index, const std::uint8_t*& data, std::size_t& size) {
    namespace fs = std::filesystem;
    const std::uint8_t kind = data[0];
    std::size_t length = size < 3 ? 0 : data[1] | static_cast<std::size_t>(data[2]) << 8;
    const std::size_t header = size < 3 ? size : 3;
    length = std::min(length, size - header);
    const std::string name = dir + "p" + std::to_string(index) + Extensions[kind & 3];
    std::error_code ignored;
    if ((kind & 4) != 0) {
        fs::create_directory(name, ignored);
    } else if ((kind & 8) != 0 && index > 0) {
        fs::create_symlink(dir + "p" + std::to_string(index - 1) + Extensions[kind & 3], name,
                           ignored);
    } else {
        WriteFuzzFile(name, data + header, length);
    }
    data += header + length;
    size -= header + length;
}

} // namespace

void FuzzProfile(const std::uint8_t* data, std::size_t size) {
    TProfileRec rec;
    if (DecodeProfileRec({data, size}, rec)) {
        TProfileRec again;
        const TProfileBytes bytes = EncodeProfileRec(rec);
        if (!DecodeProfileRec(bytes, again) || again.Stats != rec.Stats || again.Hash != rec.Hash ||
            again.Name != rec.Name) {
            std::abort(); // what was read must write back the same
        }
    }
    const std::string path = FuzzScratchDir() + "profile.txt";
    WriteFuzzFile(path, data, size);
    TPlayerProf::ReadRecord(path, rec);
}

void FuzzProfiles(const std::uint8_t* data, std::size_t size) {
    constexpr int MaxEntries = 32;
    TScratchAppDir appDir;
    const std::string dir = TPlayerProf::ProfilesDir();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir, ignored);
    for (int index = 0; size > 0 && index < MaxEntries; ++index) {
        AddEntry(dir, index, data, size);
    }
    std::vector<std::string> items;
    TPlayerProf::ListNames(items);
    SortedRecordLines(TPlayerProf::ProfileFileNames(dir));
}
