// appdir.cpp: the executable's folder and the game's relative paths.
#include "platform/appdir.h"

#include <algorithm>
#include <filesystem>

std::string AppDir;

std::string ExecutableDir() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return "./";
    }
    return exe.parent_path().string() + "/";
}

std::string AppPath(const std::string& relative) {
    std::string path = relative;
    std::replace(path.begin(), path.end(), '\\', '/');
    return AppDir + path;
}
