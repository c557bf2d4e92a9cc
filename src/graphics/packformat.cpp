// packformat.cpp: reading and writing the headers and directories of image packs and records.
#include "graphics/packformat.h"

#include <algorithm>
#include <cstring>

namespace PackFormat {

std::int32_t Int32At(const std::uint8_t* p) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | p[i];
    }
    return static_cast<std::int32_t>(value);
}

void PutInt32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void PutSignature(std::vector<std::uint8_t>& out, const char (&signature)[5]) {
    out.insert(out.end(), signature, signature + SignatureSize);
}

bool HasSignature(std::span<const std::uint8_t> bytes, const char (&signature)[5]) {
    static_assert(PackHeaderSize == RecordHeaderSize);
    return bytes.size() >= PackHeaderSize &&
           std::memcmp(bytes.data(), signature, SignatureSize) == 0;
}

bool ReadPackDirectory(std::span<const std::uint8_t> file, TPackDirectory& directory) {
    if (!HasSignature(file, PackSignature)) {
        return false;
    }
    const std::int32_t count = Int32At(file.data() + PackCountOffset);
    directory.Packed = file[PackFlagOffset] != 0;
    directory.Entries.clear();
    directory.Complete = true;
    // 64-bit offsets: a damaged count must end in a read error, never in a wrapped offset.
    const std::size_t entries = std::size_t(std::max(count, 0));
    std::size_t offset = PackHeaderSize + DirectoryEntrySize * entries;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t lengthAt =
            PackHeaderSize + DirectoryEntrySize * i + DirectoryLengthOffset;
        const std::int32_t length =
            lengthAt + 4 <= file.size() ? Int32At(file.data() + lengthAt) : -1;
        if (length < 0 || offset > file.size() || file.size() - offset < std::size_t(length)) {
            directory.Complete = false;
            return true;
        }
        directory.Entries.push_back(file.subspan(offset, std::size_t(length)));
        offset += std::size_t(length);
    }
    return true;
}

bool ReadRecordHeader(std::span<const std::uint8_t> record, TRecordHeader& header) {
    if (!HasSignature(record, RecordSignature)) {
        return false;
    }
    const std::uint8_t* p = record.data();
    header = {Int32At(p + RecordWidthOffset), Int32At(p + RecordHeightOffset),
              p[RecordFlagOffset] != 0, Int32At(p + RecordLengthOffset)};
    // Sizes that are negative or larger than any picture of ours are treated like a wrong
    // signature: nobody writes them, and honouring them would mean huge buffers.
    if (header.Width < 0 || header.Height < 0 || header.DataLength < 0 || header.Width > MaxSide ||
        header.Height > MaxSide) {
        return false;
    }
    if (std::int64_t{header.Width} * header.Height * 4 > MaxPixelBytes) {
        return false;
    }
    return RecordHeaderSize + std::size_t(header.DataLength) <= record.size();
}

} // namespace PackFormat
