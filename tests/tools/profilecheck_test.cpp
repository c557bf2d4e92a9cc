// profilecheck_test.cpp: the profile tool's verdict on healthy, copied and damaged files.
#include "graphics/packstream.h"
#include "platform/memstream.h"
#include "profile/md5.h"
#include "tests/support/tempfolder.h"
#include "tools/profile/profilecheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<std::uint8_t>;

// PackStream rewrites the stream in place, so the packed bytes are read back from the same stream.
TBytes Packed(TBytes bytes) {
    TMemoryStream stream;
    stream.Bytes = std::move(bytes);
    PackStream(stream);
    return stream.Bytes;
}

// The hash is passed separately from the name so that a test can store a pair that does not belong
// together.
TBytes RecordOf(const std::string& name, const std::string& hash) {
    TProfileRec rec;
    rec.Name = name;
    rec.Hash = hash;
    rec.Stats.TotalPoints = 75;
    const TProfileBytes bytes = EncodeProfileRec(rec);
    return TBytes(bytes.begin(), bytes.end());
}

} // namespace

TEST(ProfileCheck, TellsHealthyCopiedForgedAndDamagedFilesApart) {
    TTempFolder temp;
    const fs::path dir = temp.Path();
    const std::string bob = MD5Hex("bob");
    // The copy is a sound record under a foreign file name. In the third case the stored hash fits
    // neither the record's name nor the file name. The short file unpacks properly but is no
    // record, and the last one was never packed.
    const struct {
        std::string File;
        TBytes Bytes;
        bool HasRecord;
        std::size_t Problems;
    } cases[] = {
        {bob + ".txt", Packed(RecordOf("bob", bob)), true, 0},
        {"copy.txt", Packed(RecordOf("bob", bob)), true, 1},
        {bob + ".TXT", Packed(RecordOf("bob", MD5Hex("eve"))), true, 2},
        {"short.txt", Packed(TBytes(100, 0)), false, 1},
        {"text.txt", {'h', 'i'}, false, 1},
    };
    for (const auto& c : cases) {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the check reads them.
        std::ofstream(dir / c.File, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.Bytes.data()),
                   static_cast<std::streamsize>(c.Bytes.size()));
        const TProfileReport r = CheckProfileFile((dir / c.File).string());
        EXPECT_EQ(r.HasRecord, c.HasRecord) << c.File;
        EXPECT_EQ(r.Healthy(), c.Problems == 0) << c.File;
        EXPECT_EQ(ProfileProblems(r).size(), c.Problems) << c.File;
    }
    // The unpacked size is reported even when no record was found.
    EXPECT_EQ(CheckProfileFile((dir / "short.txt").string()).UnpackedBytes, 100u);
    EXPECT_EQ(ProfileProblems(CheckProfileFile(dir.string())).size(), 1u) << "a folder";
}
