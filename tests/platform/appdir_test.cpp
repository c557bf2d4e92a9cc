// appdir_test.cpp: where the game's own files go: beside the game while its folder may be
// written, in the user's data folder when it may not, with the assets still read beside the game.
#include "platform/appdir.h"
#include "tests/support/readonlyfolder.h"
#include "tests/support/tempappdir.h"
#include "tests/support/userdatahome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(WritableDir, AWritableGameFolderKeepsEveryFileBesideTheGame) {
    TUserDataHome home;
    TTempAppDir temp;
    EXPECT_EQ(WritableDir(), AppDir);
    EXPECT_EQ(WritablePath("profiles\\"), AppDir + "profiles/");
    EXPECT_FALSE(fs::exists(home.GameFolder())) << "nothing is made in the user's folder";
}

TEST(WritableDir, AReadOnlyGameFolderSendsTheWrittenFilesToTheUserDataFolder) {
    TUserDataHome home;
    TTempAppDir temp;
    TReadOnlyFolder readOnly(temp.Dir);
    if (!readOnly.Done) {
        GTEST_SKIP() << "cannot take the right to write into " << temp.Dir << " away here";
    }
    const std::string userDir = home.GameFolder().string() + "/";
    EXPECT_EQ(WritableDir(), userDir);
    EXPECT_TRUE(fs::is_directory(home.GameFolder())) << "the folder is made when missing";
    EXPECT_EQ(WritablePath("cfg.txt"), userDir + "cfg.txt");
    EXPECT_EQ(WritablePath("profiles\\"), userDir + "profiles/");
    EXPECT_EQ(AppPath("resource.txt"), AppDir + "resource.txt") << "assets stay beside the game";
}

TEST(WritableDir, AMissingGameFolderIsNoRefusalAndKeepsItsPath) {
    TUserDataHome home;
    TTempAppDir temp;
    AppDir = (temp.Dir / "gone").string() + "/";
    EXPECT_EQ(WritableDir(), AppDir) << "the save itself reports the failure";
}
