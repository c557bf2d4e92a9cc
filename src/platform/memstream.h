// memstream.h: an in-memory byte stream with a position, as the loaders and packers pass around.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Raised when a read or a file operation cannot deliver what was asked.
class EStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TMemoryStream {
public:
    std::vector<std::uint8_t> Bytes;
    std::size_t Position = 0;

    std::size_t Size() const { return Bytes.size(); }
    void SetSize(std::size_t size);
    void Clear();
    // Reads up to count bytes; returns how many were read.
    std::size_t Read(void* buffer, std::size_t count);
    // Reads exactly count bytes or raises EStreamError.
    void ReadBuffer(void* buffer, std::size_t count);
    void Write(const void* buffer, std::size_t count);
    // Raises EStreamError naming the file when it cannot be opened or read.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;
};
