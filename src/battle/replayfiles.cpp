// replayfiles.cpp: the replays/ folder and its files.
#include "battle/replayfiles.h"

#include "graphics/gamefiles.h"
#include "platform/appdir.h"
#include "platform/atomicfile.h"
#include "platform/fileread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* Extension = ".pmr";

// Microseconds since the epoch, zero-padded: the names sort in the order they were written.
std::string FreshName() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    char name[40];
    std::snprintf(name, sizeof name, "round-%020lld%s", static_cast<long long>(micros), Extension);
    return name;
}

// Only our own files are counted and removed; whatever else a player keeps there stays.
void RemoveOldest(const fs::path& dir) {
    std::vector<fs::path> replays;
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("round-") && name.ends_with(Extension) && it->is_regular_file(error)) {
            replays.push_back(it->path());
        }
    }
    if (replays.size() <= KeptReplays) {
        return;
    }
    std::sort(replays.begin(), replays.end());
    for (std::size_t i = 0; i + KeptReplays < replays.size(); ++i) {
        fs::remove(replays[i], error);
    }
}

} // namespace

std::string ReplaysDir() {
    return WritablePath(ReplaysFolder);
}

std::string SaveReplay(const TReplay& replay) {
    const fs::path dir = ReplaysDir();
    std::error_code error;
    fs::create_directories(dir, error);
    const std::string path = (dir / FreshName()).string();
    if (!WriteFileAtomically(path, EncodeReplay(replay))) {
        return {};
    }
    RemoveOldest(dir);
    return path;
}

bool LoadReplay(const std::string& path, TReplay& replay, std::string& error) {
    std::vector<std::uint8_t> bytes;
    // One byte past the largest replay tells a file that is too large from one that fits.
    if (!ReadFileAtMost(path, ReplayFormat::MaxFile + 1, bytes)) {
        error = path + ": cannot read the file";
        return false;
    }
    if (bytes.size() > ReplayFormat::MaxFile) {
        error = path + ": larger than any replay";
        return false;
    }
    if (!DecodeReplay(bytes, replay, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
