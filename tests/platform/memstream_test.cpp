// memstream_test.cpp: reading whole files into a memory stream, and the errors that name them.
#include "platform/memstream.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Saves a memory stream to a file and loads it into another, then tries paths that cannot be
// loaded. A load replaces the bytes and rewinds the position, and a failed one throws EStreamError
// with the path in its message.
TEST(MemoryStreamFile, SavedBytesLoadBackWithThePositionAtTheStart) {
    TTempFolder temp;
    const std::filesystem::path path = temp.File("bytes");
    TMemoryStream out;
    // The count is explicit because the data contains a zero byte.
    out.Write("GDBL\0\1", 6);
    out.SaveToFile(path.string());
    TMemoryStream in;
    // Moved off zero, so the load itself has to reset it.
    in.Position = 3;
    in.LoadFromFile(path.string());
    EXPECT_EQ(in.Bytes, out.Bytes);
    EXPECT_EQ(in.Position, 0u);
}

TEST(MemoryStreamFile, MissingFileOrFolderRaisesStreamErrorNamingIt) {
    TTempFolder temp;
    const std::filesystem::path folder = temp.File("folder");
    std::filesystem::create_directory(folder);
    for (const std::filesystem::path& path : {temp.Path() / "missing", folder}) {
        TMemoryStream stream;
        try {
            stream.LoadFromFile(path.string());
            FAIL() << path;
        } catch (const EStreamError& error) {
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos);
        }
        // After the failure the stream is still empty.
        EXPECT_EQ(stream.Size(), 0u);
    }
}

} // namespace
