// packlist.cpp: reading "GDBL" image packs into an index-addressed list of images.
#include "graphics/packlist.h"

#include "graphics/packstream.h"
#include "platform/bitmap.h"
#include "platform/memstream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t PackHeaderSize = 20;
constexpr std::size_t DirectoryEntrySize = 8;

std::int32_t Int32At(const std::uint8_t* p) {
    std::int32_t value = 0;
    std::memcpy(&value, p, 4);
    return value;
}

std::int32_t ReadInt32At(TMemoryStream& stream, std::size_t offset) {
    std::uint8_t bytes[4];
    stream.Position = offset;
    stream.ReadBuffer(bytes, 4);
    return Int32At(bytes);
}

// The work stream becomes exactly the block's bytes; a block running past the end of the file
// is a damaged pack.
void CopyBlock(const TMemoryStream& file, std::size_t offset, std::int32_t length,
               TMemoryStream& work) {
    if (length < 0 || offset > file.Size() || file.Size() - offset < std::size_t(length)) {
        throw EStreamError("Stream read error");
    }
    const auto start = file.Bytes.begin() + static_cast<std::ptrdiff_t>(offset);
    work.Bytes.assign(start, start + length);
    work.Position = 0;
}

} // namespace

void TPackListTBT::LoadFromFile(const std::string& fileName) {
    TMemoryStream file;
    file.LoadFromFile(fileName);
    if (file.Size() < PackHeaderSize || std::memcmp(file.Bytes.data(), "GDBL", 4) != 0) {
        return;
    }
    const std::int32_t count = Int32At(file.Bytes.data() + 4);
    const bool packed = file.Bytes[16] != 0;
    // 64-bit offsets: a damaged count must end in a read error, never in a wrapped offset.
    std::size_t dataOffset = PackHeaderSize + DirectoryEntrySize * std::size_t(std::max(count, 0));
    TMemoryStream work;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t length =
            ReadInt32At(file, PackHeaderSize + DirectoryEntrySize * std::size_t(i) + 4);
        CopyBlock(file, dataOffset, length, work);
        dataOffset += std::size_t(length);
        if (packed) {
            UnpackStream(work);
        }
        work.Position = 0;
        AddFromStream(work);
    }
}

void TPackListTBT::AddFromStream(TMemoryStream& stream) {
    auto item = std::make_unique<TPackItem>();
    item->Image.LoadFromStream(stream);
    item->Width = item->Image.Width;
    item->Height = item->Image.Height;
    Items.push_back(std::move(item));
}

void TPackListTBT::AddFromBitmap(TBitmap& bitmap) {
    auto item = std::make_unique<TPackItem>();
    item->Image.LoadFromBitmap(bitmap);
    item->Width = bitmap.Width();
    item->Height = bitmap.Height();
    Items.push_back(std::move(item));
}

TPackItem& TPackListTBT::GetItem(std::int32_t index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }
    return *Items[static_cast<std::size_t>(index)];
}
