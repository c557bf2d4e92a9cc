// packformat.h: the byte layout of "GDBL" image packs and "GDBT" image records, read by the game
// and pellmore-pack and written by the asset tools. Every number is little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace PackFormat {

// "GDBL", entry count, two zero words, the packed-entries flag word; then a directory of
// (zero word, stored length) pairs; then the stored entries one after another.
constexpr char PackSignature[] = "GDBL";
constexpr std::size_t PackHeaderSize = 20;
constexpr std::size_t PackCountOffset = 4;
constexpr std::size_t PackFlagOffset = 16;
constexpr std::size_t DirectoryEntrySize = 8;
constexpr std::size_t DirectoryLengthOffset = 4;

// "GDBT", width, height, the packed-pixels flag word, data length; then the pixel data, four
// bytes R, G, B, A per pixel, row by row from the top.
constexpr char RecordSignature[] = "GDBT";
constexpr std::size_t RecordHeaderSize = 20;
constexpr std::size_t RecordWidthOffset = 4;
constexpr std::size_t RecordHeightOffset = 8;
constexpr std::size_t RecordFlagOffset = 12;
constexpr std::size_t RecordLengthOffset = 16;

// The largest picture a record may hold, as many pixels as 4096 x 4096 and no side longer than
// 65536: the game's own are a few hundred pixels a side, and a 20-byte record must not make the
// reader allocate gigabytes (nor a row's byte count overflow, as an empty picture might). The art
// tools refuse any side past MaxImageSide.
constexpr std::size_t MaxImageSide = 4096;
constexpr std::int64_t MaxPixelBytes = std::int64_t{MaxImageSide * MaxImageSide * 4};
constexpr std::int32_t MaxSide = 65536;
// So the largest record an entry can legitimately unpack to.
constexpr std::size_t MaxRecordBytes = RecordHeaderSize + std::size_t{MaxPixelBytes};

// Only the first byte of a flag word is read; the other three are written as zero.
constexpr std::size_t SignatureSize = 4;

// The int32 at p; the caller has checked that four bytes are there.
std::int32_t Int32At(const std::uint8_t* p);
void PutInt32(std::vector<std::uint8_t>& out, std::uint32_t value);
void PutSignature(std::vector<std::uint8_t>& out, const char (&signature)[5]);
// True when bytes hold at least a header of 20 bytes that opens with signature.
bool HasSignature(std::span<const std::uint8_t> bytes, const char (&signature)[5]);

struct TPackDirectory {
    bool Packed = false;
    // Each entry's stored bytes, in pack order; they point into the file's bytes.
    std::vector<std::span<const std::uint8_t>> Entries;
    // False when the directory or an entry ran past the end of the bytes: Entries then holds
    // the entries before the damage.
    bool Complete = true;
};

// Reads the directory of a pack. False when the bytes are not a pack.
bool ReadPackDirectory(std::span<const std::uint8_t> file, TPackDirectory& directory);

struct TRecordHeader {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool Packed = false;
    std::int32_t DataLength = 0;
};

// Reads a record header. False for a short record, a wrong signature, negative sizes, pixels
// past MaxPixelBytes or a side past MaxSide, or data running past the end of the bytes.
bool ReadRecordHeader(std::span<const std::uint8_t> record, TRecordHeader& header);

} // namespace PackFormat
