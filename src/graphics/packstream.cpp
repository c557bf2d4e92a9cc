// packstream.cpp: zlib packing and unpacking of a whole memory stream, in place.
#include "graphics/packstream.h"

#include "platform/memstream.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Inflates one zlib stream from the front of input; whatever follows its end is not looked at.
// Frees zlib's inflate state also when growing the output runs out of memory.
struct TInflateState {
    z_stream Z{};
    TInflateState() {
        if (inflateInit(&Z) != Z_OK) {
            throw EDecompressionError();
        }
    }
    ~TInflateState() { inflateEnd(&Z); }
    TInflateState(const TInflateState&) = delete;
    TInflateState& operator=(const TInflateState&) = delete;
};

// Stops once limit bytes are out: a reader that needs only the front of the data must not let a
// small hostile stream inflate to gigabytes.
std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& input, std::size_t limit) {
    TInflateState state;
    z_stream& z = state.Z;
    std::vector<std::uint8_t> output(std::min(input.size() * 4 + 256, limit));
    z.next_in = const_cast<Bytef*>(input.data());
    z.avail_in = static_cast<uInt>(input.size());
    int result = Z_OK;
    while (result == Z_OK) {
        if (z.total_out == output.size()) {
            if (output.size() == limit) {
                return output;
            }
            output.resize(std::min(output.size() * 2, limit));
        }
        z.next_out = output.data() + z.total_out;
        z.avail_out = static_cast<uInt>(output.size() - z.total_out);
        // Z_BUF_ERROR here means the input ran out before the end: truncated data.
        result = inflate(&z, Z_NO_FLUSH);
    }
    if (result != Z_STREAM_END) {
        throw EDecompressionError();
    }
    output.resize(z.total_out);
    return output;
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& input) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw ECompressionError();
    }
    std::vector<std::uint8_t> output(deflateBound(&z, static_cast<uLong>(input.size())));
    z.next_in = const_cast<Bytef*>(input.data());
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = output.data();
    z.avail_out = static_cast<uInt>(output.size());
    const int result = deflate(&z, Z_FINISH);
    const uLong produced = z.total_out;
    deflateEnd(&z);
    if (result != Z_STREAM_END) {
        throw ECompressionError();
    }
    output.resize(produced);
    return output;
}

void Replace(TMemoryStream& stream, std::vector<std::uint8_t> bytes) {
    stream.Bytes = std::move(bytes);
    stream.Position = stream.Bytes.size();
}

} // namespace

void PackStream(TMemoryStream& stream) {
    Replace(stream, Deflate(stream.Bytes));
}

void UnpackStream(TMemoryStream& stream, std::size_t maxBytes) {
    if (stream.Bytes.empty()) {
        stream.Position = 0;
        return;
    }
    // One byte past the bound tells a stream that stops there from one that goes on.
    const std::size_t limit = std::max(maxBytes, maxBytes + 1);
    std::vector<std::uint8_t> bytes = Inflate(stream.Bytes, limit);
    if (bytes.size() > maxBytes) {
        throw EDecompressionError();
    }
    Replace(stream, std::move(bytes));
}

void UnpackStreamAtMost(TMemoryStream& stream, std::size_t limit) {
    if (stream.Bytes.empty() || limit == 0) {
        stream.Clear();
        return;
    }
    Replace(stream, Inflate(stream.Bytes, limit));
}
