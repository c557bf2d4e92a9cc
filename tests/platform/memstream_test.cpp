// memstream_test.cpp: reading whole files into a memory stream, and the errors that name them.
#include "platform/memstream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("pellmore-memstream-" + std::to_string(::getpid()) + "-" + name);
}

TEST(MemoryStreamFile, SavedBytesLoadBackWithThePositionAtTheStart) {
    const std::filesystem::path path = TempPath("bytes");
    TMemoryStream out;
    out.Write("GDBL\0\1", 6);
    out.SaveToFile(path.string());
    TMemoryStream in;
    in.Position = 3;
    in.LoadFromFile(path.string());
    EXPECT_EQ(in.Bytes, out.Bytes);
    EXPECT_EQ(in.Position, 0u);
    std::filesystem::remove(path);
}

TEST(MemoryStreamFile, MissingFileOrFolderRaisesStreamErrorNamingIt) {
    const std::filesystem::path folder = TempPath("folder");
    std::filesystem::create_directory(folder);
    for (const std::filesystem::path& path : {TempPath("missing"), folder}) {
        TMemoryStream stream;
        try {
            stream.LoadFromFile(path.string());
            FAIL() << path;
        } catch (const EStreamError& error) {
            EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos);
        }
        EXPECT_EQ(stream.Size(), 0u);
    }
    std::filesystem::remove(folder);
}

} // namespace
