// songcache.cpp: the cache folder, the digest that names a recording, the low-priority worker that
// checks and renders, and the bound on the folder's size.
#include "platform/songcache.h"

#include "platform/atomicfile.h"
#include "platform/midisynth.h"
#include "platform/songrecording.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr const char* Extension = ".song";
// Changed whenever the way a song is rendered or stored changes, so old files are not taken.
constexpr const char* RenderVersion = "pellmore-song-1";

// FNV-1a: only names files; the header's checks catch damage.
void Mix(std::uint64_t& hash, const void* bytes, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ p[i]) * 0x100000001B3ull;
    }
}

void Mix(std::uint64_t& hash, const std::string& text) {
    // With its terminator, so that two fields cannot run into each other.
    Mix(hash, text.c_str(), text.size() + 1);
}

bool AbsoluteVariable(const char* name, std::string& value) {
    const char* text = std::getenv(name);
    if (text == nullptr || text[0] != '/') {
        return false;
    }
    value = text;
    return true;
}

// Below every frame the game draws: the renderer gets only time no one else wants, and its reads
// of the recordings at start-up (every file whole, for its check) only the disk's idle time.
void LowerPriority() {
    sched_param param{};
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) != 0) {
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    }
    constexpr int WhoProcess = 1;
    constexpr int IdleClass = 3;
    constexpr int ClassShift = 13;
    syscall(SYS_ioprio_set, WhoProcess, gettid(), IdleClass << ClassShift);
}

} // namespace

std::string SongCacheDir() {
    std::string base;
    if (AbsoluteVariable("XDG_CACHE_HOME", base)) {
        return base + "/pellmore/";
    }
    if (AbsoluteVariable("HOME", base)) {
        return base + "/.cache/pellmore/";
    }
    return {};
}

TSongCache::TSongCache(std::string folder, std::string soundFont, std::uint64_t bound)
    : Folder(std::move(folder)), SoundFont(std::move(soundFont)), Bound(bound) {
    std::error_code error;
    auto size = fs::file_size(SoundFont, error);
    auto time = fs::last_write_time(SoundFont, error);
    SoundFontIdentity = SoundFont + "|" + std::to_string(size) + "|" +
                        std::to_string(time.time_since_epoch().count());
    if (!Folder.empty()) {
        Worker = std::jthread([this](std::stop_token stop) { Run(stop); });
    }
}

TSongCache::~TSongCache() {
    if (Worker.joinable()) {
        Worker.request_stop();
        Worker.join();
    }
}

std::uint64_t TSongCache::Key(const std::vector<std::uint8_t>& songBytes) const {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    Mix(hash, RenderVersion);
    Mix(hash, SoundFontIdentity);
    Mix(hash, TMidiSynth::SettingsText());
    Mix(hash, std::to_string(TMidiSynth::SampleRate));
    Mix(hash, songBytes.data(), songBytes.size());
    return hash;
}

std::string TSongCache::PathOf(std::uint64_t key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
    return Folder + name + Extension;
}

bool TSongCache::Ready(std::uint64_t key) const {
    std::lock_guard guard(Lock);
    return Found.contains(key);
}

void TSongCache::Prepare(std::uint64_t key, const std::vector<std::uint8_t>& songBytes,
                         bool render) {
    if (!Worker.joinable()) {
        return;
    }
    {
        std::lock_guard guard(Lock);
        if (Found.contains(key)) {
            return;
        }
        auto queued = std::find_if(Jobs.begin(), Jobs.end(),
                                   [key](const TJob& job) { return job.Key == key; });
        if (queued != Jobs.end()) {
            queued->Render = queued->Render || render;
            return;
        }
        Jobs.push_back({key, songBytes, render});
    }
    Work.notify_one();
}

void TSongCache::Forget(std::uint64_t key) {
    std::error_code error;
    fs::remove(PathOf(key), error);
    std::lock_guard guard(Lock);
    Found.erase(key);
}

void TSongCache::WaitIdle() {
    std::unique_lock guard(Lock);
    Idle.wait(guard, [this] { return Jobs.empty() && !Busy; });
}

void TSongCache::Run(std::stop_token stop) {
    pthread_setname_np(pthread_self(), "songcache");
    LowerPriority();
    while (true) {
        TJob job;
        {
            std::unique_lock guard(Lock);
            Busy = false;
            Idle.notify_all();
            if (!Work.wait(guard, stop, [this] { return !Jobs.empty(); })) {
                return;
            }
            job = std::move(Jobs.front());
            Jobs.pop_front();
            Busy = true;
        }
        Do(job, stop);
    }
}

void TSongCache::Do(const TJob& job, std::stop_token stop) {
    std::string path = PathOf(job.Key);
    bool intact = ReadRecording(job.Key, path).has_value();
    if (!intact && job.Render) {
        TSmfSong song = ParseSmf(job.Bytes.data(), job.Bytes.size());
        std::vector<std::int16_t> pcm = RenderSongPasses(song, SoundFont, stop);
        if (pcm.empty()) {
            return;
        }
        std::vector<std::uint8_t> file = EncodeRecording(job.Key, pcm, PassFrames(song));
        // Made only now: a run that merely looks leaves the player's folders as they were.
        std::error_code error;
        fs::create_directories(Folder, error);
        intact = !file.empty() && WriteFileAtomically(path, file);
        if (intact) {
            Evict(path);
        }
    }
    if (intact) {
        std::lock_guard guard(Lock);
        Found.insert(job.Key);
    }
}

// Oldest first, by the time each was written; the one just written stays whatever its size.
void TSongCache::Evict(const std::string& keep) {
    struct TFile {
        fs::path Path;
        fs::file_time_type Time;
        std::uintmax_t Size;
    };
    std::vector<TFile> files;
    std::uint64_t total = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder, error)) {
        if (entry.path().extension() != Extension || !entry.is_regular_file(error)) {
            continue;
        }
        TFile file{entry.path(), entry.last_write_time(error), entry.file_size(error)};
        if (!error) {
            files.push_back(file);
            total += file.Size;
        }
    }
    std::sort(files.begin(), files.end(),
              [](const TFile& a, const TFile& b) { return a.Time < b.Time; });
    for (const TFile& file : files) {
        if (total <= Bound) {
            break;
        }
        if (file.Path != fs::path(keep) && fs::remove(file.Path, error)) {
            total -= file.Size;
            std::lock_guard guard(Lock);
            Found.erase(std::strtoull(file.Path.stem().c_str(), nullptr, 16));
        }
    }
}
