// packfolder.h: the work of pellmore-pack: list the entries of a pack, extract every picture to
// DIR/NNN.png, and build a pack from such a folder after checking each picture against its role.
// Every failure raises EPackToolError with a message for the person who changes the art.
#pragma once

#include "graphics/packlist.h"
#include "graphics/packstream.h"
#include "graphics/packwriter.h"
#include "platform/memstream.h"
#include "tools/pack/pngimage.h"
#include "tools/pack/roles.h"

#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <span>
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

inline std::int32_t ReadInt32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    if (offset + 4 > bytes.size()) {
        throw EPackToolError("the file ends inside a header");
    }
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | bytes[offset + i];
    }
    return static_cast<std::int32_t>(value);
}

inline bool HasSignature(const std::vector<std::uint8_t>& bytes, const char* signature) {
    return bytes.size() >= 20 && std::memcmp(bytes.data(), signature, 4) == 0;
}

inline std::string PngName(std::size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "%03zu.png", index);
    return name;
}

// Index of a file named like 007.png, or -1 for any other name.
inline long IndexOfName(const std::string& name) {
    if (name.size() != 7 || name.substr(3) != ".png" || name.find_first_not_of("0123456789") != 3) {
        return -1;
    }
    return std::stol(name.substr(0, 3));
}

inline std::map<long, std::filesystem::path> NumberedPngs(const std::string& dir) {
    std::error_code error;
    std::filesystem::directory_iterator it(dir, error);
    if (error) {
        throw EPackToolError("cannot read the folder " + dir);
    }
    std::map<long, std::filesystem::path> files;
    for (const auto& entry : it) {
        long index = IndexOfName(entry.path().filename().string());
        if (index >= 0 && entry.is_regular_file()) {
            files[index] = entry.path();
        }
    }
    return files;
}

inline TBT ReadRolePicture(const std::filesystem::path& file, const TImageRole* role) {
    QImageReader reader(QString::fromStdString(file.string()));
    QImage image = reader.read();
    if (image.isNull()) {
        throw EPackToolError(file.string() + ": not a readable PNG (" +
                             reader.errorString().toStdString() + ")");
    }
    TBT picture = ImageToTBT(image);
    if (role == nullptr) {
        return picture;
    }
    if (!Roles::SizeFits(*role, picture.Width, picture.Height)) {
        throw EPackToolError(file.string() + " is " + std::to_string(picture.Width) + " x " +
                             std::to_string(picture.Height) + ", but the " + role->Name +
                             " must be " + Roles::SizeText(*role));
    }
    FitPixelsToRole(picture, role->Pixels);
    if (role->Pixels == TPixelRole::Strip &&
        Roles::StripGlyphCount(picture) != Roles::StripGlyphs) {
        throw EPackToolError(file.string() + ": the " + role->Name + " marks " +
                             std::to_string(Roles::StripGlyphCount(picture)) +
                             " glyphs in its top row instead of " +
                             std::to_string(Roles::StripGlyphs));
    }
    return picture;
}

} // namespace PackFolder

// Reads the directory and record headers without decoding the pixels.
inline std::vector<TPackEntryInfo> ListPack(const std::string& packFile) {
    TMemoryStream file;
    file.LoadFromFile(packFile);
    const std::vector<std::uint8_t>& bytes = file.Bytes;
    if (!PackFolder::HasSignature(bytes, "GDBL")) {
        throw EPackToolError(packFile + " is not an image pack (no GDBL header)");
    }
    std::int32_t count = PackFolder::ReadInt32(bytes, 4);
    bool packed = bytes[16] != 0;
    std::size_t offset = 20 + 8 * static_cast<std::size_t>(std::max(count, 0));
    std::vector<TPackEntryInfo> entries;
    for (std::int32_t i = 0; i < count; ++i) {
        TPackEntryInfo info;
        info.StoredBytes = PackFolder::ReadInt32(bytes, 20 + 8 * static_cast<std::size_t>(i) + 4);
        info.EntryPacked = packed;
        if (info.StoredBytes < 0 || offset + info.StoredBytes > bytes.size()) {
            throw EPackToolError(packFile + ": entry " + std::to_string(i) + " runs past the end");
        }
        TMemoryStream record;
        record.Bytes.assign(bytes.begin() + offset, bytes.begin() + offset + info.StoredBytes);
        offset += info.StoredBytes;
        if (packed) {
            UnpackStream(record);
        }
        if (PackFolder::HasSignature(record.Bytes, "GDBT")) {
            info.Width = PackFolder::ReadInt32(record.Bytes, 4);
            info.Height = PackFolder::ReadInt32(record.Bytes, 8);
            info.PixelsPacked = record.Bytes[12] != 0;
        }
        entries.push_back(info);
    }
    return entries;
}

inline void ExtractPack(const std::string& packFile, const std::string& dir) {
    TPackListTBT pack;
    pack.LoadFromFile(packFile);
    std::filesystem::create_directories(dir);
    for (std::int32_t i = 0; i < pack.Count(); ++i) {
        std::filesystem::path file = std::filesystem::path(dir) / PackFolder::PngName(i);
        const TBT& picture = pack.GetItem(i).Image;
        if (picture.Width == 0 || picture.Height == 0) {
            throw EPackToolError(packFile + ": entry " + std::to_string(i) + " holds no picture");
        }
        if (!TBTToImage(picture).save(QString::fromStdString(file.string()), "PNG")) {
            throw EPackToolError("cannot write " + file.string());
        }
    }
}

// Every index from 000.png on must be there, at least one per role of the pack; pictures past the
// roles are stored as they are.
inline void BuildPack(const std::string& dir, const std::string& packFile, bool fonts) {
    std::span<const TImageRole> roles = Roles::Table(fonts);
    std::map<long, std::filesystem::path> files = PackFolder::NumberedPngs(dir);
    long last = files.empty() ? -1 : files.rbegin()->first;
    long needed = std::max(last + 1, static_cast<long>(roles.size()));
    std::vector<TBT> pictures;
    for (long i = 0; i < needed; ++i) {
        auto found = files.find(i);
        if (found == files.end()) {
            throw EPackToolError(dir + " has no " + PackFolder::PngName(i) +
                                 (i < static_cast<long>(roles.size())
                                      ? std::string(" (the ") + roles[i].Name + ")"
                                      : std::string(" (indexes must not have gaps)")));
        }
        const TImageRole* role = i < static_cast<long>(roles.size()) ? &roles[i] : nullptr;
        pictures.push_back(PackFolder::ReadRolePicture(found->second, role));
    }
    WriteFileAtomically(packFile, PackBytes(pictures));
}
