// fileread_test.cpp: bounded reading of regular files, and refusal of everything else.
#include "platform/fileread.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets up a temporary folder with a ten-byte file and asks ReadFileAtMost for paths in it. A
// successful read replaces the caller's buffer with at most the given number of bytes, and a
// refused one returns false and leaves the buffer as it was.
class FileRead : public testing::Test {
protected:
    void SetUp() override { std::ofstream(Dir / "ten", std::ios::binary) << "0123456789"; }
    TTempFolder Temp;
    const fs::path Dir{Temp.Path()};
};

} // namespace

TEST_F(FileRead, ReadsAtMostTheLimitFromTheStart) {
    const struct {
        std::size_t Limit;
        std::string Expected;
    } cases[] = {{0, ""}, {4, "0123"}, {10, "0123456789"}, {64 * 1024, "0123456789"}};
    for (const auto& c : cases) {
        // Starts filled, so a read that appended would show, most plainly at limit 0, where the
        // result must be empty.
        std::vector<std::uint8_t> bytes{9, 9};
        ASSERT_TRUE(ReadFileAtMost((Dir / "ten").string(), c.Limit, bytes)) << c.Limit;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.Expected) << c.Limit;
    }
    fs::create_symlink(Dir / "ten", Dir / "link");
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(ReadFileAtMost((Dir / "link").string(), 3, bytes)) << "a link to a file is read";
    EXPECT_EQ(bytes.size(), 3u);
}

TEST_F(FileRead, RefusesWhatIsNotARegularFileWithoutWaiting) {
    fs::create_directory(Dir / "folder");
    fs::create_symlink("/dev/zero", Dir / "device");
    fs::create_symlink(Dir / "nowhere", Dir / "dangling");
    // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test
    // here.
    ASSERT_EQ(::mkfifo((Dir / "pipe").c_str(), 0600), 0);
    for (const char* name : {"missing", "folder", "device", "dangling", "pipe"}) {
        std::vector<std::uint8_t> bytes{7};
        EXPECT_FALSE(ReadFileAtMost((Dir / name).string(), 100, bytes)) << name;
        EXPECT_EQ(bytes, std::vector<std::uint8_t>{7}) << name;
    }
}
