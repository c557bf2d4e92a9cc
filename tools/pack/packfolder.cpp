// packfolder.cpp: listing, extracting and building packs for pellmore-pack; a build writes the
// pack only after every picture of the folder has passed its role's checks.
#include "tools/pack/packfolder.h"

#include "graphics/packlist.h"
#include "graphics/packstream.h"
#include "graphics/packwriter.h"
#include "platform/memstream.h"
#include "tools/pack/pngimage.h"

#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

namespace PackFolder {

std::int32_t ReadInt32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    if (offset + 4 > bytes.size()) {
        throw EPackToolError("the file ends inside a header");
    }
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | bytes[offset + i];
    }
    return static_cast<std::int32_t>(value);
}

bool HasSignature(const std::vector<std::uint8_t>& bytes, const char* signature) {
    return bytes.size() >= 20 && std::memcmp(bytes.data(), signature, 4) == 0;
}

std::string PngName(std::size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "%03zu.png", index);
    return name;
}

long IndexOfName(const std::string& name) {
    if (name.size() != 7 || name.substr(3) != ".png" || name.find_first_not_of("0123456789") != 3) {
        return -1;
    }
    return std::stol(name.substr(0, 3));
}

std::map<long, std::filesystem::path> NumberedPngs(const std::string& dir) {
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

TBT ReadRolePicture(const std::filesystem::path& file, const TImageRole* role) {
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

std::vector<TPackEntryInfo> ListPack(const std::string& packFile) {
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

void ExtractPack(const std::string& packFile, const std::string& dir) {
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

void BuildPack(const std::string& dir, const std::string& packFile, bool fonts) {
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
