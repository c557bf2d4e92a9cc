// audio_bench.cpp: the sound work of the game: starting an effect, loading every sound at
// start-up, one frame's worth of song events, and how late the song player's events come.
#include "audio/sound.h"
#include "graphics/packstream.h"
#include "platform/appdir.h"
#include "platform/clock.h"
#include "platform/memstream.h"
#include "platform/midifile.h"
#include "platform/switches.h"

#include <QCoreApplication>

#include "memcpybaseline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr std::int64_t FrameMicroseconds = 27000;

void UseGameFolder() {
    // A null audio output: the same work as a sound card, without a sound.
    setenv("ALSOFT_DRIVERS", "null", 0);
    AppDir = PELLMORE_GAME_DIR "/";
}

TMemoryStream Unpacked(const char* file) {
    TMemoryStream stream;
    stream.LoadFromFile(AppPath(file));
    UnpackStream(stream, std::size_t{1} << 24);
    return stream;
}

// The baseline of this machine's speed in this run: a copy of one effect's decoded-size bytes.
void EffectMemcpy(benchmark::State& state) {
    UseGameFolder();
    const std::size_t bytes = Unpacked("sound\\BUTMAIN.txt").Bytes.size();
    MemcpyBaseline(state, bytes);
    state.SetLabel(std::to_string(bytes) + " bytes");
}
BENCHMARK(EffectMemcpy)->Unit(benchmark::kMicrosecond);

// Each effect starts on a fresh slot until the 12 are busy; a new manager then begins again.
void PlayEffect(benchmark::State& state) {
    UseGameFolder();
    TSwitches switches;
    std::vector<TMidiMessage> log;
    std::unique_ptr<TSoundManager> manager;
    std::int32_t played = TSoundManager::ChannelCount;
    for (auto _ : state) {
        if (played == TSoundManager::ChannelCount) {
            state.PauseTiming();
            manager.reset();
            manager = std::make_unique<TSoundManager>(switches, "", &log);
            played = 0;
            state.ResumeTiming();
        }
        manager->PlayEffect(played % 4);
        ++played;
    }
}
// A fresh manager costs tens of milliseconds of untimed work; a fixed count keeps the run short.
BENCHMARK(PlayEffect)->Iterations(12 * 40)->Unit(benchmark::kMicrosecond);

// Every sound file read, unpacked and every effect decoded, on a null audio output.
void LoadEverySound(benchmark::State& state) {
    UseGameFolder();
    TSwitches switches;
    std::vector<TMidiMessage> log;
    for (auto _ : state) {
        TSoundManager manager(switches, "", &log);
        benchmark::DoNotOptimize(manager.Channels);
    }
}
BENCHMARK(LoadEverySound)->Iterations(10)->Unit(benchmark::kMillisecond);

// The music work of one frame: 27 timer ticks of 1 ms, each sending the events that fell due,
// over a whole battle song played in a loop.
void SongFrame(benchmark::State& state) {
    UseGameFolder();
    TSwitches switches;
    std::vector<TMidiMessage> log;
    TSoundManager manager(switches, "", &log);
    std::int64_t now = 0;
    manager.MidiPlayer().Clock = [&now] { return now; };
    manager.PlaySong(3);
    for (auto _ : state) {
        for (int tick = 0; tick < 27; ++tick) {
            now += FrameMicroseconds / 27;
            manager.MidiPlayer().Tick();
        }
        if (log.size() > 100000) {
            log.clear();
        }
    }
}
BENCHMARK(SongFrame)->Unit(benchmark::kMicrosecond);

// A two-second song of events every 5 ms under three tempos, played on the real timer through
// a loop that dispatches events and sleeps 1 ms, as the frame loop does between frames.
std::vector<std::uint8_t> TimingSong() {
    std::vector<std::uint8_t> track;
    auto tempo = [&track](std::uint32_t t) {
        track.insert(track.end(),
                     {0x00, 0xFF, 0x51, 0x03, static_cast<std::uint8_t>(t >> 16),
                      static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t)});
    };
    tempo(500000);
    // 480 ticks per quarter at 500000: 5 ms is 4.8 ticks; 5 ticks is 5.2 ms.
    for (int i = 0; i < 400; ++i) {
        if (i == 150) {
            tempo(250000);
        } else if (i == 300) {
            tempo(750000);
        }
        track.insert(track.end(), {0x05, 0x90, 0x3C, static_cast<std::uint8_t>(1 + i % 100)});
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd',  0,    0,   0,   6,   0,
                                   0,   0,   1,   0x01, 0xE0, 'M', 'T', 'r', 'k'};
    auto length = static_cast<std::uint32_t>(track.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        file.push_back(static_cast<std::uint8_t>(length >> shift));
    }
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

void PlayerLateness(benchmark::State& state) {
    int argc = 1;
    char name[] = "audio_bench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    TMemoryStream song;
    std::vector<std::uint8_t> bytes = TimingSong();
    song.Write(bytes.data(), bytes.size());
    double worst = 0;
    double total = 0;
    std::int64_t events = 0;
    for (auto _ : state) {
        TMidiFile player;
        std::int64_t start = 0;
        player.OnMidiEvent = [&](const TSmfEvent& e) {
            double late = static_cast<double>(player.Clock() - start - e.Time) / 1000.0;
            worst = std::max(worst, late);
            total += late;
            ++events;
        };
        player.LoadFromStream(song);
        start = player.Clock();
        player.StartPlaying();
        while (!player.Ended()) {
            QCoreApplication::processEvents();
            SleepMilliseconds(1);
        }
    }
    state.counters["worst_ms"] = worst;
    state.counters["mean_ms"] = events > 0 ? total / static_cast<double>(events) : 0;
}
BENCHMARK(PlayerLateness)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
