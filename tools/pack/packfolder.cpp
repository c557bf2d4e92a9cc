// packfolder.cpp: listing, extracting and building packs for pellmore-pack; a build writes the
// pack only after every picture of the folder has passed its role's checks.
#include "tools/pack/packfolder.h"

#include "graphics/packformat.h"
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

// Pads to at least three digits, so 7 gives 007.png and 123 gives 123.png. IndexOfName reads these
// names back for indexes 0 to 999.
std::string PngName(std::size_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "%03zu.png", index);
    return name;
}

long IndexOfName(const std::string& name) {
    // The length is tested first because substr(3) throws on a name shorter than three characters.
    // The last test wants the first non-digit at position 3, the dot: 007.png passes, while
    // 07a.png has it at position 2 and gives -1.
    if (name.size() != 7 || name.substr(3) != ".png" || name.find_first_not_of("0123456789") != 3) {
        return -1;
    }
    // Three digits cannot overflow a long, and stol reads them as decimal despite leading zeros:
    // 010 is 10.
    return std::stol(name.substr(0, 3));
}

std::map<long, std::filesystem::path> NumberedPngs(const std::string& dir) {
    std::error_code error;
    // The error_code form does not throw when the folder cannot be opened, so the failure can be
    // raised as EPackToolError with the folder's name in it.
    std::filesystem::directory_iterator it(dir, error);
    if (error) {
        throw EPackToolError("cannot read the folder " + dir);
    }
    std::map<long, std::filesystem::path> files;
    // Names that do not fit, and folders named like a picture, are passed over without an error.
    // The map sorts by index, which BuildPack relies on to find the highest one.
    for (const auto& entry : it) {
        long index = IndexOfName(entry.path().filename().string());
        if (index >= 0 && entry.is_regular_file()) {
            files[index] = entry.path();
        }
    }
    return files;
}

// The checks run from size to pixels to glyphs, and the first that fails throws with the file's
// name, so a caller only ever receives a picture that fits its role.
TBT ReadRolePicture(const std::filesystem::path& file, const TImageRole* role) {
    QImageReader reader(QString::fromStdString(file.string()));
    QImage image = reader.read();
    if (image.isNull()) {
        throw EPackToolError(file.string() + ": not a readable PNG (" +
                             reader.errorString().toStdString() + ")");
    }
    TBT picture = ImageToTBT(image);
    // Without a role there is nothing to check against, so the pixels stay as the PNG had them.
    if (role == nullptr) {
        return picture;
    }
    if (!Roles::SizeFits(*role, picture.Width, picture.Height)) {
        throw EPackToolError(file.string() + " is " + std::to_string(picture.Width) + " x " +
                             std::to_string(picture.Height) + ", but the " + role->Name +
                             " must be " + Roles::SizeText(*role));
    }
    FitPixelsToRole(picture, role->Pixels);
    // FitPixelsToRole changes only the Opaque and RedKey roles, so the markers of a strip are
    // counted just as they were read from the file.
    if (role->Pixels == TPixelRole::Strip &&
        Roles::StripGlyphCount(picture) != Asset::StripGlyphs) {
        throw EPackToolError(file.string() + ": the " + role->Name + " marks " +
                             std::to_string(Roles::StripGlyphCount(picture)) +
                             " glyphs in its top row instead of " +
                             std::to_string(Asset::StripGlyphs));
    }
    return picture;
}

} // namespace PackFolder

std::vector<TPackEntryInfo> ListPack(const std::string& packFile) {
    TMemoryStream file;
    file.LoadFromFile(packFile);
    PackFormat::TPackDirectory directory;
    if (!PackFormat::ReadPackDirectory(file.Bytes, directory)) {
        throw EPackToolError(packFile + " is not an image pack (no GDBL header)");
    }
    if (!directory.Complete) {
        throw EPackToolError(packFile + ": entry " + std::to_string(directory.Entries.size()) +
                             " runs past the end");
    }
    std::vector<TPackEntryInfo> entries;
    for (std::span<const std::uint8_t> stored : directory.Entries) {
        TPackEntryInfo info;
        // Taken before unpacking, so it is the size the entry has inside the pack.
        info.StoredBytes = static_cast<std::int32_t>(stored.size());
        info.EntryPacked = directory.Packed;
        // The entry is copied because unpacking replaces the stream's bytes, while stored is only
        // a view of the entry within the pack.
        TMemoryStream record;
        record.Bytes.assign(stored.begin(), stored.end());
        if (directory.Packed) {
            UnpackStream(record, PackFormat::MaxRecordBytes);
        }
        PackFormat::TRecordHeader header;
        // An entry with an unreadable header is still listed, with zero sizes, so that positions
        // in the result stay equal to the indexes in the pack.
        if (PackFormat::ReadRecordHeader(record.Bytes, header)) {
            info.Width = header.Width;
            info.Height = header.Height;
            info.PixelsPacked = header.Packed;
        }
        entries.push_back(info);
    }
    return entries;
}

// Pictures are saved one at a time in index order, so an error at entry 5 leaves 000.png to
// 004.png in the folder.
void ExtractPack(const std::string& packFile, const std::string& dir) {
    TPackListTBT pack;
    pack.LoadFromFile(packFile);
    std::filesystem::create_directories(dir);
    for (std::int32_t i = 0; i < pack.Count(); ++i) {
        std::filesystem::path file = std::filesystem::path(dir) / PackFolder::PngName(i);
        const TBT& picture = pack.GetItem(i).Image;
        // A QImage without width or height is a null image that cannot be saved, so this case gets
        // its own message before the save is tried.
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
    // Covers both the roles and the files found. With 3 roles and files 000 to 004, needed is 5;
    // with only 000 and 001 it is 3, so 002.png is reported as not there. An empty folder has last
    // = -1, and the number of roles decides.
    long needed = std::max(last + 1, static_cast<long>(roles.size()));
    std::vector<TBT> pictures;
    for (long i = 0; i < needed; ++i) {
        auto found = files.find(i);
        // An index within the table is reported with the name of its role; past the table it can
        // only be a gap before a higher numbered file.
        if (found == files.end()) {
            throw EPackToolError(dir + " has no " + PackFolder::PngName(i) +
                                 (i < static_cast<long>(roles.size())
                                      ? std::string(" (the ") + roles[i].Name + ")"
                                      : std::string(" (indexes must not have gaps)")));
        }
        const TImageRole* role = i < static_cast<long>(roles.size()) ? &roles[i] : nullptr;
        pictures.push_back(PackFolder::ReadRolePicture(found->second, role));
    }
    // An exception thrown for any picture leaves the function before this line, so the old pack
    // stays as it was.
    WriteFileAtomically(packFile, PackBytes(pictures));
}
