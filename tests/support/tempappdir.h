// tempappdir.h: a fresh, empty folder made the game's AppDir for one test, so that nothing a test
// saves lands in the build's game folder; the old AppDir comes back and the folder goes after.
#pragma once

#include "platform/appdir.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class TTempAppDir {
public:
    std::filesystem::path Dir;

    TTempAppDir() : SavedAppDir(AppDir) {
        std::string pattern = (std::filesystem::temp_directory_path() / "pellmore-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::filesystem::filesystem_error(
                "mkdtemp", std::error_code(errno, std::generic_category()));
        }
        Dir = pattern;
        AppDir = Dir.string() + "/";
    }
    ~TTempAppDir() {
        AppDir = SavedAppDir;
        std::error_code error;
        std::filesystem::permissions(Dir / "profiles", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(Dir, error);
    }
    TTempAppDir(const TTempAppDir&) = delete;
    TTempAppDir& operator=(const TTempAppDir&) = delete;

    // The game's read-only assets, linked from the folder they were forged into.
    void LinkAssets(const std::filesystem::path& gameDir) const {
        for (const char* name : {"fonts.txt", "resource.txt", "sound"}) {
            std::filesystem::create_symlink(gameDir / name, Dir / name);
        }
    }

private:
    std::string SavedAppDir;
};
