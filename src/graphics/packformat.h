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

// The largest picture side the game's packs hold, and so the largest record an entry can
// legitimately unpack to.
constexpr std::size_t MaxImageSide = 4096;
constexpr std::size_t MaxRecordBytes = RecordHeaderSize + MaxImageSide * MaxImageSide * 4;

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

// Reads a record header. False for a short record, a wrong signature, negative sizes, a pixel
// count past a signed 32-bit byte count, or data running past the end of the bytes.
bool ReadRecordHeader(std::span<const std::uint8_t> record, TRecordHeader& header);

} // namespace PackFormat
