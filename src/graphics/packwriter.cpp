// packwriter.cpp: "GDBT" records and "GDBL" packs for the asset tools, and their safe saving.
#include "graphics/packwriter.h"

#include "graphics/packformat.h"
#include "graphics/packstream.h"
#include "graphics/tbt.h"
#include "platform/memstream.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace {

using TBytes = std::vector<std::uint8_t>;

// Flag byte followed by the three bytes the reader skips.
void PutFlag(TBytes& out, bool packed) {
    PackFormat::PutInt32(out, packed ? 1 : 0);
}

// Works on a copy, because PackStream replaces the stream's content in place.
TBytes Packed(const TBytes& bytes) {
    TMemoryStream stream;
    stream.Bytes = bytes;
    PackStream(stream);
    return std::move(stream.Bytes);
}

TBytes PixelBytes(const TBT& image) {
    TBytes bytes;
    bytes.reserve(image.Pixels.size() * 4);
    for (std::uint32_t pixel : image.Pixels) {
        // The low byte goes out first, which gives R, G, B, A: the word 0xFF0000C8 becomes C8 00
        // 00 FF, red 200 with alpha 255.
        PackFormat::PutInt32(bytes, pixel);
    }
    return bytes;
}

} // namespace

std::vector<std::uint8_t> ImageRecord(const TBT& image, bool packPixels) {
    TBytes data = PixelBytes(image);
    if (packPixels) {
        data = Packed(data);
    }
    TBytes record;
    record.reserve(PackFormat::RecordHeaderSize + data.size());
    PackFormat::PutSignature(record, PackFormat::RecordSignature);
    PackFormat::PutInt32(record, static_cast<std::uint32_t>(image.Width));
    PackFormat::PutInt32(record, static_cast<std::uint32_t>(image.Height));
    PutFlag(record, packPixels);
    // This is the stored length, taken after any packing. An unpacked 2 x 3 image has 24 data
    // bytes and makes a 44-byte record.
    PackFormat::PutInt32(record, static_cast<std::uint32_t>(data.size()));
    record.insert(record.end(), data.begin(), data.end());
    return record;
}

std::vector<std::uint8_t> PackFile(const std::vector<std::vector<std::uint8_t>>& records,
                                   bool packEntries) {
    std::vector<TBytes> entries;
    entries.reserve(records.size());
    for (const TBytes& record : records) {
        entries.push_back(packEntries ? Packed(record) : record);
    }
    TBytes file;
    PackFormat::PutSignature(file, PackFormat::PackSignature);
    PackFormat::PutInt32(file, static_cast<std::uint32_t>(entries.size()));
    PackFormat::PutInt32(file, 0);
    PackFormat::PutInt32(file, 0);
    PutFlag(file, packEntries);
    // The directory holds lengths but no offsets; the reader adds them up, so the entries must
    // follow in this same order. With two entries of 44 and 30 bytes, the first starts at 20 + 2 *
    // 8 = 36, the second at 80, and the file ends at 110.
    for (const TBytes& entry : entries) {
        PackFormat::PutInt32(file, 0);
        PackFormat::PutInt32(file, static_cast<std::uint32_t>(entry.size()));
    }
    for (const TBytes& entry : entries) {
        file.insert(file.end(), entry.begin(), entry.end());
    }
    return file;
}

// Writes a temporary file beside the target and renames it over the target, so a failed write
// leaves the earlier file as it was.
void WriteFileAtomically(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    // The process id keeps two tools writing the same pack from sharing a temporary file.
    const std::string temporary = fileName + "." + std::to_string(getpid()) + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffered bytes, so the check below also catches a write that fails
        // only then, and the rename sees the whole content.
        file.close();
        if (!file) {
            std::remove(temporary.c_str());
            throw EStreamError("Cannot write file \"" + fileName + "\"");
        }
    }
    if (std::rename(temporary.c_str(), fileName.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw EStreamError("Cannot write file \"" + fileName + "\"");
    }
}
