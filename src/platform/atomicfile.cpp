// atomicfile.cpp: the temporary file, fsync and rename behind WriteFileAtomically.
#include "platform/atomicfile.h"

#include <atomic>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Opens a fresh file beside path; O_EXCL so that another writer's temporary file is never
// shared, and mode 0666 so that the umask gives the file the rights a new file would have.
int CreateTemporary(const std::string& path, std::string& tempPath) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(serial++);
        int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// The rename itself lives in the folder; without this a power cut may still bring back the old
// file. A folder that cannot be synced does not make the write a failure.
void SyncFolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::string tempPath;
    int fd = CreateTemporary(path, tempPath);
    if (fd < 0) {
        return false;
    }
    bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (!written || rename(tempPath.c_str(), path.c_str()) != 0) {
        unlink(tempPath.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}
