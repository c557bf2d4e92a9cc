// packlist.cpp: reading "GDBL" image packs into an index-addressed list of images.
#include "graphics/packlist.h"

#include "graphics/packformat.h"
#include "graphics/packstream.h"
#include "platform/bitmap.h"
#include "platform/memstream.h"

#include <stdexcept>
#include <string>

// Fills the list from a pack file, one entry at a time, or from single streams and bitmaps. The
// directory's entries point into the loaded file's bytes, so the file stays alive and unchanged
// while each entry is copied out, unpacked if flagged and appended.
void TPackListTBT::LoadFromFile(const std::string& fileName) {
    TMemoryStream file;
    file.LoadFromFile(fileName);
    PackFormat::TPackDirectory directory;
    if (!PackFormat::ReadPackDirectory(file.Bytes, directory)) {
        return;
    }
    TMemoryStream work;
    for (std::span<const std::uint8_t> entry : directory.Entries) {
        work.Bytes.assign(entry.begin(), entry.end());
        if (directory.Packed) {
            UnpackStream(work, PackFormat::MaxRecordBytes);
        }
        work.Position = 0;
        AddFromStream(work);
    }
    // The images before the damage stay: the caller decides whether it can do without the rest.
    if (!directory.Complete) {
        throw EStreamError("Stream read error");
    }
}

void TPackListTBT::AddFromStream(TMemoryStream& stream) {
    auto item = std::make_unique<TPackItem>();
    // A record whose header is refused leaves Image as constructed; the item is still appended, so
    // later entries keep their indexes.
    item->Image.LoadFromStream(stream);
    item->Width = item->Image.Width;
    item->Height = item->Image.Height;
    Items.push_back(std::move(item));
}

void TPackListTBT::AddFromBitmap(TBitmap& bitmap) {
    auto item = std::make_unique<TPackItem>();
    // This switches a bitmap that is not 32-bit to 24-bit, changing the caller's object.
    item->Image.LoadFromBitmap(bitmap);
    item->Width = bitmap.Width();
    item->Height = bitmap.Height();
    Items.push_back(std::move(item));
}

TPackItem& TPackListTBT::GetItem(std::int32_t index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }
    // The reference survives later appends, because the vector moves only the pointers.
    return *Items[static_cast<std::size_t>(index)];
}
