// profile_test.cpp: the player's file in profiles/: names, counters, the name list, damaged and
// hostile files, saves that fail, and the player's files that a save must not clobber.
#include "graphics/packstream.h"
#include "platform/memstream.h"
#include "profile/md5.h"
#include "profile/profile.h"
#include "tests/support/otheruser.h"
#include "tests/support/readonlyfolder.h"
#include "tests/support/tempappdir.h"
#include "tests/support/userdatahome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<std::uint8_t>;

// Packs a copy in place inside the memory stream, so the caller's bytes stay as they were.
TBytes Packed(const TBytes& bytes) {
    TMemoryStream stream;
    stream.Bytes = bytes;
    PackStream(stream);
    return stream.Bytes;
}

// Builds the unpacked record, which lets a test damage or extend it before packing. The digest is
// taken from the name exactly as given, so callers pass it in lower case. Wins follow from points
// at 25 a win: 75 points give 3, and anything below 25 gives 0.
TBytes RecordBytes(const std::string& storedName, std::int32_t points) {
    TProfileRec rec;
    rec.Stats.TotalPoints = points;
    rec.Stats.TotalWins = points / 25;
    rec.Name = storedName;
    rec.Hash = MD5Hex(storedName);
    const TProfileBytes bytes = EncodeProfileRec(rec);
    return TBytes(bytes.begin(), bytes.end());
}

// A file that cannot be opened gives an empty vector and no error, so a comparison with known
// contents fails if the file is missing.
TBytes ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(file), {});
}

// Googletest makes a new fixture for each test, but a test that loops over cases shares one folder
// between them and has to empty it itself.
class ProfileStore : public testing::Test {
protected:
    void SetUp() override { fs::create_directory(Profiles()); }

    fs::path Profiles() const { return Temp.Dir / "profiles"; }
    // The name must already be in lower case: MD5Hex tells the cases apart, so "Bob" would lead to
    // a path the game does not use.
    fs::path FileOf(const std::string& lowerName) const {
        return Profiles() / (MD5Hex(lowerName) + ".txt");
    }
    void Write(const std::string& fileName, const TBytes& bytes) const {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the caller goes on to read it.
        std::ofstream(Profiles() / fileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // A profile as the game writes it, under its proper file name.
    void WriteProfile(const std::string& lowerName, std::int32_t points) const {
        Write(FileOf(lowerName).filename().string(), Packed(RecordBytes(lowerName, points)));
    }
    // Returns the names in the order ListNames gives them. Tests that expect several different
    // names sort them first, since a directory has no fixed order.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        TPlayerProf::ListNames(names);
        return names;
    }
    // Every entry of profiles/ that the game did not put there on purpose.
    std::vector<std::string> StrayFiles() const {
        std::vector<std::string> stray;
        for (const auto& entry : fs::directory_iterator(Profiles())) {
            const std::string name = entry.path().filename().string();
            // A proper name is 32 digest characters plus ".txt", 36 in all. The length is tested
            // first because substr(32) throws on a name shorter than 32. The characters of the
            // digest itself are not checked.
            if (name.size() != 36 || name.substr(32) != ".txt") {
                stray.push_back(name);
            }
        }
        return stray;
    }

    TTempAppDir Temp;
};

} // namespace

TEST_F(ProfileStore, NamesDifferingInLetterCaseShareTheFileOfTheLowerCasedName) {
    // Each pass uses a new object, so the wins can add up to 3 only through the file: every Load
    // has to find what the pass before it saved under another spelling.
    for (const char* name : {"Bob", "BOB", "bob"}) {
        TPlayerProf prof;
        prof.Load(name);
        EXPECT_EQ(prof.Name, name) << "the name is shown as typed";
        EXPECT_EQ(prof.FileStem, "9F9D51BC70EF21CA5C14F307980A29D8");
        prof.RoundWon(25);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(Profiles()), fs::directory_iterator()), 1);
    TProfileRec rec;
    ASSERT_TRUE(TPlayerProf::ReadRecord(FileOf("bob").string(), rec));
    EXPECT_EQ(rec.Name, "bob");
    EXPECT_EQ(rec.Stats.TotalWins, 3) << "each of the three loaded the others' wins";
    EXPECT_EQ(Names(), std::vector<std::string>{"bob"});
}

TEST_F(ProfileStore, TwoWinsThenALossAreSavedAndLoadAgainAfterARestart) {
    TPlayerProf prof;
    prof.Load("Ann");
    prof.ResetGame();
    prof.RoundWon(25);
    prof.BeginRound(1);
    prof.RoundWon(25);
    prof.BeginRound(2);
    prof.GameLost();

    // The last three values belong to the game in progress. GameLost has to save before it clears
    // them: the file keeps 2, 50, 2 while the object ends with zeros. Clearing first would lose
    // them from the file as well, and the restarted player would not get them back.
    const TProfileStats expected{2, 50, 2, 1, 0, 0, 2, 50, 2};
    TProfileRec rec;
    ASSERT_TRUE(TPlayerProf::ReadRecord(FileOf("ann").string(), rec));
    EXPECT_EQ(rec.Stats, expected);
    EXPECT_EQ(prof.Stats, (TProfileStats{2, 50, 2, 1, 0, 0, 0, 0, 0}))
        << "the lost game's counters are reset in memory only";

    TPlayerProf restarted;
    restarted.Load("ann");
    EXPECT_EQ(restarted.Stats, expected);
}

TEST_F(ProfileStore, RoundsAndNewGamesAloneWriteNothing) {
    TPlayerProf prof;
    prof.Load("quiet");
    prof.BeginRound(1);
    prof.BeginRound(0);
    EXPECT_FALSE(fs::exists(FileOf("quiet")));

    TPlayerProf nameless; // before Load there is no file to write
    EXPECT_FALSE(nameless.Save());
    // An empty folder also rules out a file under some other name, such as one made from an empty
    // stem, which the check on quiet's path would miss.
    EXPECT_TRUE(fs::is_empty(Profiles()));
}

TEST_F(ProfileStore, ReservedCountersOfALoadedFileAreCarriedOver) {
    TProfileRec rec;
    rec.Name = "kim";
    rec.Hash = MD5Hex("kim");
    // Two different values, one of them negative, so that a save which zeroes, swaps or drops the
    // sign of these counters is noticed.
    rec.Stats.Reserved1 = 7;
    rec.Stats.Reserved2 = -9;
    const TProfileBytes bytes = EncodeProfileRec(rec);
    Write(FileOf("kim").filename().string(), Packed(TBytes(bytes.begin(), bytes.end())));
    TPlayerProf prof;
    prof.Load("Kim");
    prof.RoundWon(25);
    TProfileRec saved;
    ASSERT_TRUE(TPlayerProf::ReadRecord(FileOf("kim").string(), saved));
    EXPECT_EQ(saved.Stats.Reserved1, 7);
    EXPECT_EQ(saved.Stats.Reserved2, -9);
}

TEST_F(ProfileStore, ACopiedFileKeepsItsStoredNameButLoadingReadsTheDigestFile) {
    WriteProfile("alice", 75);
    Write("COPY.txt", Packed(RecordBytes("alice", 500)));
    std::vector<std::string> names = Names();
    // The list takes the names from the records and does not merge duplicates. Both entries are
    // equal, so the directory order does not matter here.
    EXPECT_EQ(names, (std::vector<std::string>{"alice", "alice"}));

    TPlayerProf prof;
    prof.Load("Alice");
    // 75 comes from the file named after the digest; 500 would mean that the copy had been picked
    // up by its stored name.
    EXPECT_EQ(prof.Stats.TotalPoints, 75);
}

TEST_F(ProfileStore, AFileWrittenForAnotherNameIsIgnoredAndReplacedByTheFirstSave) {
    // The record is intact and its digest matches its own name, alice. What is wrong is its place
    // under bob's file name.
    Write(FileOf("bob").filename().string(), Packed(RecordBytes("alice", 500)));
    TPlayerProf prof;
    prof.Load("bob");
    EXPECT_EQ(prof.Stats, TProfileStats{});
    // Losing adds no points, so the 0 read back below shows that the 500 of the other player were
    // not carried into bob's file.
    prof.GameLost();
    TProfileRec rec;
    ASSERT_TRUE(TPlayerProf::ReadRecord(FileOf("bob").string(), rec));
    EXPECT_EQ(rec.Name, "bob");
    EXPECT_EQ(rec.Stats.TotalPoints, 0);
    EXPECT_EQ(rec.Stats.TotalLosses, 1);
}

TEST_F(ProfileStore, ANameLongerThan255IsCutSoItsCountersLoadAgain) {
    // The 300 characters are cut to 255, which leaves all 200 of the first letter and 55 of the
    // second. The file stem has to be the digest of that cut, lower-cased name, since it is the
    // name the record can hold.
    const std::string longName = std::string(200, 'L') + std::string(100, 'x');
    TPlayerProf prof;
    prof.Load(longName);
    EXPECT_EQ(prof.Name, longName.substr(0, 255));
    prof.RoundWon(25);

    TPlayerProf again;
    again.Load(longName);
    EXPECT_EQ(again.Stats.TotalPoints, 25);
    const std::string stored = std::string(200, 'l') + std::string(55, 'x');
    EXPECT_EQ(again.FileStem, MD5Hex(stored));
    EXPECT_EQ(Names(), std::vector<std::string>{stored});
}

TEST_F(ProfileStore, NameListKeepsTheFirst24Profiles) {
    EXPECT_TRUE(Names().empty());
    for (int i = 0; i < 30; ++i) {
        WriteProfile("player" + std::to_string(i), i);
    }
    // Just the number is checked, because the order in which a directory yields its 30 files is
    // not specified.
    EXPECT_EQ(Names().size(), 24u);
}

TEST_F(ProfileStore, MissingFolderIsCreatedAndLeavesTheListAsItWas) {
    fs::remove(Profiles());
    // The entry put in beforehand shows that a missing folder does not clear the caller's list.
    std::vector<std::string> names{"typed before"};
    TPlayerProf::ListNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"typed before"});
    EXPECT_TRUE(fs::is_directory(Profiles()));
}

TEST_F(ProfileStore, OnlyRegularFilesEndingInTxtInAnyCaseAreProfiles) {
    // The contents are valid, so if "anna" turned up in the list, a file had been accepted despite
    // its name.
    const TBytes good = Packed(RecordBytes("anna", 0));
    Write("UPPER.TXT", Packed(RecordBytes("upper", 0)));
    Write("mixed.tXt", Packed(RecordBytes("mixed", 0)));
    Write("x.txt.bak", good);
    Write("plain", good);
    fs::create_directory(Profiles() / "folder.txt");
    // Reading this device never reaches an end, so the type of the link's target has to be checked
    // before the contents are read.
    fs::create_symlink("/dev/zero", Profiles() / "device.txt");
    // Opening a pipe for reading waits until somebody writes to it. A listing that opened it
    // without looking at its type would hang the test.
    ASSERT_EQ(::mkfifo((Profiles() / "pipe.txt").c_str(), 0600), 0);
    // A link to a regular file does count as a profile, which is why "upper" is expected twice.
    fs::create_symlink(Profiles() / "UPPER.TXT", Profiles() / "link.txt");

    std::vector<std::string> names = Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"mixed", "upper", "upper"}));
}

TEST_F(ProfileStore, DamagedFilesAreSkippedAndKeptWhileTheOthersGoOn) {
    // 16 MiB of zeros pack into a small file. With a valid record copied over the first 328 bytes,
    // it is a profile that unpacks to far more than a reader needs.
    TBytes zeros(16 * 1024 * 1024, 0);
    TBytes bombFront = RecordBytes("bomb", 5);
    std::copy(bombFront.begin(), bombFront.end(), zeros.begin());
    TBytes truncated = Packed(RecordBytes("cut", 5));
    truncated.resize(truncated.size() / 2);
    TBytes corrupt = Packed(RecordBytes("flip", 5));
    // XOR with 0xFF changes every bit of the byte, so the stored value is certain to differ.
    corrupt[corrupt.size() - 2] ^= 0xFF; // the checksum of the unpacked bytes
    const struct {
        const char* File;
        TBytes Bytes;
    } damaged[] = {
        {"empty.txt", {}},
        {"text.txt", {'h', 'e', 'l', 'l', 'o'}},
        {"truncated.txt", truncated},
        {"checksum.txt", corrupt},
        {"short.txt", Packed(TBytes(327, 0))},
    };
    for (const auto& d : damaged) {
        Write(d.File, d.Bytes);
    }
    // Its first record is all a reader needs; the other 16 MiB stay packed.
    Write("bomb.txt", Packed(zeros));
    // Hundreds of megabytes on the listing, none of them on the disk.
    fs::resize_file((Write("huge.txt", {}), Profiles() / "huge.txt"), 300 * 1024 * 1024);
    WriteProfile("good", 50);
    // The player's own file is damaged: he starts at 0 and his file stays as it is until he saves.
    Write(FileOf("owner").filename().string(), truncated);

    // The owner's file is cut short too, so that name must be missing from the list just like the
    // damaged ones.
    std::vector<std::string> names = Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"bomb", "good"}));

    TPlayerProf owner;
    owner.Load("owner");
    EXPECT_EQ(owner.Stats, TProfileStats{});
    // By now the files have been through a listing and a Load, and neither may repair, rewrite or
    // delete them.
    for (const auto& d : damaged) {
        EXPECT_EQ(ReadAll(Profiles() / d.File), d.Bytes) << d.File;
    }
    EXPECT_EQ(ReadAll(FileOf("owner")), truncated);
    // A damaged file may be replaced by a save, unlike one that cannot be read at all. The 25
    // points start from 0, as nothing could be recovered.
    owner.RoundWon(25);
    TProfileRec rec;
    ASSERT_TRUE(TPlayerProf::ReadRecord(FileOf("owner").string(), rec));
    EXPECT_EQ(rec.Stats.TotalPoints, 25);
}

namespace {

// Each way of failing is undone by Mend, after which the next save must go through. Break
// returns false when this machine cannot bring that failure about.
struct TSaveFailure {
    const char* Case;
    // A plain function pointer takes only lambdas without captures, so whatever Mend needs to
    // restore is kept in SizeLimit or on the disk.
    bool (*Break)(const fs::path& profiles, const fs::path& file);
    // It also runs after a Break that returned false, and so has to cope with a failure that was
    // brought about by half.
    void (*Mend)(const fs::path& profiles, const fs::path& file);
};

// Writes grow no file past a few bytes while it lasts: the disk is as good as full.
struct TFileSizeLimit {
    rlimit Saved{};
    void (*SavedHandler)(int) = nullptr;
};
// Filled by the "disk full" Break and read by its Mend. The limit and the signal handler belong to
// the whole process, so leaving them changed would break the tests that follow.
TFileSizeLimit SizeLimit;

// Tries a real file instead of looking at the mode bits, which do not bind root. O_EXCL makes an
// existing probe count as a failure, and the probe is deleted again so that it does not show up as
// a stray file.
bool CanCreateFileIn(const fs::path& dir) {
    const fs::path probe = dir / "probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// Root writes into a folder without write permission all the same, but not into an immutable one.
bool SetImmutable(const fs::path& dir, bool on) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // The current flags are read first so that one bit can be changed and the others written back.
    // A file system without these flags, or a process without the privilege, ends in false.
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return done;
}

const TSaveFailure SaveFailures[] = {
    {"read-only folder",
     [](const fs::path& profiles, const fs::path&) {
         fs::permissions(profiles,
                         fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
         // The write bits are gone, yet a file can still be made: the process has root's rights
         // and needs the stronger means.
         if (CanCreateFileIn(profiles)) {
             SetImmutable(profiles, true);
         }
         // The outcome is probed again, so a folder that resisted both attempts makes the case be
         // passed over instead of failing.
         return !CanCreateFileIn(profiles);
     },
     [](const fs::path& profiles, const fs::path&) {
         // This has to come first, because the mode of an immutable folder cannot be changed. The
         // result is ignored: the flag may not have been set at all.
         SetImmutable(profiles, false);
         fs::permissions(profiles, fs::perms::owner_write, fs::perm_options::add);
     }},
    {"disk full",
     [](const fs::path&, const fs::path&) {
         // By default this signal ends the process when a write exceeds the limit. Ignored, it
         // lets the write fail with an error that the save can report.
         SizeLimit.SavedHandler = std::signal(SIGXFSZ, SIG_IGN);
         getrlimit(RLIMIT_FSIZE, &SizeLimit.Saved);
         rlimit tiny = SizeLimit.Saved;
         // Just the soft limit is lowered. The hard one stays, because a process without
         // privileges could not raise it again in Mend.
         tiny.rlim_cur = 8;
         return setrlimit(RLIMIT_FSIZE, &tiny) == 0;
     },
     [](const fs::path&, const fs::path&) {
         // The limit goes back before the handler, so no write can meet the small limit while the
         // signal is deadly again.
         setrlimit(RLIMIT_FSIZE, &SizeLimit.Saved);
         std::signal(SIGXFSZ, SizeLimit.SavedHandler);
     }},
    {"file name taken by a folder",
     [](const fs::path&, const fs::path& file) {
         // The old file waits under another name, so that Mend can bring it back unchanged for the
         // comparison. A folder in its place can be neither opened for writing nor replaced by
         // renaming a file onto it.
         fs::rename(file, file.string() + ".kept");
         return fs::create_directory(file);
     },
     [](const fs::path&, const fs::path& file) {
         // Removes the folder only if it is empty, and has to precede the rename, which cannot put
         // a file over a folder.
         fs::remove(file);
         fs::rename(file.string() + ".kept", file);
     }},
    {"folder removed",
     [](const fs::path& profiles, const fs::path&) {
         fs::rename(profiles, profiles.string() + ".kept");
         return true;
     },
     [](const fs::path& profiles, const fs::path&) {
         // Renaming onto a folder that has files in it throws, so the test would also fail if a
         // save had meanwhile made a new profiles folder and written there.
         fs::rename(profiles.string() + ".kept", profiles);
     }},
};

} // namespace

TEST_F(ProfileStore, AFailedSaveKeepsTheOldFileAndTheGameStateAndTheNextSaveTriesAgain) {
    for (const TSaveFailure& f : SaveFailures) {
        // The cases share one temporary folder, so each starts from an empty one; a file left by
        // the case before would add to the points.
        fs::remove_all(Profiles());
        fs::create_directory(Profiles());
        TPlayerProf prof;
        prof.Load("dora");
        prof.RoundWon(25);
        const fs::path file = FileOf("dora");
        const TBytes old = ReadAll(file);

        if (!f.Break(Profiles(), file)) {
            // Even a Break that did not work may have changed permissions or limits, which must
            // not reach the next case.
            f.Mend(Profiles(), file);
            std::printf("%s: cannot be brought about here; not checked\n", f.Case);
            continue;
        }
        EXPECT_FALSE(prof.Save()) << f.Case;
        // This win cannot reach the file either, so memory holds 50 points while the disk still
        // holds 25.
        prof.RoundWon(25); // the game goes on
        f.Mend(Profiles(), file);

        // Compared after Mend, because in two of the cases the file is not at its path while the
        // failure lasts.
        EXPECT_EQ(ReadAll(file), old) << f.Case;
        EXPECT_EQ(StrayFiles(), std::vector<std::string>{}) << f.Case;
        EXPECT_EQ(prof.Stats.TotalPoints, 50) << f.Case;
        // The first save after the repair writes the whole state: 50 points, including the win
        // that could not be saved, and 1 loss.
        prof.GameLost();
        TProfileRec rec;
        ASSERT_TRUE(TPlayerProf::ReadRecord(file.string(), rec)) << f.Case;
        EXPECT_EQ(rec.Stats.TotalPoints, 50) << f.Case;
        EXPECT_EQ(rec.Stats.TotalLosses, 1) << f.Case;
    }
}

TEST_F(ProfileStore, ThePlayersFileKeepsItsModeAndItsLinkAndAReadOnlyOneIsKept) {
    struct TCase {
        const char* Case;
        fs::perms Mode;
        bool Linked;
        bool Saved;
    };
    using enum fs::perms;
    const TCase cases[] = {
        {"private file", owner_read | owner_write, false, true},
        {"shared file", owner_read | owner_write | group_read | group_write, false, true},
        {"read-only file", owner_read | group_read | others_read, false, false},
        {"link to a file kept elsewhere", owner_read | owner_write, true, true},
    };
    for (const TCase& c : cases) {
        fs::remove_all(Profiles());
        fs::create_directory(Profiles());
        WriteProfile("dora", 25);
        fs::path file = FileOf("dora");
        if (c.Linked) {
            const fs::path kept = Temp.Dir / "kept.txt";
            fs::rename(file, kept);
            fs::create_symlink(kept, file);
            // From here on the mode and the contents are checked on the real file outside
            // profiles/, while FileOf still names the link.
            file = kept;
        }
        // Set after the file is written, since the read-only mode would stop the test from writing
        // it.
        fs::permissions(file, c.Mode);
        const TBytes old = ReadAll(file);
        TPlayerProf prof;
        prof.Load("Dora");
        EXPECT_EQ(prof.Stats.TotalPoints, 25) << c.Case;
        prof.RoundWon(25);
        // The folder itself is writable, so a save that renames a new file into place could get
        // past a read-only mode. It has to refuse instead.
        EXPECT_EQ(prof.Save(), c.Saved) << c.Case;
        EXPECT_EQ(fs::status(file).permissions(), c.Mode) << c.Case;
        // A save that replaced the path instead of following it would leave a regular file here
        // and the linked one out of date.
        EXPECT_EQ(fs::is_symlink(FileOf("dora")), c.Linked) << c.Case;
        TProfileRec rec;
        ASSERT_TRUE(TPlayerProf::ReadRecord(FileOf("dora").string(), rec)) << c.Case;
        EXPECT_EQ(rec.Stats.TotalPoints, c.Saved ? 50 : 25) << c.Case;
        if (!c.Saved) {
            EXPECT_EQ(ReadAll(file), old) << c.Case;
        }
        EXPECT_EQ(StrayFiles(), std::vector<std::string>{}) << c.Case;
    }
}

TEST_F(ProfileStore, AFileThePlayerCannotReadIsNeverOverwritten) {
    WriteProfile("dora", 25);
    const fs::path file = FileOf("dora");
    const TBytes old = ReadAll(file);
    otheruser::MakeUnreadable(file, Temp.Dir);
    EXPECT_TRUE(otheruser::Run([] {
        TPlayerProf prof;
        prof.Load("dora");
        const bool unread = prof.Stats.TotalPoints == 0;
        // Both calls would normally write the file, so with the Save below there are three chances
        // to overwrite it.
        prof.RoundWon(25);
        prof.GameLost();
        return unread && !prof.Save();
    }));
    // Needed before the comparison: ReadAll gives an empty vector for a file it cannot open.
    otheruser::MakeReadable(file);
    EXPECT_EQ(ReadAll(file), old);
}

TEST(ProfileFolder, AReadOnlyGameFolderKeepsTheProfilesInTheUserDataFolder) {
    TUserDataHome home;
    TTempAppDir temp;
    TReadOnlyFolder readOnly(temp.Dir);
    if (!readOnly.Done) {
        GTEST_SKIP() << "cannot take the right to write into " << temp.Dir << " away here";
    }
    std::vector<std::string> names;
    TPlayerProf::ListNames(names); // as the settings panel does first: makes profiles/
    TPlayerProf prof;
    prof.Load("Ann");
    prof.RoundWon(25);

    TProfileRec rec;
    // The game folder refuses writes, so the same digest name has to appear below the user's data
    // folder.
    const fs::path file = home.GameFolder() / "profiles" / (MD5Hex("ann") + ".txt");
    ASSERT_TRUE(TPlayerProf::ReadRecord(file.string(), rec));
    EXPECT_EQ(rec.Stats.TotalPoints, 25);
    EXPECT_FALSE(fs::exists(temp.Dir / "profiles"));
    TPlayerProf::ListNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"ann"});
}
