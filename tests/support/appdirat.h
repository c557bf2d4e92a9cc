// appdirat.h: TAppDirAt, the game's AppDir moved to a given folder for as long as it lives, and
// the old one back afterwards, so that no test leaves its folder behind for the next.
#pragma once

#include "platform/appdir.h"

#include <string>

class TAppDirAt {
    std::string SavedAppDir;

public:
    // folder with or without its trailing '/'.
    explicit TAppDirAt(std::string folder) : SavedAppDir(AppDir) {
        if (folder.empty() || folder.back() != '/') {
            folder += '/';
        }
        AppDir = std::move(folder);
    }
    ~TAppDirAt() { AppDir = SavedAppDir; }
    TAppDirAt(const TAppDirAt&) = delete;
    TAppDirAt& operator=(const TAppDirAt&) = delete;
};
