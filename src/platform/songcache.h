// songcache.h: TSongCache, the built-in synthesizer's songs rendered once into files of the
// player's cache folder, by a thread of low priority, and found again by a digest of what decides
// their sound.
#pragma once

#include "platform/smf.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// $XDG_CACHE_HOME/pellmore/, or ~/.cache/pellmore/ without it, with a trailing '/'; empty when
// neither variable is set. Asked at each use, so a test may move it.
std::string SongCacheDir();

// The window thread asks Ready, which only looks at what the worker found, and hands songs to
// Prepare; the worker, a thread of its own at the lowest scheduling class (SCHED_IDLE, else nice
// 19), checks a song's file and, when it is missing, damaged, foreign or truncated, renders the
// song again and writes the file atomically. After each write the oldest files go until the
// folder's recordings fit the bound. A folder that cannot be made or written leaves every song
// unready, so the game plays on through the synthesizer. Forget may be called from any thread.
class TSongCache {
public:
    // Each of the game's songs takes 13 to 24 MB (two passes, lossless); this holds all eleven.
    static constexpr std::uint64_t DefaultBound = std::uint64_t{256} << 20;

    // The folder is made, when missing, before the first file is written; the soundfont is the
    // synthesizer's. An empty folder caches nothing.
    TSongCache(std::string folder, std::string soundFont, std::uint64_t bound = DefaultBound);
    // A render under way stops at its next block; nothing half-written is left.
    ~TSongCache();
    TSongCache(const TSongCache&) = delete;
    TSongCache& operator=(const TSongCache&) = delete;

    // The digest of the song's bytes, the soundfont's path, size and modification time, the
    // synthesizer's settings and its sample rate.
    std::uint64_t Key(const std::vector<std::uint8_t>& songBytes) const;
    std::string PathOf(std::uint64_t key) const;
    // Its file was checked or written whole by the worker in this run.
    bool Ready(std::uint64_t key) const;
    // In the background: checks the song's file; when it is not intact and render is true,
    // renders and writes it. A song already ready or waiting is not queued again, unless a check
    // alone is waiting and a render is asked for.
    void Prepare(std::uint64_t key, const std::vector<std::uint8_t>& songBytes, bool render);
    // Its file turned out damaged when it was played: removed and no longer ready.
    void Forget(std::uint64_t key);
    // Until the worker has nothing left to do; for tests and tools.
    void WaitIdle();

private:
    struct TJob {
        std::uint64_t Key;
        std::vector<std::uint8_t> Bytes;
        bool Render;
    };

    std::string Folder;
    std::string SoundFont;
    std::string SoundFontIdentity;
    std::uint64_t Bound;

    mutable std::mutex Lock;
    std::condition_variable_any Work;
    std::condition_variable Idle;
    std::deque<TJob> Jobs;
    bool Busy = false;
    std::set<std::uint64_t> Found;

    // Last, so that it stops before the rest goes.
    std::jthread Worker;

    void Run(std::stop_token stop);
    void Do(const TJob& job, std::stop_token stop);
    void Evict(const std::string& keep);
};
