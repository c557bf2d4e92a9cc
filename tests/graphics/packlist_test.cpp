// packlist_test.cpp: "GDBL" packs written by the pack writer and read back into image lists.
#include "graphics/packlist.h"
#include "graphics/packstream.h"
#include "graphics/packwriter.h"
#include "platform/bitmap.h"
#include "platform/memstream.h"
#include "tests/support/sameimage.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

TBT Image(int w, int h, std::uint32_t seed) {
    TBT image;
    image.SetSize(w, h);
    for (std::size_t i = 0; i < image.Pixels.size(); ++i) {
        // The odd multiplier gives each pixel of an image a different value and changes all four
        // bytes from one to the next, so shifted or swapped bytes show. Unsigned arithmetic wraps,
        // so large seeds are fine.
        image.Pixels[i] = seed * 0x9E3779B1u + static_cast<std::uint32_t>(i) * 0x01010101u;
    }
    return image;
}

// A record of exactly the given length: header, then the pixel bytes it has room for.
TBytes RecordOfLength(std::size_t length) {
    // The full record is 20 + 64 = 84 bytes. Length 50 cuts it to 30 data bytes; length 100 adds
    // 16 zero bytes beyond what the image needs.
    TBytes record = ImageRecord(Image(4, 4, 5), false);
    record.resize(length);
    // Only the low byte of the data length is rewritten, so length must be from 20 to 275; the
    // upper bytes are already zero because 64 fits in one.
    record[16] = static_cast<std::uint8_t>(length - 20);
    return record;
}

class PackFileTest : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return Temp.File(name); }

    // Every call uses the same name, so a second pack replaces the first; load one before writing
    // the next.
    std::string Write(const TBytes& bytes) {
        const std::string path = Path("pack.txt");
        WriteFileAtomically(path, bytes);
        return path;
    }

    // The list is local, so an exception loses it. Tests that look at what survives a failed load
    // keep their own list.
    TPackListTBT Load(const TBytes& bytes) {
        TPackListTBT list;
        list.LoadFromFile(Write(bytes));
        return list;
    }

    TTempFolder Temp;
};

void ExpectSameImage(const TPackItem& item, const TBT& image) {
    EXPECT_EQ(item.Width, image.Width);
    EXPECT_EQ(item.Height, image.Height);
    EXPECT_EQ(item.Tag, 0);
    ::ExpectSameImage(item.Image, image);
}

} // namespace

TEST_F(PackFileTest, EmptyPackLoadsNoItems) {
    EXPECT_EQ(Load(PackFile({}, false)).Count(), 0);
}

TEST_F(PackFileTest, EntriesFollowTheDirectoryBackToBack) {
    const TBytes pack = PackFile({RecordOfLength(100), {}, RecordOfLength(50)}, false);
    // The header takes 20 bytes, the directory 8 for each of three entries, and the blocks 100 + 0
    // + 50. The empty entry still takes index 1.
    ASSERT_EQ(pack.size(), 20u + 24u + 150u);
    const TPackListTBT list = Load(pack);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetItem(0).Width, 4);
    EXPECT_EQ(list.GetItem(1).Image.Width, 0);
    EXPECT_TRUE(list.GetItem(1).Image.Pixels.empty());
    // Entry 2 starts at 20 + 24 + 100: its 30 data bytes fill seven pixels and a half.
    const TBT& third = list.GetItem(2).Image;
    const TBT full = Image(4, 4, 5);
    // Pixel (2, 1) is number 6, the last one that 30 bytes fill whole. Pixel 7 gets just its two
    // low bytes, and everything after that stays zero.
    EXPECT_EQ(third.GetPixel(2, 1), full.GetPixel(2, 1));
    EXPECT_EQ(third.GetPixel(3, 1) & 0xFFFF, full.GetPixel(3, 1) & 0xFFFF);
    EXPECT_EQ(third.GetPixel(3, 1) >> 16, 0u);
    EXPECT_EQ(third.GetPixel(3, 3), 0u);
}

TEST_F(PackFileTest, BothPackingLevelsAreUndone) {
    const TBT images[] = {Image(3, 2, 1), Image(1, 1, 2), Image(16, 9, 3)};
    // The two levels are independent and can nest: a record may pack its pixels, and the pack may
    // then pack that whole record again.
    for (bool packEntries : {false, true}) {
        for (bool packPixels : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "entries " << packEntries << ", pixels " << packPixels);
            std::vector<TBytes> records;
            for (const TBT& image : images) {
                records.push_back(ImageRecord(image, packPixels));
            }
            const TBytes pack = PackFile(records, packEntries);
            // Byte 16 of the pack header tells the reader whether entries are packed.
            EXPECT_EQ(pack[16], packEntries ? 1 : 0);
            const TPackListTBT list = Load(pack);
            ASSERT_EQ(list.Count(), 3);
            for (int i = 0; i < 3; ++i) {
                ExpectSameImage(list.GetItem(i), images[i]);
            }
        }
    }
}

TEST_F(PackFileTest, FieldsTheReaderSkipsMayHoldAnything) {
    TBytes pack =
        PackFile({ImageRecord(Image(2, 2, 7), false), ImageRecord(Image(1, 3, 8), true)}, true);
    // Bytes 8 to 19 belong to the header, and 16 is left alone because it is the packing flag.
    // Directory entries start at 20 and 28; only their first four bytes are overwritten, since the
    // last four hold the length.
    for (std::size_t i : {8u, 9u, 12u, 15u, 17u, 19u, 20u, 23u, 28u, 31u}) {
        pack[i] = 0xEE;
    }
    const TPackListTBT list = Load(pack);
    ASSERT_EQ(list.Count(), 2);
    ExpectSameImage(list.GetItem(0), Image(2, 2, 7));
    ExpectSameImage(list.GetItem(1), Image(1, 3, 8));
}

TEST_F(PackFileTest, FilesThatAreNotPacksLoadNothing) {
    TBytes shortPack = PackFile({}, false);
    // One byte less than a header. Like the wrong signature and the empty file, it gives an empty
    // list and no exception.
    shortPack.resize(19);
    for (const TBytes& bytes : {ImageRecord(Image(2, 2, 1), false), shortPack, TBytes{}}) {
        EXPECT_EQ(Load(bytes).Count(), 0);
    }
}

TEST_F(PackFileTest, SecondLoadAppendsAfterTheFirst) {
    TPackListTBT list;
    list.LoadFromFile(Write(PackFile({ImageRecord(Image(2, 1, 1), false)}, false)));
    // This pack is written over the first one's file, so the items already loaded can't depend on
    // that file.
    list.LoadFromFile(Write(PackFile({ImageRecord(Image(1, 2, 2), true)}, true)));
    ASSERT_EQ(list.Count(), 2);
    ExpectSameImage(list.GetItem(1), Image(1, 2, 2));
}

TEST_F(PackFileTest, DamagedPacksRaiseAndKeepTheItemsBefore) {
    const TBytes good =
        PackFile({ImageRecord(Image(2, 2, 1), false), ImageRecord(Image(3, 3, 2), false)}, false);
    TBytes cutBlock = good;
    // The last byte belongs to the second block, so the first can still be read whole.
    cutBlock.resize(good.size() - 1);
    TBytes hugeCount = good;
    // With 200 entries the data would start at 20 + 200 * 8 = 1620, far past the end of this
    // 128-byte pack.
    hugeCount[4] = 200;
    TBytes negativeLength = good;
    // Entry 1 occupies bytes 28 to 35 with its length last, low byte first, so this sets the sign
    // bit.
    negativeLength[35] = 0x80;
    struct TCase {
        const char* Name;
        TBytes Bytes;
        int Kept;
    };
    // A wrong count moves the data start past the end, so even the first block is lost.
    const TCase cases[] = {{"block cut short", cutBlock, 1},
                           {"negative length", negativeLength, 1},
                           {"count past the directory", hugeCount, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Declared outside the throwing call so that the items read before the error can be
        // counted.
        TPackListTBT list;
        EXPECT_THROW(list.LoadFromFile(Write(c.Bytes)), EStreamError);
        ASSERT_EQ(list.Count(), c.Kept);
        if (c.Kept == 1) {
            ExpectSameImage(list.GetItem(0), Image(2, 2, 1));
        }
    }
}

TEST_F(PackFileTest, CorruptPackedEntryRaisesDecompressionError) {
    TBytes pack = PackFile({ImageRecord(Image(2, 2, 1), false)}, true);
    // With one directory entry the packed data starts at 20 + 8 = 28. The header and the stored
    // length stay valid, so the error has to come from unpacking.
    pack[20 + 8 + 2] ^= 0xFF;
    pack[20 + 8 + 5] ^= 0xFF;
    TPackListTBT list;
    EXPECT_THROW(list.LoadFromFile(Write(pack)), EDecompressionError);
}

TEST_F(PackFileTest, MissingFileRaisesStreamError) {
    TPackListTBT list;
    // An absent file raises, unlike a file that exists but isn't a pack, which loads nothing.
    EXPECT_THROW(list.LoadFromFile(Path("absent.txt")), EStreamError);
}

TEST_F(PackFileTest, AtomicWriteReplacesTheFileAndFailsCleanly) {
    const std::string path = Write({1, 2, 3});
    WriteFileAtomically(path, {4, 5});
    TMemoryStream stream;
    stream.LoadFromFile(path);
    EXPECT_EQ(stream.Bytes, (TBytes{4, 5}));
    // Two ways to fail: the target's folder doesn't exist, and the target is itself a folder.
    EXPECT_THROW(WriteFileAtomically(Path("no/such/dir/pack.txt"), {1}), EStreamError);
    EXPECT_THROW(WriteFileAtomically(Temp.Path().string(), {1}), EStreamError);
    // Only pack.txt may remain, so neither the replacing write nor the failed ones leave anything
    // behind in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Temp.Path()), {}), 1);
}

TEST(PackList, ImageRecordHasTheReadersLayout) {
    const TBytes record = ImageRecord(Image(2, 1, 3), false);
    // After the signature come width 2, height 1, the packing flag and the data length, four bytes
    // each with the low byte first. Two pixels of four bytes make the length 8.
    const TBytes header = {'G', 'D', 'B', 'T', 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0};
    ASSERT_EQ(record.size(), 28u);
    EXPECT_EQ(TBytes(record.begin(), record.begin() + 20), header);
    const std::uint32_t first = Image(2, 1, 3).Pixels[0];
    EXPECT_EQ(record[20], first & 0xFF);
    EXPECT_EQ(record[23], first >> 24);
    const TBytes packed = ImageRecord(Image(2, 1, 3), true);
    EXPECT_EQ(packed[12], 1);
    // 0x78 is the usual first byte of a zlib stream, so the packed pixels start right after the
    // header.
    EXPECT_EQ(packed[20], 0x78);
    // Comparing one byte with the whole length works only because this packed data is shorter than
    // 256 bytes.
    EXPECT_EQ(packed[16], packed.size() - 20);
}

TEST(PackList, AddFromBitmapTakesTheBitmapsSizeAndColours) {
    TBitmap bitmap(3, 2, TPixelFormat::Bits16);
    TPackListTBT list;
    list.AddFromBitmap(bitmap);
    ASSERT_EQ(list.Count(), 1);
    // Adding converts the caller's bitmap to 24 bits. That format has no alpha, so the black pixel
    // read below comes out opaque.
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::Bits24);
    EXPECT_EQ(list.GetItem(0).Width, 3);
    EXPECT_EQ(list.GetItem(0).Height, 2);
    EXPECT_EQ(list.GetItem(0).Image.GetPixel(2, 1), 0xFF000000u);
}

TEST(PackList, RejectedRecordStillTakesItsIndex) {
    TPackListTBT list;
    TMemoryStream stream;
    // This is the signature of a pack, not of an image record, so the record is refused. An empty
    // item is added all the same, which keeps later entries at their directory positions.
    stream.Bytes = {'G', 'D', 'B', 'L'};
    list.AddFromStream(stream);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItem(0).Width, 0);
}

TEST(PackList, IndexOutsideTheListRaises) {
    TPackListTBT list;
    TMemoryStream empty;
    // Even an empty stream adds an item, so index 0 is valid and 1 is the first one past the end.
    list.AddFromStream(empty);
    EXPECT_NO_THROW(list.GetItem(0));
    EXPECT_THROW(list.GetItem(1), std::out_of_range);
    EXPECT_THROW(list.GetItem(-1), std::out_of_range);
}
