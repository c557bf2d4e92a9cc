// readonlyfolder.h: takes the right to write into a folder away for one test and gives it back,
// also for root, who writes into a folder without write permission all the same.
#pragma once

#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(std::filesystem::path dir) : Dir(std::move(dir)) {
        std::filesystem::permissions(Dir, WriteBits, std::filesystem::perm_options::remove);
        if (::access(Dir.c_str(), W_OK) == 0) {
            SetImmutable(true);
        }
        Done = ::access(Dir.c_str(), W_OK) != 0;
    }
    ~TReadOnlyFolder() {
        SetImmutable(false);
        std::error_code ignored;
        std::filesystem::permissions(Dir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;

    // False when this machine cannot take the right away (root on a file system without the flag).
    bool Done = false;

private:
    static constexpr auto WriteBits = std::filesystem::perms::owner_write |
                                      std::filesystem::perms::group_write |
                                      std::filesystem::perms::others_write;
    std::filesystem::path Dir;

    void SetImmutable(bool on) const {
        const int fd = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) {
            return;
        }
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
};
