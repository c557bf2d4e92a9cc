// packfolder.h: the work of pellmore-pack: list the entries of a pack, extract every picture to
// DIR/NNN.png, and build a pack from such a folder after checking each picture against its role.
// Every failure raises EPackToolError with a message for the person who changes the art.
#pragma once

#include "graphics/tbt.h"
#include "tools/pack/roles.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

class EPackToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TPackEntryInfo {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t StoredBytes = 0;
    bool EntryPacked = false;
    bool PixelsPacked = false;
};

namespace PackFolder {

// "007.png" for index 7.
std::string PngName(std::size_t index);

// Index of a file named like 007.png, or -1 for any other name.
long IndexOfName(const std::string& name);

// The regular files of dir named like 007.png, by index.
std::map<long, std::filesystem::path> NumberedPngs(const std::string& dir);

// Reads a PNG and, unless role is null, checks its size, fits its pixels and checks a strip's
// glyphs.
TBT ReadRolePicture(const std::filesystem::path& file, const TImageRole* role);

} // namespace PackFolder

// Reads the directory and record headers without decoding the pixels.
std::vector<TPackEntryInfo> ListPack(const std::string& packFile);

void ExtractPack(const std::string& packFile, const std::string& dir);

// Every index from 000.png on must be there, at least one per role of the pack; pictures past the
// roles are stored as they are.
void BuildPack(const std::string& dir, const std::string& packFile, bool fonts);
