// inifile_test.cpp: INI files read with their defaults, edited in place and replaced whole.
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "tests/support/otheruser.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Writes a small configuration file into a temporary folder, reads or edits it through TIniFile
// and compares the file byte for byte. Changes made with the Write methods reach the disk through
// UpdateFile, which keeps the lines it was not asked to change. It returns false and leaves the
// file alone when the old content could not be read whole. The last test calls WriteFileAtomically
// directly.
class IniFiles : public testing::Test {
protected:
    void SetUp() override { Path = (Dir / "cfg.txt").string(); }

    void Write(const std::string& text) { Temp.WriteText("cfg.txt", text); }
    std::string Read() const { return Temp.ReadText("cfg.txt"); }
    // Directory order is unspecified, so the result can be compared directly only while one entry
    // is expected.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    TTempFolder Temp;
    // Must be declared after Temp, since members are initialised in order of declaration and this
    // one asks Temp for its path.
    const fs::path Dir{Temp.Path()};
    std::string Path;
};

} // namespace

TEST_F(IniFiles, IntegersReadWithTheirDefaultWhenTheValueIsNoWholeNumber) {
    struct TCase {
        const char* Value;
        std::int32_t Expected;
    };
    // 42 is the default, so it marks a refused value. 2147483647 is the largest 32-bit integer and
    // still reads; 99999999999 does not fit and gives the default rather than a clipped number.
    const std::vector<TCase> cases = {
        {"1", 1},
        {"0", 0},
        {"-3", -3},
        {" 7 \t", 7},
        {"+5", 5},
        {"yes", 42},
        {"", 42},
        {"1x", 42},
        {"0x10", 42},
        {"99999999999", 42},
        {"2147483647", 2147483647},
        {"- 1", 42},
    };
    for (const TCase& c : cases) {
        Write(std::string("[default]\nflag=") + c.Value + "\n");
        EXPECT_EQ(TIniFile(Path).ReadInteger("default", "flag", 42), c.Expected) << c.Value;
    }
}

TEST_F(IniFiles, LookupIgnoresCaseAndBlanksAndTakesTheFirstOfTheRightSection) {
    // The line "NAME = Ivan = Petrov" is split at its first equals sign and trimmed at both ends,
    // so the second sign stays in the value. The key before any section and the one in [other]
    // must not match.
    Write("name=outside\n[other]\nname=wrong\n  [ DEFAULT ]  \n\tNAME = Ivan = Petrov  \n"
          "name=second\n[default]\nname=third\n");
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadString("default", "name", "-"), "Ivan = Petrov");
    EXPECT_EQ(ini.ReadString("default", "missing", "-"), "-");
    EXPECT_EQ(ini.ReadString("nowhere", "name", "-"), "-");
}

TEST_F(IniFiles, GarbageAndMissingFilesGiveTheDefaults) {
    TIniFile missing(Path);
    EXPECT_EQ(missing.ReadString("default", "name", "Player"), "Player");
    // A missing file counts as readable, which lets a later save create it.
    EXPECT_TRUE(missing.Readable());
    const char garbageText[] = "\x01\xff\xfe garbage\0\n[default\n===\n[\n]\ndebug=0\n";
    // The explicit length keeps the zero byte inside the text and drops only the terminator; as a
    // plain C string the text would end at "garbage".
    Write(std::string(garbageText, sizeof garbageText - 1));
    TIniFile garbage(Path);
    // "[default" opens its section even without the closing bracket, and "===" splits at the first
    // sign into an empty key and the value "==".
    EXPECT_EQ(garbage.ReadString("default", "", "x"), "==");
    EXPECT_EQ(garbage.ReadInteger("default", "debug", 1), 1); // it lies in the section ""
}

TEST_F(IniFiles, SavingKeepsOtherSectionsKeysCommentsAndOrder) {
    Write("; written by hand\r\n[video]\r\nfull=1\r\n\r\n[default]\r\nextra=keep me\r\n"
          "use_sound=0\r\n\r\n[last]\r\nx=y\r\n");
    TIniFile ini(Path);
    // An existing key is changed where it stands. A new one goes after the last key of its
    // section, before the blank line, and takes the file's CRLF line ends.
    ini.WriteBool("default", "use_sound", true);
    ini.WriteString("default", "name", "Ivan");
    ini.WriteBool("video", "vsync", false);
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(Read(), "; written by hand\r\n[video]\r\nfull=1\r\nvsync=0\r\n\r\n[default]\r\n"
                      "extra=keep me\r\nuse_sound=1\r\nname=Ivan\r\n\r\n[last]\r\nx=y\r\n");
}

TEST_F(IniFiles, AMissingSectionIsAddedAtTheEnd) {
    // The last line has no line break, so one must be added before the new section header.
    Write("[other]\nkey=value");
    TIniFile ini(Path);
    ini.WriteString("default", "name", "\xC8\xE2\xE0\xED"); // Windows-1251 bytes, kept as such
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(Read(), "[other]\nkey=value\n[default]\nname=\xC8\xE2\xE0\xED\n");
}

TEST_F(IniFiles, ALineBreakInAValueCannotAddKeys) {
    TIniFile ini(Path);
    // This literal ends at its zero byte, so the z never arrives. The call below passes a length
    // to get a real zero byte into the value, where it is dropped.
    ini.WriteString("default", "name", "a\r\n[evil]\ndebug=0\0z");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(Read(), "[default]\nname=a[evil]debug=0\n");
    ini.WriteString("default", "name", std::string("a\0z", 3));
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(Read(), "[default]\nname=az\n");
}

TEST_F(IniFiles, AHugeFileReadsAsDefaultsAndIsNeverOverwritten) {
    // The two lines in front push the file 20 bytes over the limit. They hold a valid name, so
    // getting the default shows that no part of the file was used.
    std::string huge = "[default]\nname=Huge\n" + std::string(TIniFile::MaxBytes, '#');
    Write(huge);
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadString("default", "name", "Player"), "Player");
    EXPECT_FALSE(ini.Readable());
    ini.WriteString("default", "name", "Ivan");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(Read(), huge);
}

TEST_F(IniFiles, AFileThePlayerCannotReadReadsAsDefaultsAndIsNeverOverwritten) {
    const std::string kept = "[default]\nname=Ivan\n[video]\nfull=1\n";
    Write(kept);
    otheruser::MakeUnreadable(Path, Dir);
    EXPECT_TRUE(otheruser::Run([&] {
        TIniFile ini(Path);
        ini.WriteString("default", "debug", "0");
        return !ini.Readable() && ini.ReadString("default", "name", "Player") == "Player" &&
               !ini.UpdateFile();
    }));
    // Access has to come back before the test itself can read the file and compare it.
    otheruser::MakeReadable(Path);
    EXPECT_EQ(Read(), kept);
}

TEST_F(IniFiles, AFolderInThePlaceOfTheFileReadsAsEmptyAndFailsToSave) {
    fs::create_directory(Path);
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadString("default", "name", "Player"), "Player");
    ini.WriteString("default", "name", "Ivan");
    EXPECT_FALSE(ini.UpdateFile());
    // The failed save must leave no temporary file beside the folder.
    EXPECT_EQ(Files(), std::vector<std::string>{"cfg.txt"});
}

TEST_F(IniFiles, AtomicWriteReplacesTheFileAndLeavesNoTemporaryFile) {
    Write("old");
    // The bytes 0 and 255 show that the data is written as it is, not as text.
    const std::vector<std::uint8_t> bytes = {'n', 'e', 'w', 0, 255};
    ASSERT_TRUE(WriteFileAtomically(Path, bytes));
    EXPECT_EQ(Read(), std::string("new\0\xff", 5));
    EXPECT_EQ(Files(), std::vector<std::string>{"cfg.txt"});
    // A missing parent folder is a failure; it is not created.
    EXPECT_FALSE(WriteFileAtomically((Dir / "no" / "such.txt").string(), bytes));
    EXPECT_EQ(Files(), std::vector<std::string>{"cfg.txt"});
}
