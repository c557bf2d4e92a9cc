// md5_test.cpp: the profile digest against the RFC 1321 suite and the padding boundaries.
#include "profile/md5.h"

#include <gtest/gtest.h>

#include <string>

// The comparison is exact, so lower-case hex digits would fail here. Profile file names are built
// from this text.
TEST(MD5Hex, MatchesTheRfcTestSuiteInUpperCase) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& [text, digest] : cases) {
        EXPECT_EQ(MD5Hex(text), digest) << text;
    }
}

TEST(MD5Hex, PaddingBoundariesGiveTheStandardDigests) {
    // MD5 pads with one 0x80 byte and an 8-byte length, in blocks of 64. A text of 55 bytes fills
    // one block exactly (55 + 1 + 8 = 64), 56 spills into a second, and 64 leaves a block of
    // nothing but padding.
    const std::pair<std::size_t, std::string> cases[] = {
        {55, "EF1772B6DFF9A122358552954AD0DF65"}, {56, "3B0C8AC703F828B04C6C197006D17218"},
        {63, "B06521F39153D618550606BE297466D5"}, {64, "014842D480B571495A4A0363793F7367"},
        {65, "C743A45E0D2E6A95CB859ADAE0248435"},
    };
    for (const auto& [length, digest] : cases) {
        EXPECT_EQ(MD5Hex(std::string(length, 'a')), digest) << length;
    }
}

TEST(MD5Hex, EightBitBytesAndLetterCaseCount) {
    EXPECT_NE(MD5Hex("Player"), MD5Hex("player"));
    // The length 7 is given because a view of the bare literal would stop at the zero byte and
    // hash five bytes.
    EXPECT_EQ(MD5Hex(std::string_view("\xC8\xE3\xF0\xEE\xEA\x00\xFF", 7)),
              "249B94E0190EE57D4DB8844463586301");
}
