// otheruser.h: a file the player cannot read, and a check run as that player. Root reads every
// file, so under root the check runs in a forked child as nobody, and the file is root's own in a
// folder anyone may write (another user's file); an ordinary user takes their own right away.
#pragma once

#include <filesystem>
#include <functional>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace otheruser {

// Makes file unreadable for the player that Run checks as, and lets that player into the folders
// from top down to the file's own, which it may write.
inline void MakeUnreadable(const std::filesystem::path& file, const std::filesystem::path& top) {
    namespace fs = std::filesystem;
    const bool root = ::geteuid() == 0;
    fs::permissions(file, root ? fs::perms::owner_read | fs::perms::owner_write : fs::perms::none);
    for (fs::path folder = file.parent_path(); root; folder = folder.parent_path()) {
        fs::permissions(folder, fs::perms::all);
        if (folder == top || !folder.has_relative_path()) {
            break;
        }
    }
}

// Gives the file back to the test, to read what became of it.
inline void MakeReadable(const std::filesystem::path& file) {
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write);
}

// Runs check in a forked child, as nobody under root; true when it returned true. Only plain
// code may run in the child (no test assertions: they would report in the wrong process).
inline bool Run(const std::function<bool()>& check) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (nobody == nullptr || ::setgroups(0, nullptr) != 0 ||
                ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) {
                ::_exit(2);
            }
        }
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace otheruser
