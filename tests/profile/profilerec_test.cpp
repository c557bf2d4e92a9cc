// profilerec_test.cpp: the 328-byte profile record against bytes laid out by hand.
#include "profile/profilerec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

void PutLE(TBytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The record of bob with counters 1..9, TotalLosses negative, written out offset by offset.
TBytes BobBytes() {
    TBytes bytes(328, 0);
    const std::uint32_t counters[9] = {1, 2, 3, 0xFFFFFFFEu, 5, 6, 7, 8, 0x01020304u};
    for (int i = 0; i < 9; ++i) {
        PutLE(bytes, 4 * i, counters[i]);
    }
    const std::string hash = "9F9D51BC70EF21CA5C14F307980A29D8";
    bytes[36] = 32;
    std::copy(hash.begin(), hash.end(), bytes.begin() + 37);
    bytes[69] = 3;
    bytes[70] = 'b';
    bytes[71] = 'o';
    bytes[72] = 'b';
    return bytes;
}

TProfileRec BobRec() {
    TProfileRec rec;
    rec.Stats = {1, 2, 3, -2, 5, 6, 7, 8, 0x01020304};
    rec.Hash = "9F9D51BC70EF21CA5C14F307980A29D8";
    rec.Name = "bob";
    return rec;
}

} // namespace

TEST(ProfileRec, EncodesByteForByteAsLaidOutByHand) {
    const TProfileBytes encoded = EncodeProfileRec(BobRec());
    EXPECT_EQ(TBytes(encoded.begin(), encoded.end()), BobBytes());
}

TEST(ProfileRec, DecodesWhatItEncodesAndIgnoresBytesPastTheStrings) {
    TBytes bytes = BobBytes();
    bytes[73] = 'x';       // past the name's length
    bytes[327] = 0xEE;     // fill
    bytes.push_back(0x55); // past the record
    TProfileRec rec;
    ASSERT_TRUE(DecodeProfileRec(bytes, rec));
    EXPECT_EQ(rec.Stats, BobRec().Stats);
    EXPECT_EQ(rec.Hash, BobRec().Hash);
    EXPECT_EQ(rec.Name, "bob");
}

TEST(ProfileRec, ShortDataIsRefusedAndLeavesTheRecordAlone) {
    TBytes bytes = BobBytes();
    bytes.pop_back();
    TProfileRec rec;
    rec.Name = "kept";
    EXPECT_FALSE(DecodeProfileRec(bytes, rec));
    EXPECT_EQ(rec.Name, "kept");
    EXPECT_EQ(rec.Stats, TProfileStats{});
}

TEST(ProfileRec, OverlongStringsAreCutToTheirFields) {
    TProfileRec rec = BobRec();
    rec.Hash = std::string(40, 'A');
    rec.Name = std::string(300, 'n');
    const TProfileBytes encoded = EncodeProfileRec(rec);
    EXPECT_EQ(encoded[36], 32);
    EXPECT_EQ(encoded[69], 255);
    EXPECT_EQ(encoded[70 + 254], 'n');
    EXPECT_EQ(encoded[325], 0) << "the name must not spill into the fill";

    // A hand-edited length byte larger than the field reads as the whole field, no further.
    TBytes bytes(encoded.begin(), encoded.end());
    bytes[36] = 200;
    TProfileRec read;
    ASSERT_TRUE(DecodeProfileRec(bytes, read));
    EXPECT_EQ(read.Hash, std::string(32, 'A'));
    EXPECT_EQ(read.Name.size(), 255u);
}

TEST(LowerCaseLatin, ChangesOnlyAToZ) {
    // "Ä" and Cyrillic "Б" in Windows-1251, and the neighbours of the Latin range.
    EXPECT_EQ(LowerCaseLatin("@AZ[`az{\xC4\xC1 Bob"), "@az[`az{\xC4\xC1 bob");
}
