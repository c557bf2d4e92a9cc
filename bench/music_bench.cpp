// music_bench.cpp: what a second of song costs from the synthesizer and from its recording, and how
// late a frame loop wakes while the cache renders a song in the background.
#include "graphics/packstream.h"
#include "platform/memstream.h"
#include "platform/midisynth.h"
#include "platform/songcache.h"
#include "platform/songrecording.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const Songs[] = {"na_pole", "moscow", "lenin", "1", "2", "3", "4", "5", "6", "7", "8"};

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::vector<std::uint8_t> SongBytes(const std::string& name) {
    TMemoryStream stream;
    stream.LoadFromFile(std::string(PELLMORE_GAME_DIR) + "/sound/" + name + ".txt");
    UnpackStream(stream, std::size_t{1} << 24);
    return stream.Bytes;
}

struct TRendered {
    std::shared_ptr<const TSongRecording> Recording;
    double SynthCpuPerSecond = 0;
    double Seconds = 0;
};

// Rendered once per song and run: the synthesizer's cost is that of the whole render.
const TRendered& Rendered(const std::string& name) {
    static std::map<std::string, TRendered> rendered;
    auto found = rendered.find(name);
    if (found != rendered.end()) {
        return found->second;
    }
    std::vector<std::uint8_t> bytes = SongBytes(name);
    TSmfSong song = ParseSmf(bytes.data(), bytes.size());
    double start = ThreadSeconds();
    std::vector<std::int16_t> pcm = RenderSongPasses(song, GeneralMidiSoundFont());
    double cpu = ThreadSeconds() - start;
    TRendered entry;
    entry.Seconds = static_cast<double>(pcm.size() / 2) / TMidiSynth::SampleRate;
    entry.SynthCpuPerSecond = cpu / entry.Seconds;
    auto recording = ParseRecording(1, EncodeRecording(1, pcm, PassFrames(song)));
    if (recording) {
        entry.Recording = std::make_shared<const TSongRecording>(std::move(*recording));
    }
    return rendered.emplace(name, std::move(entry)).first->second;
}

// One second of song decoded per iteration; the counters give both costs in CPU-s per second of
// song and their ratio, the synthesizer's measured in the same run.
void DecodeVersusSynth(benchmark::State& state) {
    if (GeneralMidiSoundFont().empty()) {
        state.SkipWithError("no General MIDI soundfont installed");
        return;
    }
    const TRendered& rendered = Rendered(Songs[state.range(0)]);
    if (!rendered.Recording) {
        state.SkipWithError("the recording did not encode");
        return;
    }
    TLoopDecoder decoder(rendered.Recording);
    std::vector<std::int16_t> second(2 * TMidiSynth::SampleRate);
    double cpu = 0;
    for (auto _ : state) {
        double start = ThreadSeconds();
        decoder.Read(second.data(), TMidiSynth::SampleRate);
        cpu += ThreadSeconds() - start;
        benchmark::DoNotOptimize(second.data());
    }
    double decode = cpu / static_cast<double>(state.iterations());
    state.counters["synth_cpu_s_per_s"] = rendered.SynthCpuPerSecond;
    state.counters["decode_cpu_s_per_s"] = decode;
    state.counters["decode_over_synth"] = decode / rendered.SynthCpuPerSecond;
    state.counters["file_MB"] = static_cast<double>(rendered.Recording->Encoded.size()) / 1e6;
    state.counters["song_s"] = rendered.Seconds / 2;
    state.SetLabel(Songs[state.range(0)]);
}
BENCHMARK(DecodeVersusSynth)->DenseRange(0, 10)->Unit(benchmark::kMillisecond);

// A 60 Hz loop of sleeps, as the window thread's, for five seconds: the worst wake after its time,
// and how many woke more than 5 ms late, alone (0) and while the cache renders the costliest song
// at its low priority (1).
void FrameLatenessWhileRendering(benchmark::State& state) {
    if (GeneralMidiSoundFont().empty()) {
        state.SkipWithError("no General MIDI soundfont installed");
        return;
    }
    using TClock = std::chrono::steady_clock;
    constexpr auto Frame = std::chrono::microseconds(16667);
    constexpr int Frames = 300;
    std::string folder = (std::filesystem::temp_directory_path() / "pellmore-music-bench").string();
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        std::unique_ptr<TSongCache> cache;
        if (state.range(0) == 1) {
            cache = std::make_unique<TSongCache>(folder + "/", GeneralMidiSoundFont());
            std::vector<std::uint8_t> bytes = SongBytes("moscow");
            cache->Prepare(cache->Key(bytes), bytes, true);
        }
        double worst = 0;
        int late5 = 0;
        TClock::time_point due = TClock::now() + Frame;
        for (int frame = 0; frame < Frames; ++frame) {
            std::this_thread::sleep_until(due);
            double late = std::chrono::duration<double, std::milli>(TClock::now() - due).count();
            worst = std::max(worst, late);
            late5 += late > 5.0 ? 1 : 0;
            due += Frame;
        }
        state.counters["worst_late_ms"] = worst;
        state.counters["frames_over_5ms_late"] = late5;
        cache.reset();
    }
    std::filesystem::remove_all(folder);
    state.SetLabel(state.range(0) == 1 ? "rendering" : "alone");
}
BENCHMARK(FrameLatenessWhileRendering)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
