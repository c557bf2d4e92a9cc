// userdatahome.h: $XDG_DATA_HOME pointed at a fresh folder for one test, so that the user's data
// folder the game falls back to is a temporary one; the old value comes back after.
#pragma once

#include "tests/support/tempfolder.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class TUserDataHome {
    TTempFolder Folder;
    std::optional<std::string> Saved;

public:
    TUserDataHome() {
        if (const char* old = std::getenv("XDG_DATA_HOME")) {
            Saved = old;
        }
        ::setenv("XDG_DATA_HOME", Folder.Path().c_str(), 1);
    }
    ~TUserDataHome() {
        if (Saved) {
            ::setenv("XDG_DATA_HOME", Saved->c_str(), 1);
        } else {
            ::unsetenv("XDG_DATA_HOME");
        }
    }
    TUserDataHome(const TUserDataHome&) = delete;
    TUserDataHome& operator=(const TUserDataHome&) = delete;

    std::filesystem::path GameFolder() const { return Folder.Path() / "pellmore"; }
};
