// atomicfile.cpp: whole-file writes through a temporary file, fsync and rename.
#include "platform/atomicfile.h"

#include <atomic>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int CreateAttempts = 16;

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

} // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path target(path);
    TTempFile temp;
    if (!temp.Create(target) || !temp.WriteAll(bytes) || !temp.SyncAndClose() ||
        !temp.RenameTo(target)) {
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}
