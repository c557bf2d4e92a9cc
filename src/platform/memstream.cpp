// memstream.cpp: the in-memory byte stream.
#include "platform/memstream.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

// Reads and writes share one Position, which moves on by the bytes handled, so a caller that has
// written must set it back before reading the same bytes. Writing grows the stream as needed,
// while shrinking it here pulls Position back to the new end. The file methods move the whole
// content at once, whatever Position is.
void TMemoryStream::SetSize(std::size_t size) {
    Bytes.resize(size);
    Position = std::min(Position, size);
}

void TMemoryStream::Clear() {
    Bytes.clear();
    Position = 0;
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
    // Position is open to callers and may lie past the end; the subtraction would then wrap
    // around, so nothing counts as available.
    std::size_t available = Position < Bytes.size() ? Bytes.size() - Position : 0;
    std::size_t n = std::min(count, available);
    if (n > 0) {
        std::memcpy(buffer, Bytes.data() + Position, n);
    }
    Position += n;
    return n;
}

void TMemoryStream::ReadBuffer(void* buffer, std::size_t count) {
    // A short read has already copied what there was and moved Position to the end when this
    // raises.
    if (Read(buffer, count) != count) {
        throw EStreamError("Stream read error");
    }
}

void TMemoryStream::Write(const void* buffer, std::size_t count) {
    // Bytes under Position are overwritten and only the excess grows the stream: 4 bytes at
    // position 8 of 10 make it 12.
    if (Position + count > Bytes.size()) {
        Bytes.resize(Position + count);
    }
    if (count > 0) {
        std::memcpy(Bytes.data() + Position, buffer, count);
    }
    Position += count;
}

// Only a regular file is read: a folder opens as a stream that reports an absurd size, and
// istream::read turns a failing read into a state bit instead of the library's own exception.
void TMemoryStream::LoadFromFile(const std::string& fileName) {
    std::error_code error;
    std::ifstream file;
    if (std::filesystem::is_regular_file(fileName, error)) {
        file.open(fileName, std::ios::binary);
    }
    auto size = std::filesystem::file_size(fileName, error);
    if (!file || error) {
        throw EStreamError("Cannot open file \"" + fileName + "\"");
    }
    // Read into a separate buffer, so that a failure leaves the old content and Position as they
    // were.
    std::vector<std::uint8_t> bytes(size);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (!file || file.gcount() != static_cast<std::streamsize>(size)) {
        throw EStreamError("Cannot read file \"" + fileName + "\"");
    }
    Bytes = std::move(bytes);
    Position = 0;
}

void TMemoryStream::SaveToFile(const std::string& fileName) const {
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(Bytes.data()),
               static_cast<std::streamsize>(Bytes.size()));
    if (!file) {
        throw EStreamError("Cannot write file \"" + fileName + "\"");
    }
}
