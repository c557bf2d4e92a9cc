// atomicfile.cpp: whole-file writes through a temporary file, fsync and rename.
#include "platform/atomicfile.h"

#include <atomic>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int CreateAttempts = 16;
// As the kernel's own limit on following links.
constexpr int MaxLinkHops = 40;

// Closes the descriptor and removes the temporary file unless the rename has taken it over.
class TTempFile {
public:
    std::string Path;
    int Fd = -1;

    ~TTempFile() {
        if (Fd >= 0) {
            ::close(Fd);
        }
        if (!Path.empty()) {
            ::unlink(Path.c_str());
        }
    }

    // A dot name that does not end in the target's extension, so a listing of the folder never
    // mistakes a half-written file for a real one. O_EXCL keeps a stranger's file safe from us;
    // the counter makes a clash with our own earlier leftovers unlikely.
    bool Create(const std::filesystem::path& target) {
        static std::atomic<unsigned> counter{0};
        const std::string stem =
            (target.parent_path() / ("." + target.filename().string())).string();
        for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
            std::string candidate =
                stem + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
            Fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (Fd >= 0) {
                Path = std::move(candidate);
                return true;
            }
            if (errno != EEXIST) {
                return false;
            }
        }
        return false;
    }

    // A file that replaces the player's takes on its permission bits, not ours.
    bool KeepMode(mode_t mode) { return ::fchmod(Fd, mode & 07777) == 0; }

    bool WriteAll(std::span<const std::uint8_t> bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(Fd, bytes.data(), bytes.size());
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

    // A close error can be the first report of a failed delayed write.
    bool SyncAndClose() {
        const bool synced = ::fsync(Fd) == 0;
        const bool closed = ::close(Fd) == 0;
        Fd = -1;
        return synced && closed;
    }

    bool RenameTo(const std::filesystem::path& target) {
        if (::rename(Path.c_str(), target.c_str()) != 0) {
            return false;
        }
        Path.clear();
        return true;
    }
};

// Makes the rename itself survive a power cut. The new file is complete whatever happens here,
// so a failure is not reported as a failed write.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The file the write lands on: a link, or a chain of them, is followed to the file it names, so
// that the rename replaces that file (made there when missing), never the link.
std::filesystem::path Destination(std::filesystem::path path) {
    namespace fs = std::filesystem;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) {
            return path;
        }
        const fs::path target = fs::read_symlink(path, error);
        if (error) {
            return path;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

// Whether the file at target may be replaced, and the permission bits it has; true with no bits
// when there is none. Without a write bit a file is read-only by the player's choice, whoever
// runs the game; one that cannot be read could hold anything and is never replaced unseen.
bool MayReplace(const std::filesystem::path& target, bool& exists, mode_t& mode) {
    struct stat info {};
    exists = ::stat(target.c_str(), &info) == 0;
    if (!exists) {
        return errno == ENOENT;
    }
    mode = info.st_mode;
    return S_ISREG(info.st_mode) && (info.st_mode & 0222) != 0 &&
           ::access(target.c_str(), R_OK | W_OK) == 0;
}

} // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path target = Destination(path);
    bool exists = false;
    mode_t mode = 0;
    if (!MayReplace(target, exists, mode)) {
        return false;
    }
    TTempFile temp;
    if (!temp.Create(target) || (exists && !temp.KeepMode(mode)) || !temp.WriteAll(bytes) ||
        !temp.SyncAndClose() || !temp.RenameTo(target)) {
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}
