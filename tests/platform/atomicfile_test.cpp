// atomicfile_test.cpp: a whole-file write never clobbers the player's file: read-only and
// unreadable files stay, a replaced file keeps its mode, and links are written through.
#include "platform/atomicfile.h"
#include "tests/support/otheruser.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::uint8_t> NewBytes = {'n', 'e', 'w'};

// Passes on the writer's own verdict, so the tests can check the returned value and the bytes on
// disk separately.
bool WriteNew(const fs::path& path) {
    return WriteFileAtomically(path.string(), NewBytes);
}

fs::perms Mode(const fs::path& path) {
    return fs::status(path).permissions();
}

} // namespace

TEST(AtomicFile, AReplacedFileKeepsItsModeAndAReadOnlyOneIsKept) {
    struct TCase {
        fs::perms Mode;
        bool Replaced;
    };
    using enum fs::perms;
    // The owner's write bit decides the outcome: the four modes that have it expect a replacement,
    // the two without it expect a refusal.
    const TCase cases[] = {
        {owner_read | owner_write, true},
        {owner_read | owner_write | group_read, true},
        {owner_all | group_read | group_exec | others_read | others_exec, true},
        {owner_read | owner_write | group_write | others_write, true},
        {owner_read | group_read | others_read, false}, // read-only, also for root
        {owner_read, false},
    };
    for (const TCase& c : cases) {
        TTempFolder temp;
        temp.WriteText("cfg.txt", "old");
        const fs::path file = temp.Path() / "cfg.txt";
        // The mode is set after the old text is written, because a read-only mode set earlier
        // could stop the test's own write.
        fs::permissions(file, c.Mode);
        EXPECT_EQ(WriteNew(file), c.Replaced) << static_cast<int>(c.Mode);
        EXPECT_EQ(temp.ReadText("cfg.txt"), c.Replaced ? "new" : "old") << static_cast<int>(c.Mode);
        // Checked after a refusal and after a replacement: a writer that swaps in a new file must
        // carry the old mode over, or the new file would get the process's default one.
        EXPECT_EQ(Mode(file), c.Mode);
        // The folder holds cfg.txt alone, so one entry is expected whether the write succeeded or
        // was refused.
        EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), {}), 1)
            << "a temporary file was left behind";
    }
}

TEST(AtomicFile, ALinkIsWrittenThroughToItsTargetAndStaysALink) {
    struct TCase {
        const char* Case;
        const char* Target; // relative to the link's folder, as stored in the link
        bool TargetExists;
    };
    const TCase cases[] = {
        {"link beside its target", "real.txt", true},
        {"link into another folder", "../other/real.txt", true},
        {"dangling link", "real.txt", false},
    };
    for (const TCase& c : cases) {
        TTempFolder temp;
        const fs::path dir = temp.Path() / "game";
        fs::create_directories(dir);
        fs::create_directories(temp.Path() / "other");
        // A relative link is resolved from its own folder: "../other/real.txt" seen from game is
        // other/real.txt in the temporary folder.
        const fs::path target = dir / c.Target;
        if (c.TargetExists) {
            // The path may contain "game/..", so it is reduced to one relative to the temporary
            // folder before use.
            temp.WriteText(fs::relative(target, temp.Path()).string(), "old");
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
        }
        const fs::path link = dir / "cfg.txt";
        fs::create_symlink(c.Target, link);
        // A chain of links ends at the same file.
        const fs::path outer = dir / "outer.txt";
        // The write starts at outer.txt and has to follow two links, outer.txt to cfg.txt to the
        // target.
        fs::create_symlink("cfg.txt", outer);

        ASSERT_TRUE(WriteNew(outer)) << c.Case;
        EXPECT_TRUE(fs::is_symlink(outer)) << c.Case;
        EXPECT_TRUE(fs::is_symlink(link)) << c.Case;
        EXPECT_EQ(fs::read_symlink(link), c.Target) << c.Case;
        // In the dangling case no target existed before, so finding "new" here proves that the
        // write created it where the link points.
        EXPECT_EQ(temp.ReadText(fs::relative(target, temp.Path()).string()), "new") << c.Case;
        if (c.TargetExists) {
            EXPECT_EQ(Mode(target), fs::perms::owner_read | fs::perms::owner_write) << c.Case;
        }
    }
}

TEST(AtomicFile, AFileThePlayerCannotReadIsNeverReplaced) {
    TTempFolder temp;
    temp.WriteText("cfg.txt", "another user's");
    const fs::path file = temp.Path() / "cfg.txt";
    otheruser::MakeUnreadable(file, temp.Path());
    // The folder may be written, so only the writer's own care keeps the file.
    EXPECT_TRUE(otheruser::Run([&] { return !WriteNew(file); }));
    // Access is given back before the test reads the file itself.
    otheruser::MakeReadable(file);
    EXPECT_EQ(temp.ReadText("cfg.txt"), "another user's");
}
