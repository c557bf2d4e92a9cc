// fileread.cpp: bounded reading of a regular file.
#include "platform/fileread.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class TReadFd {
public:
    int Fd;
    explicit TReadFd(const std::string& path)
        // O_NONBLOCK: opening a named pipe must not wait for a writer.
        : Fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~TReadFd() {
        if (Fd >= 0) {
            ::close(Fd);
        }
    }
    TReadFd(const TReadFd&) = delete;
    TReadFd& operator=(const TReadFd&) = delete;
};

} // namespace

bool ReadFileAtMost(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes) {
    TReadFd file(path);
    // The type is checked on the open descriptor, so the entry cannot be swapped in between.
    struct stat info {};
    if (file.Fd < 0 || ::fstat(file.Fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    std::vector<std::uint8_t> head(limit);
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(file.Fd, head.data() + got, limit - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    head.resize(got);
    bytes = std::move(head);
    return true;
}
