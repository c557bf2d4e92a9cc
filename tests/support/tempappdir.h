// tempappdir.h: a fresh, empty folder made the game's AppDir for one test, so that nothing a test
// saves lands in the build's game folder; the old AppDir comes back and the folder goes after.
#pragma once

#include "graphics/gamefiles.h"
#include "platform/appdir.h"
#include "tests/support/tempfolder.h"

#include <filesystem>
#include <string>
#include <system_error>

class TTempAppDir {
    TTempFolder Folder;
    std::string SavedAppDir;

public:
    const std::filesystem::path Dir;

    TTempAppDir() : SavedAppDir(AppDir), Dir(Folder.Path()) { AppDir = Folder.AsAppDir(); }
    ~TTempAppDir() {
        AppDir = SavedAppDir;
        // A test may have taken the right to write away; the folder must still go.
        std::error_code error;
        std::filesystem::permissions(Dir / "profiles", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    }
    TTempAppDir(const TTempAppDir&) = delete;
    TTempAppDir& operator=(const TTempAppDir&) = delete;

    // The game's read-only assets, linked from the folder they were forged into.
    void LinkAssets(const std::filesystem::path& gameDir) const {
        for (const char* name : {FontsFile, ResourceFile, "sound"}) {
            std::filesystem::create_symlink(gameDir / name, Dir / name);
        }
    }
};
