// packstream_test.cpp: zlib packing and unpacking of whole memory streams.
#include "graphics/packstream.h"
#include "platform/memstream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// Sets the bytes and the position directly, so a test can start with the position in the middle or
// at the end of the content, not only at 0.
TMemoryStream StreamOf(const TBytes& bytes, std::size_t position = 0) {
    TMemoryStream stream;
    stream.Bytes = bytes;
    stream.Position = position;
    return stream;
}

// Every seventh byte, from index 0 on, holds the low byte of its index and the rest hold 'a':
// index 7 gives 7, index 259 gives 3. The content packs well without being constant, and a shorter
// result is always a prefix of a longer one.
TBytes Repeated(std::size_t count) {
    TBytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i % 7 == 0 ? i : 'a');
    }
    return bytes;
}

// Packs a copy, so the caller's bytes stay as they were and can still serve as the expected
// content.
TBytes PackedOf(const TBytes& bytes) {
    TMemoryStream stream = StreamOf(bytes);
    PackStream(stream);
    return stream.Bytes;
}

// A bound no test content comes near.
constexpr std::size_t AnySize = std::size_t{1} << 24;

} // namespace

TEST(PackStream, EmptyStreamGivesTheEightByteZlibStream) {
    TMemoryStream stream;
    PackStream(stream);
    // The two header bytes, then 03 00 for one final block with nothing in it, then the Adler-32
    // checksum, which is 1 for no data and is stored high byte first.
    EXPECT_EQ(stream.Bytes, (TBytes{0x78, 0xDA, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
    EXPECT_EQ(stream.Position, 8u);
    UnpackStream(stream, AnySize);
    EXPECT_TRUE(stream.Bytes.empty());
    EXPECT_EQ(stream.Position, 0u);
}

TEST(UnpackStream, EmptyStreamStaysEmpty) {
    TMemoryStream stream;
    // A stream of no bytes at all is accepted here, although it lacks even a zlib header. A stream
    // cut after its two header bytes raises, as a later test shows.
    UnpackStream(stream, AnySize);
    EXPECT_EQ(stream.Size(), 0u);
}

TEST(PackStream, RoundTripRestoresEveryContentWholeFromAnyPosition) {
    struct TCase {
        const char* Name;
        TBytes Content;
        std::size_t Position;
    };
    const TCase cases[] = {
        {"longer when packed", {0x3A, 0xF1, 0x07, 0x9C, 0x55, 0xE2, 0x18, 0xB0, 0x6D, 0x41}, 0},
        {"positioned in the middle", Repeated(300), 150},
        {"positioned at the end", Repeated(40), 40},
        {"far larger than its packed form", Repeated(1 << 20), 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMemoryStream stream = StreamOf(c.Content, c.Position);
        PackStream(stream);
        // The header bytes are the same for every content. Read as one big-endian number, 0x78DA
        // is 30938, or 31 * 998, and zlib demands such a multiple of 31.
        EXPECT_EQ(stream.Bytes[0], 0x78);
        EXPECT_EQ(stream.Bytes[1], 0xDA);
        EXPECT_EQ(stream.Position, stream.Size());
        // The position now lies inside the packed bytes, so the round trip holds only if unpacking
        // starts from the first byte and not from the position.
        stream.Position = stream.Size() / 2;
        UnpackStream(stream, AnySize);
        EXPECT_EQ(stream.Bytes, c.Content);
        EXPECT_EQ(stream.Position, stream.Size());
    }
}

TEST(UnpackStream, BytesAfterTheZlibStreamAreIgnored) {
    TBytes packed = PackedOf(Repeated(500));
    packed.insert(packed.end(), {'t', 'a', 'i', 'l', 0, 0xFF});
    TMemoryStream stream = StreamOf(packed);
    UnpackStream(stream, AnySize);
    EXPECT_EQ(stream.Bytes, Repeated(500));
}

TEST(UnpackStream, CorruptDataRaisesAndLeavesTheStreamAsItWas) {
    const TBytes good = PackedOf(Repeated(500));
    TBytes badChecksum = good;
    // The last byte belongs to the checksum, so the data itself still unpacks fully and only the
    // comparison at the very end can notice the damage.
    badChecksum[good.size() - 1] ^= 0x01;
    TBytes badHeader = good;
    // 0x7800 is 30720, which leaves 30 when divided by 31, so the header fails its own check
    // before any data is read.
    badHeader[1] = 0x00;
    const std::string text = "plain text, not packed";
    struct TCase {
        const char* Name;
        TBytes Content;
    };
    const TCase cases[] = {
        {"plain text", TBytes(text.begin(), text.end())},
        {"truncated", TBytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"header only", TBytes(good.begin(), good.begin() + 2)},
        {"wrong checksum", badChecksum},
        {"wrong header check", badHeader},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Position 3 is neither the start nor the end of any case but it is past the end of the
        // two-byte one, so a failed call that moved the position would show in all of them.
        TMemoryStream stream = StreamOf(c.Content, 3);
        EXPECT_THROW(UnpackStream(stream, AnySize), EDecompressionError);
        EXPECT_EQ(stream.Bytes, c.Content);
        EXPECT_EQ(stream.Position, 3u);
    }
}

TEST(UnpackStream, ContentPastTheStatedBoundRaisesAndLeavesTheStreamAsItWas) {
    // A few kilobytes that unpack to a megabyte: the shape of a hostile pack entry.
    const TBytes packed = PackedOf(Repeated(1 << 20));
    // The last bound is 1048575, a single byte less than the content.
    for (std::size_t bound : {std::size_t{0}, std::size_t{1000}, std::size_t{(1 << 20) - 1}}) {
        SCOPED_TRACE(bound);
        TMemoryStream stream = StreamOf(packed, 3);
        EXPECT_THROW(UnpackStream(stream, bound), EDecompressionError);
        EXPECT_EQ(stream.Bytes, packed);
        EXPECT_EQ(stream.Position, 3u);
    }
    TMemoryStream exact = StreamOf(packed);
    // The bound is inclusive: content of exactly that many bytes unpacks.
    UnpackStream(exact, 1 << 20);
    EXPECT_EQ(exact.Size(), std::size_t{1} << 20);
}

TEST(UnpackStreamAtMost, StopsAtTheLimitOrGivesTheWholeShorterContent) {
    const TBytes content = Repeated(1000);
    struct TCase {
        std::size_t Limit;
        std::size_t Expected;
    };
    // Where the limit is below 1000 the result is a prefix of that length; at 1000 and 5000 it is
    // the whole content, and a limit beyond the content is no error.
    const TCase cases[] = {{0, 0}, {1, 1}, {329, 329}, {999, 999}, {1000, 1000}, {5000, 1000}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Limit);
        TMemoryStream stream = StreamOf(PackedOf(content));
        UnpackStreamAtMost(stream, c.Limit);
        EXPECT_EQ(stream.Bytes, TBytes(content.begin(), content.begin() + c.Expected));
        EXPECT_EQ(stream.Position, c.Expected);
    }
}

TEST(UnpackStreamAtMost, AHugelyInflatingStreamTakesNoMoreMemoryThanTheLimit) {
    // 16 MiB of zeros pack to some 16 KiB; a bigger bomb only makes the test slower to build.
    TMemoryStream stream = StreamOf(PackedOf(TBytes(16 << 20, 0)));
    UnpackStreamAtMost(stream, 329);
    EXPECT_EQ(stream.Bytes, TBytes(329, 0));
    EXPECT_EQ(stream.Bytes.capacity(), 329u) << "the output buffer grew past the limit";
}

TEST(UnpackStreamAtMost, DamageBeforeTheLimitStillRaises) {
    TBytes truncated = PackedOf(Repeated(1000));
    truncated.resize(truncated.size() / 2);
    TMemoryStream stream = StreamOf(truncated);
    // The limit of 5000 lies above the full 1000 bytes, so unpacking cannot stop early at the
    // limit and has to run into the cut.
    EXPECT_THROW(UnpackStreamAtMost(stream, 5000), EDecompressionError);
    EXPECT_EQ(stream.Bytes, truncated);
}
