// appdir.cpp: the executable's folder, the game's relative paths and where its own files go.
#include "platform/appdir.h"

#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <unistd.h>

std::string AppDir;

namespace {

std::string WithSlashes(const std::string& relative) {
    std::string path = relative;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Only a refusal moves the files away: a folder that is missing or unreadable for another reason
// keeps them, so the save reports the failure as it always did.
bool WriteRefused(const std::string& dir) {
    return ::access(dir.empty() ? "." : dir.c_str(), W_OK) != 0 &&
           (errno == EACCES || errno == EPERM || errno == EROFS);
}

} // namespace

std::string ExecutableDir() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return "./";
    }
    return exe.parent_path().string() + "/";
}

std::string AppPath(const std::string& relative) {
    return AppDir + WithSlashes(relative);
}

std::string WritableDir() {
    if (!WriteRefused(AppDir)) {
        return AppDir;
    }
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) {
        return AppDir;
    }
    const std::filesystem::path dir = std::filesystem::path(base.toStdString()) / "pellmore";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    return dir.string() + "/";
}

std::string WritablePath(const std::string& relative) {
    return WritableDir() + WithSlashes(relative);
}
