// packstream.h: a stream's whole content to its zlib stream (level 9) and back, in place.
#pragma once

#include <cstddef>
#include <stdexcept>

class TMemoryStream;

class EDecompressionError : public std::runtime_error {
public:
    EDecompressionError() : std::runtime_error("error") {}
};

class ECompressionError : public std::runtime_error {
public:
    ECompressionError() : std::runtime_error("error") {}
};

// Position ends at the end of the stream.
void PackStream(TMemoryStream& stream);
// Bytes after the end of the zlib stream are ignored. Corrupt data, or data that would unpack to
// more than maxBytes, raises EDecompressionError and leaves the stream as it was: the caller
// states the largest content it can legitimately get, so a small hostile stream never takes all
// memory before the error comes.
void UnpackStream(TMemoryStream& stream, std::size_t maxBytes);
// As UnpackStream, but inflates no more than limit bytes: the stream then holds the first
// min(limit, unpacked length) bytes. Data past the limit is not looked at, so its damage goes
// unnoticed; damage before it raises EDecompressionError.
void UnpackStreamAtMost(TMemoryStream& stream, std::size_t limit);
